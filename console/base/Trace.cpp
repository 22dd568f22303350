/*
 * Appends time-stamped lines to a trace file and copes with a file that stops taking them. Text
 * lines and socket reads both end in writeLine(), which fixes the file name on the first line of a
 * run, stamps the line and hands it to append(). A failed append switches the object to a stopped
 * state, in which lines are counted until a retry succeeds. That state has no lock, so calls must
 * not overlap.
 */
#include "Trace.h"

#include "Clock.h"
#include "Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

constexpr qsizetype kMaxServerChars = 100;

#ifdef Q_OS_WIN
constexpr char kLineEnd[] = "\r\n";
#else
constexpr char kLineEnd[] = "\n";
#endif

// Letters and digits of any script pass, not just ASCII. The replacement is one for one, so
// "db:1/a" becomes "db_1_a" and the length stays within the cut.
bool safeFileNameChar(QChar c)
{
    if (c.isLetterOrNumber())
        return true;
    return c == u'.' || c == u'-' || c == u'_';
}

}  // namespace

Trace& Trace::instance()
{
    static Trace trace;
    return trace;
}

void Trace::loadSettings()
{
    m_enabled = Settings::get<Settings::Key::LogToQZLogger>();
    m_socketTrace = Settings::get<Settings::Key::LogWinSock>();
    m_server = Settings::get<Settings::Key::BCServer>();
}

// The times of the last loss and last try may stay, since they are read only while stopped and
// every stop sets them anew. The server is kept too.
void Trace::reset()
{
    m_path.clear();
    m_failures = 0;
    m_stopped = false;
    m_told = false;
    m_lost = 0;
}

QString Trace::fileName(const QDate& date, const QString& server)
{
    QString safe = server.left(kMaxServerChars);
    for (QChar& c : safe) {
        if (!safeFileNameChar(c))
            c = u'_';
    }
    return QStringLiteral("QZTrace_SV_") + date.toString(QStringLiteral("yyMMdd")) + u'_' + safe
        + QStringLiteral(".txt");
}

// Hundredths are cut, not rounded: 999 ms gives 99 and cannot spill into a third digit, and 70 ms
// gives "07".
QByteArray Trace::formatLine(const QTime& time, const QByteArray& text)
{
    // The seconds since midnight written with two decimals end in the point
    // and the hundredths.
    const int hundredths = time.msec() / 10;
    QByteArray line = time.toString(QStringLiteral("hh:mm:ss")).toLatin1();
    line += '.';
    line += QByteArray::number(hundredths).rightJustified(2, '0');
    line += "  ";
    line += text;
    return line;
}

// The fixed length hides how long the secret is, while an empty result still shows that none was
// set.
QString Trace::mask(const QString& secret)
{
    return secret.isEmpty() ? QString() : QStringLiteral("****");
}

// Checks the switches itself because writeLine() does not. 42 bytes are written as "00042," and
// the data; a length of six digits is not cut.
void Trace::writeSocketRead(const QByteArray& data)
{
    if (!socketTraceOn())
        return;
    QByteArray text = "Info [frmControl][qzlLinkwell1_DataArrival] ";
    text += QByteArray::number(data.size()).rightJustified(5, '0');
    text += ',';
    text += data;
    writeLine(text);
}

void Trace::writeLine(const QByteArray& text)
{
    Clock& clock = m_clock ? *m_clock : Clock::shared();
    // The shared clock keeps whole seconds; the hundredths come from the
    // system clock unless a test has fixed the time.
    const QDateTime now = clock.isFixed() ? clock.localNow() : QDateTime::currentDateTime();

    if (m_path.isEmpty()) {
        const QString folder = m_folder.isEmpty() ? Settings::consoleFolder() : m_folder;
        // An unset server is not the same as an empty one: only the unset one is read from the
        // settings.
        if (!m_server)
            m_server = Settings::get<Settings::Key::BCServer>();
        QDir().mkpath(folder);
        m_path = QDir(folder).filePath(fileName(now.date(), *m_server));
    }

    const QByteArray line = formatLine(now.time(), text) + kLineEnd;
    // A clock set back also makes a try due; otherwise the trace would wait until the time caught
    // up with the last try.
    if (m_stopped) {
        // Stopped by a failure: the line is lost unless it is time to try again.
        const bool due = !m_lastTry.isValid() || now < m_lastTry || m_lastTry.secsTo(now) >= RetrySeconds;
        if (!due) {
            ++m_lost;
            return;
        }
        // Set before the attempt, so a failed try starts a full new wait.
        m_lastTry = now;
        const QByteArray notice = formatLine(now.time(),
            QStringLiteral("Info [Trace] %1 lines were not written since %2: the trace file could not be written")
                .arg(m_lost)
                .arg(m_lostSince.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                .toUtf8()) + kLineEnd;
        QString reason;
        // Notice and current line go in as one append, so the loss is never reported without the
        // line that follows it.
        if (!append(notice + line, &reason)) {
            ++m_failures;
            ++m_lost;
            return;
        }
        m_stopped = false;
        m_lost = 0;
        return;
    }
    QString reason;
    if (append(line, &reason))
        return;
    ++m_failures;
    m_stopped = true;
    m_lost = 1;
    m_lostSince = now;
    m_lastTry = now;
    // All stop state is set before the handler runs, so a trace line written from inside it is
    // counted instead of failing again. m_told outlasts a recovery and is cleared only by reset().
    if (!m_told && m_onFailure) {
        m_told = true;
        m_onFailure(QStringLiteral("Error: the trace file %1 cannot be written (%2); the trace stops until it can be "
                                   "written again.")
                        .arg(QDir::toNativeSeparators(m_path), reason));
    }
}

bool Trace::append(const QByteArray& lines, QString* reason)
{
#ifdef Q_OS_UNIX
    // Written straight to the system, whose reason (a full disk, a file
    // system that went read-only) is what the message gives.
    const QByteArray name = QFile::encodeName(m_path);
    // New files are readable by their owner only, and child programs do not inherit the
    // descriptor.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const off_t before = ::lseek(fd, 0, SEEK_END);
    qsizetype done = 0;
    int error = 0;
    // A write may take only part of the data, so the loop goes on from what is done; an
    // interrupted call changes neither counter and is repeated.
    while (done < lines.size() && error == 0) {
        const ssize_t n = ::write(fd, lines.constData() + done, size_t(lines.size() - done));
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += n;
    }
    // No cut line is left behind: what went in of it is taken back.
    if (error != 0 && done > 0 && before >= 0)
        (void)!::ftruncate(fd, before);
    ::close(fd);
    // Uses the saved code, as the truncate and close calls may have changed errno.
    if (error != 0)
        *reason = QString::fromLocal8Bit(std::strerror(error));
    return error == 0;
#else
    QFile file(m_path);
    // Unbuffered, so that a full disk shows up in write() and not only on closing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *reason = file.errorString();
        return false;
    }
    const qint64 before = file.size();
    if (file.write(lines) == lines.size())
        return true;
    *reason = file.errorString();
    if (file.size() > before)
        file.resize(before);
    return false;
#endif
}
