#include "clsRegistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcSettings, "console.settings")

namespace {

const QString kWriteFailed = QStringLiteral("Darn!!  Couldn't write new value.");

clsRegistry::MessageHandler& messageHandler()
{
    static clsRegistry::MessageHandler handler;
    return handler;
}

void notify(const QString& title, const QString& text)
{
    if (messageHandler())
        messageHandler()(title, text);
    else
        qCWarning(lcSettings).noquote() << title << "-" << text;
}

// What is known about the store's file, so that it is examined only when it
// has changed and each problem is reported once.
struct StoreState
{
    bool known = false;
    QDateTime modified;
    qint64 size = -1;
    bool readable = true;
};

StoreState& storeState()
{
    static StoreState state;
    return state;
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
bool checkStore()
{
    const QString path = clsRegistry::storePath();
    StoreState& state = storeState();
    QFileInfo info(path);
    if (!info.exists()) {
        state = {};
        return true;
    }
    if (state.known && info.lastModified() == state.modified && info.size() == state.size)
        return state.readable;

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
        state = {true, info.lastModified(), info.size(), false};
        return false;
    }
    const QByteArray content = file.readAll();
    file.close();
    if (isDamaged(path, content)) {
        QString kept = path + QStringLiteral(".damaged");
        if (QFileInfo::exists(kept))
            kept += QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMdd-hhmmss-zzz"));
        if (QFile::rename(path, kept)) {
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
        state = {true, info.lastModified(), info.size(), false};
        return false;
    }
    state = {true, info.lastModified(), info.size(), true};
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

QString clsRegistry::storePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/QZL/DIRudavideda.ini");
}

void clsRegistry::setMessageHandler(MessageHandler handler)
{
    messageHandler() = std::move(handler);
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

    QSettings settings(storePath(), QSettings::IniFormat);
    QString group;
    bool exists = true;
    for (const QString& part : parts) {
        QString actual;
        if (exists) {
            settings.beginGroup(group);
            actual = findIgnoringCase(settings.childGroups(), part);
            settings.endGroup();
        }
        if (actual.isEmpty()) {
            if (!create) {
                fail(ErrOpenKey, QStringLiteral("GetKeyInfo"), QStringLiteral("Unable to open Key"));
                return false;
            }
            exists = false;
            actual = part;
        }
        group = group.isEmpty() ? actual : group + u'/' + actual;
    }

    m_group = group;
    m_open = true;
    if (!exists)
        return true;

    settings.beginGroup(group);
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
        if (text == emptyMarker())
            text.clear();
        m_values.append({name, text});
    }
    m_subKeys = settings.childGroups();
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

bool clsRegistry::SetValues(const QList<QPair<QString, QString>>& values)
{
    const bool ok = writeValues(values);
    // A store that cannot be written (a full disk, a read-only folder) is
    // reported once, not at every value the console saves, and again only
    // after a write has succeeded in between. An unreadable store has been
    // reported already; say nothing more.
    static bool failureReported = false;
    if (ok) {
        failureReported = false;
    } else if (!failureReported && !(storeState().known && !storeState().readable)) {
        failureReported = true;
        notify(QStringLiteral("SetValue"), kWriteFailed);
    }
    return ok;
}

bool clsRegistry::writeValues(const QList<QPair<QString, QString>>& values)
{
    for (const auto& entry : values) {
        if (!validValueName(entry.first))
            return false;
    }
    // A key that could not be opened is created here when that is allowed.
    if (!m_open && (!m_autoCreate || !openKey(true)))
        return false;
    if (m_root != CurrentUser || !checkStore())
        return false;

    prepareFile();
    QSettings settings(storePath(), QSettings::IniFormat);
    settings.beginGroup(m_group);
    const QStringList existing = settings.childKeys();
    for (const auto& [name, value] : values) {
        QString actual = findIgnoringCase(existing, name);
        if (actual.isEmpty())
            actual = name;
        settings.setValue(actual, value.isEmpty() ? emptyMarker() : value);
    }
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qCWarning(lcSettings) << "writing" << storePath() << "failed:" << settings.status();
        return false;
    }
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
    return settings.status() == QSettings::NoError;
}
