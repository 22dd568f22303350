#include "clsRegistry.h"

#include "Texts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

Q_LOGGING_CATEGORY(lcSettings, "console.settings")

namespace {

const QString kWriteFailed = QStringLiteral("Darn!!  Couldn't write new value.");
// String table entries of the store's messages.
constexpr int SettingsNotWritten = 6960;

clsRegistry::MessageHandler& messageHandler()
{
    static clsRegistry::MessageHandler handler;
    return handler;
}

// Messages given while no handler is set (the store is read before the
// user interface is up), delivered when one is set.
QList<QPair<QString, QString>>& undelivered()
{
    static QList<QPair<QString, QString>> messages;
    return messages;
}

void notify(const QString& title, const QString& text)
{
    if (messageHandler()) {
        messageHandler()(title, text);
        return;
    }
    qCWarning(lcSettings).noquote() << title << "-" << text;
    if (undelivered().size() < 8)
        undelivered().append({title, text});
}

// The damaged file's text with the value of every SSPIN line (the
// sub-system PIN, a secret) taken out, for the copy kept beside the store.
QByteArray withoutSecrets(const QByteArray& content)
{
    QList<QByteArray> lines = content.split('\n');
    for (QByteArray& line : lines) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        QByteArray name = line.left(eq).trimmed().toLower();
        name.replace('\\', '/');
        if (name == "sspin" || name.endsWith("/sspin"))
            line = line.left(eq + 1) + "(removed)" + (line.endsWith('\r') ? "\r" : "");
    }
    return lines.join('\n');
}

// Keeps a damaged file beside the store without the secrets it holds,
// private to the user, and removes it from the store's place.
bool keepDamaged(const QString& path, const QByteArray& content, const QString& kept)
{
    QFile copy(kept);
    const auto privateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, privateMode)) {
        const QByteArray text = withoutSecrets(content);
        const bool written = copy.write(text) == text.size() && copy.flush();
        copy.close();
        if (written && QFile::remove(path))
            return true;
        QFile::remove(kept);
    }
    // No room for a copy: the file itself is moved aside (it keeps its mode).
    return QFile::rename(path, kept);
}

// What is known about the store's file, so that it is examined only when it
// has changed and each problem is reported once.
struct StoreState
{
    bool known = false;
    QString path;
    QDateTime modified;
    qint64 size = -1;
    bool readable = true;
};

StoreState& storeState()
{
    static StoreState state;
    return state;
}

// A group of the store's file as the INI reader gives it.
struct StoreGroup
{
    QStringList subKeys;                    // in the reader's order
    QList<QPair<QString, QString>> values;  // the string values, in the reader's order
};

// The groups of the file read so far, by their path in stored letter case
// ("" is the top). The console opens a key for nearly every value it reads;
// each group is read from the file once while the file is unchanged, not at
// every opening. Emptied whenever the file changes or the store writes.
QHash<QString, StoreGroup>& readGroups()
{
    static QHash<QString, StoreGroup> groups;
    return groups;
}

// Within a clsRegistry::Snapshot the file is looked at once: the answer of
// the first look stands for the reads after it, until the store writes.
struct SnapshotState
{
    int depth = 0;
    bool looked = false;
    bool usable = false;
};

SnapshotState& snapshot()
{
    static SnapshotState state;
    return state;
}

void forgetReadGroups()
{
    readGroups().clear();
    snapshot().looked = false;
}

// Values the store could not write (a full disk, a read-only folder), by
// their group in the file: they are kept here, read as if stored, and
// written with the next write or at close (clsRegistry::flushPending).
using PendingValues = QList<QPair<QString, QString>>;
QHash<QString, PendingValues>& pendingWrites()
{
    static QHash<QString, PendingValues> pending;
    return pending;
}

void setIgnoringCase(PendingValues& values, const QString& name, const QString& value)
{
    for (auto& entry : values) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    values.append({name, value});
}

// The group's pending values laid over what was read from the file.
void overlayPending(const QString& group, PendingValues& values)
{
    for (auto it = pendingWrites().cbegin(); it != pendingWrites().cend(); ++it) {
        if (it.key().compare(group, Qt::CaseInsensitive) != 0)
            continue;
        for (const auto& [name, value] : *it)
            setIgnoringCase(values, name, value);
    }
}

// The system's reason why the store's file cannot be written, found by
// writing a file beside it as the store does (the store's own content, at
// least a few kilobytes so that a nearly full disk shows).
QString writeFailureReason(const QString& path)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(dir) && !QDir().mkpath(dir))
        return QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(dir));
    QByteArray content;
    {
        QFile current(path);
        if (current.open(QIODevice::ReadOnly))
            content = current.readAll();
    }
    if (content.size() < 4096)
        content.append(QByteArray(4096 - content.size(), ' '));
    const QByteArray probe = QFile::encodeName(path + QStringLiteral(".probe"));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    int error = 0;
    for (qsizetype done = 0; done < content.size() && error == 0;) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += n;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    ::unlink(probe.constData());
    return error ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("the file could not be replaced");
}

const StoreGroup& readGroup(const QString& group)
{
    QHash<QString, StoreGroup>& groups = readGroups();
    if (const auto it = groups.constFind(group); it != groups.cend())
        return *it;
    QSettings settings(clsRegistry::storePath(), QSettings::IniFormat);
    settings.beginGroup(group);
    StoreGroup read;
    const QStringList names = settings.childKeys();
    for (const QString& name : names) {
        const QVariant v = settings.value(name);
        QString text;
        if (v.typeId() == QMetaType::QString)
            text = v.toString();
        else if (v.typeId() == QMetaType::QStringList)
            text = v.toStringList().join(u',');  // plain text with commas, as typed into the file
        else
            continue;                            // not a string value
        if (text == clsRegistry::emptyMarker())
            text.clear();
        read.values.append({name, text});
    }
    read.subKeys = settings.childGroups();
    return *groups.insert(group, std::move(read));
}

// A file is damaged when the INI reader rejects it, or when it holds text
// from which no value at all can be read (binary data, a truncated write).
bool isDamaged(const QString& path, const QByteArray& content)
{
    if (content.contains('\0'))
        return true;
    QSettings probe(path, QSettings::IniFormat);
    if (probe.status() == QSettings::FormatError)
        return true;
    return probe.allKeys().isEmpty() && !content.trimmed().isEmpty();
}

// Examines the store's file when it has changed since the last look. A damaged
// file is moved aside so the store starts empty; an unreadable one is left in
// place and makes the store refuse writes. Returns whether the store is usable.
bool checkStoreFile();

bool checkStore()
{
    SnapshotState& shot = snapshot();
    if (shot.depth > 0 && shot.looked)
        return shot.usable;
    const bool usable = checkStoreFile();
    if (shot.depth > 0) {
        shot.looked = true;
        shot.usable = usable;
    }
    return usable;
}

bool checkStoreFile()
{
    const QString path = clsRegistry::storePath();
    StoreState& state = storeState();
    QFileInfo info(path);
    if (!info.exists()) {
        state = {};
        forgetReadGroups();
        return true;
    }
    if (state.known && state.path == path && info.lastModified() == state.modified && info.size() == state.size)
        return state.readable;
    forgetReadGroups();

    QFile file(path);
    const bool wasReadable = !state.known || state.readable;
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        const QString reason = info.isDir() ? QStringLiteral("it is a folder") : file.errorString();
        if (wasReadable) {
            notify(QStringLiteral("Settings"),
                   QStringLiteral("The settings file %1 cannot be read (%2). Default settings are used, "
                                  "and changes are not saved until the file can be read.")
                       .arg(QDir::toNativeSeparators(path), reason));
        }
        state = {true, path, info.lastModified(), info.size(), false};
        return false;
    }
    const QByteArray content = file.readAll();
    file.close();
    if (isDamaged(path, content)) {
        QString kept = path + QStringLiteral(".damaged");
        if (QFileInfo::exists(kept))
            kept += QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMdd-hhmmss-zzz"));
        if (keepDamaged(path, content, kept)) {
            notify(QStringLiteral("Settings"),
                   QStringLiteral("The settings file %1 is damaged and cannot be read. It was kept as %2, "
                                  "and the console starts with default settings.")
                       .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept)));
            state = {};
            return true;
        }
        // It cannot be moved aside: leave it alone rather than write over it.
        if (wasReadable) {
            notify(QStringLiteral("Settings"),
                   QStringLiteral("The settings file %1 is damaged and cannot be moved aside. Default settings "
                                  "are used, and changes are not saved.")
                       .arg(QDir::toNativeSeparators(path)));
        }
        state = {true, path, info.lastModified(), info.size(), false};
        return false;
    }
    state = {true, path, info.lastModified(), info.size(), true};
    return true;
}

// Makes sure the file exists and is private to the user before it is written.
// Later writes replace the file atomically and keep its permissions.
void prepareFile()
{
    const QString path = clsRegistry::storePath();
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    if (!QFileInfo::exists(dir)) {
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const auto privateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!info.exists()) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, privateMode))
            file.close();
    } else {
        const auto shared = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        if (info.permissions() & shared)
            QFile::setPermissions(path, privateMode);
    }
}

// Splits a key path into its parts below the tree. Paths that name another
// tree of the hive are outside the store.
bool keyParts(const QString& path, QStringList* parts)
{
    QString p = path;
    p.replace(u'\\', u'/');
    QStringList list = p.split(u'/', Qt::SkipEmptyParts);
    if (!list.isEmpty() && list.first().compare(QLatin1String("SOFTWARE"), Qt::CaseInsensitive) == 0) {
        if (list.size() < 3 || list[1].compare(QLatin1String("QZL"), Qt::CaseInsensitive) != 0
            || list[2].compare(QLatin1String("DIRudavideda"), Qt::CaseInsensitive) != 0)
            return false;
        list.remove(0, 3);
    }
    *parts = list;
    return true;
}

QString findIgnoringCase(const QStringList& names, const QString& name)
{
    for (const QString& n : names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    }
    return {};
}

bool validValueName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\');
}

}  // namespace

clsRegistry::Snapshot::Snapshot()
{
    ++snapshot().depth;
}

clsRegistry::Snapshot::~Snapshot()
{
    if (--snapshot().depth == 0)
        snapshot().looked = false;
}

QString clsRegistry::storePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/QZL/DIRudavideda.ini");
}

void clsRegistry::setMessageHandler(MessageHandler handler)
{
    messageHandler() = std::move(handler);
    if (!messageHandler())
        return;
    const QList<QPair<QString, QString>> waiting = std::exchange(undelivered(), {});
    for (const auto& [title, text] : waiting)
        messageHandler()(title, text);
}

void clsRegistry::fail(quint32 number, const QString& source, const QString& description)
{
    m_error = {number, source, description};
}

bool clsRegistry::setKey(const QString& path)
{
    m_key = path;
    return openKey(m_autoCreate);
}

bool clsRegistry::openKey(bool create)
{
    m_open = false;
    m_group.clear();
    m_values.clear();
    m_subKeys.clear();
    m_error = {};

    QStringList parts;
    if (m_root != CurrentUser || !keyParts(m_key, &parts)) {
        if (create)
            fail(ErrOpenKey, QStringLiteral("CreateEx"), QStringLiteral("Cannot Open Parent Key"));
        else
            fail(ErrOpenKey, QStringLiteral("GetKeyInfo"), QStringLiteral("Unable to open Key"));
        return false;
    }
    if (!checkStore()) {
        if (create)
            fail(ErrUnknown, QStringLiteral("CreateEx"),
                 QStringLiteral("Unknown Error: %1").arg(int(QSettings::AccessError)));
        else
            fail(ErrOpenKey, QStringLiteral("GetKeyInfo"), QStringLiteral("Unable to open Key"));
        return false;
    }

    QString group;
    QStringList subKeys = readGroup(group).subKeys;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString actual = findIgnoringCase(subKeys, parts[i]);
        if (actual.isEmpty()) {
            if (!create) {
                fail(ErrOpenKey, QStringLiteral("GetKeyInfo"), QStringLiteral("Unable to open Key"));
                return false;
            }
            // The key and the rest of its path are created by the first write.
            for (; i < parts.size(); ++i)
                group = group.isEmpty() ? parts[i] : group + u'/' + parts[i];
            m_group = group;
            m_open = true;
            overlayPending(m_group, m_values);
            return true;
        }
        group = group.isEmpty() ? actual : group + u'/' + actual;
        subKeys = readGroup(group).subKeys;
    }

    m_group = group;
    m_open = true;
    const StoreGroup& read = readGroup(group);
    m_values = read.values;
    m_subKeys = read.subKeys;
    overlayPending(m_group, m_values);
    return true;
}

QString clsRegistry::GetValue(const QString& name) const
{
    for (const auto& [n, v] : m_values) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

QString clsRegistry::GetValue(int index) const
{
    if (index < 0 || index >= m_values.size()) {
        notify(QStringLiteral("GetValue"), QStringLiteral("Subscript out of range"));
        return {};
    }
    return m_values[index].second;
}

QStringList clsRegistry::valueNames() const
{
    QStringList names;
    names.reserve(m_values.size());
    for (const auto& entry : m_values)
        names.append(entry.first);
    return names;
}

bool clsRegistry::SetValue(const QString& name, const QString& value)
{
    return SetValues({{name, value}});
}

namespace {
bool g_failureReported = false;
}

bool clsRegistry::SetValues(const QList<QPair<QString, QString>>& values)
{
    for (const auto& entry : values) {
        if (!validValueName(entry.first))
            return false;
    }
    const bool ok = writeValues(values);
    if (!ok && m_open && m_root == CurrentUser) {
        // Kept in memory: read as stored, written with the next write or at close.
        PendingValues& pending = pendingWrites()[m_group];
        for (const auto& [name, value] : values)
            setIgnoringCase(pending, name, value);
    }
    // Outside the store (another hive, a key not to be created) there is no file to name.
    reportWrite(ok, m_open && m_root == CurrentUser);
    return ok;
}

void clsRegistry::reportWrite(bool ok, bool fileFailed)
{
    // A store that cannot be written is reported once, not at every value the
    // console saves, and again only after a write has succeeded in between.
    // An unreadable store has been reported already; say nothing more.
    if (ok) {
        g_failureReported = false;
    } else if (!g_failureReported && !(storeState().known && !storeState().readable)) {
        g_failureReported = true;
        const QString path = storePath();
        notify(QStringLiteral("SetValue"),
               fileFailed ? kWriteFailed + QStringLiteral("\n\n")
                       + text(SettingsNotWritten).arg(QDir::toNativeSeparators(path), writeFailureReason(path))
                          : kWriteFailed);
    }
}

bool clsRegistry::hasPending()
{
    return !pendingWrites().isEmpty();
}

void clsRegistry::discardPending()
{
    pendingWrites().clear();
    undelivered().clear();
    g_failureReported = false;
}

bool clsRegistry::flushPending()
{
    if (pendingWrites().isEmpty())
        return true;
    clsRegistry reg;
    reg.setRoot(CurrentUser);
    reg.m_open = true;  // the top of the tree; writeValues adds what is pending
    const bool ok = reg.writeValues({});
    reg.reportWrite(ok, true);
    return ok;
}

bool clsRegistry::writeValues(const QList<QPair<QString, QString>>& values)
{
    // A key that could not be opened is created here when that is allowed.
    if (!m_open && (!m_autoCreate || !openKey(true)))
        return false;
    if (m_root != CurrentUser || !checkStore())
        return false;

    prepareFile();
    QSettings settings(storePath(), QSettings::IniFormat);
    auto put = [&settings](const QString& group, const QList<QPair<QString, QString>>& list) {
        settings.beginGroup(group);
        const QStringList existing = settings.childKeys();
        for (const auto& [name, value] : list) {
            QString actual = findIgnoringCase(existing, name);
            if (actual.isEmpty())
                actual = name;
            settings.setValue(actual, value.isEmpty() ? emptyMarker() : value);
        }
        settings.endGroup();
    };
    // What an earlier write could not store goes first; this write's values win.
    for (auto it = pendingWrites().cbegin(); it != pendingWrites().cend(); ++it)
        put(it.key(), *it);
    put(m_group, values);
    settings.sync();
    forgetReadGroups();
    if (settings.status() != QSettings::NoError) {
        qCWarning(lcSettings) << "writing" << storePath() << "failed:" << settings.status();
        return false;
    }
    pendingWrites().clear();
    return true;
}

bool clsRegistry::DeleteValue(const QString& name)
{
    if (!m_open || m_root != CurrentUser || !validValueName(name) || !checkStore())
        return false;
    QSettings settings(storePath(), QSettings::IniFormat);
    settings.beginGroup(m_group);
    const QString actual = findIgnoringCase(settings.childKeys(), name);
    if (actual.isEmpty())
        return true;
    settings.remove(actual);
    settings.endGroup();
    settings.sync();
    forgetReadGroups();
    return settings.status() == QSettings::NoError;
}
