/*
 * Appends timestamped lines to a diagnostic file that is opened and closed for each one. The
 * writers test the switches first, then pass bytes to writeLine, which settles the file name on
 * the first line and keeps it in m_path. Failures to open or write raise a counter that isOn()
 * compares with its limit, so the trace silences itself until reset() clears both.
 */
#include "Trace.h"

#include "Clock.h"
#include "Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

constexpr qsizetype kMaxServerChars = 100;

#ifdef Q_OS_WIN
constexpr char kLineEnd[] = "\r\n";
#else
constexpr char kLineEnd[] = "\n";
#endif

bool safeFileNameChar(QChar c)
{
    // This test is Unicode-wide, so accented and non-Latin letters stay in the name.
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
    // A server loaded after the first line does not rename the file, because m_path is already
    // set; reset() has to come first.
    m_server = Settings::get<Settings::Key::BCServer>();
}

void Trace::reset()
{
    m_path.clear();
    m_failures = 0;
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

QByteArray Trace::formatLine(const QTime& time, const QByteArray& text)
{
    // The seconds since midnight written with two decimals end in the point
    // and the hundredths.
    const int hundredths = time.msec() / 10;
    QByteArray line = time.toString(QStringLiteral("hh:mm:ss")).toLatin1();
    line += '.';
    // The division truncates, so 987 ms gives "98" and never rounds up to 100; 7 ms gives 0,
    // padded to "00".
    line += QByteArray::number(hundredths).rightJustified(2, '0');
    line += "  ";
    line += text;
    return line;
}

QString Trace::mask(const QString& secret)
{
    return secret.isEmpty() ? QString() : QStringLiteral("****");
}

void Trace::writeSocketRead(const QByteArray& data)
{
    if (!socketTraceOn())
        return;
    QByteArray text = "Info [frmControl][qzlLinkwell1_DataArrival] ";
    // 42 bytes show as "00042"; a count of more than five digits is written whole.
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
        if (!m_server)
            m_server = Settings::get<Settings::Key::BCServer>();
        QDir().mkpath(folder);
        m_path = QDir(folder).filePath(fileName(now.date(), *m_server));
    }

    QFile file(m_path);
    // The owner-only permissions take effect only when this call creates the file; an existing one
    // keeps its own.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        ++m_failures;
        return;
    }
    const QByteArray line = formatLine(now.time(), text) + kLineEnd;
    // QFile buffers writes, so a full disk may show only at the flush; both results are needed to
    // count a failure.
    if (file.write(line) != line.size() || !file.flush())
        ++m_failures;
    file.close();
}
