#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// A failure of the settings store: a number, a source and a description.
struct RegistryError
{
    quint32 number = 0;
    QString source;
    QString description;

    bool isError() const { return number != 0; }
};

// The settings store: one tree of keys holding string values, kept for the
// current user in one INI file ($XDG_CONFIG_HOME/QZL/DIRudavideda.ini).
// Key paths are given below the tree ("GlobalVars", "Display\AgentsGrid");
// "\" and "/" both separate the parts, and the tree's own prefix
// "SOFTWARE\QZL\DIRudavideda\" may be given as well. Key and value names are
// found ignoring letter case, as the console has always expected.
//
// Usage: create an object, set AutoCreate, set the root to the current
// user's hive, set the key, then read and write values.
//
// Storage rules: every value is a string; the empty string is written as the
// single character of code 1 and reads back as the empty string; an absent
// value reads as the empty string. Values that are not plain text (written
// by other tools as byte arrays, points and the like) are ignored.
//
// The file is private to the user (mode 0600) and every write replaces it
// atomically. A file that cannot be parsed is moved aside (kept next to the
// store with the suffix ".damaged", private to the user and without the
// PIN's value) and the store starts empty; a file that
// cannot be read is left untouched and nothing is written over it. Both are
// reported once through the message handler.
class clsRegistry
{
public:
    // Hives. The console always uses the current user's hive; only that hive
    // is backed by the store, so a key of any other hive cannot be opened.
    static constexpr quint32 CurrentUser = 0x80000001u;
    static constexpr quint32 LocalMachine = 0x80000002u;

    // Failure numbers.
    static constexpr quint32 ErrOpenKey = 0x80040201u;
    static constexpr quint32 ErrUnknown = 0x80040209u;

    // The stored form of an empty string.
    static QString emptyMarker() { return QString(QChar(1)); }

    clsRegistry() = default;

    quint32 root() const { return m_root; }
    void setRoot(quint32 hive) { m_root = hive; }

    bool AutoCreate() const { return m_autoCreate; }
    void setAutoCreate(bool create) { m_autoCreate = create; }

    QString key() const { return m_key; }
    // Stores the path, opens the key (creating it when AutoCreate is true)
    // and fills the value cache and the sub-key list. Returns false when the
    // key cannot be opened; lastError() then holds the failure:
    // 0x80040201 "GetKeyInfo" "Unable to open Key" for a missing key without
    // AutoCreate, 0x80040201 "CreateEx" "Cannot Open Parent Key" for a key
    // that cannot be created.
    bool setKey(const QString& path);
    const RegistryError& lastError() const { return m_error; }

    // The cached value whose name equals `name` ignoring case; the empty
    // string when there is none.
    QString GetValue(const QString& name) const;
    // The value at that position of the cache (0-based); an index outside
    // the cache reports a failure and gives the empty string.
    QString GetValue(int index) const;

    // Writes the value (the empty string as the code-1 character) under the
    // name, reusing the letter case of an existing value of that name and
    // creating the key when AutoCreate is true. Returns true on success; a
    // failure shows "Darn!!  Couldn't write new value." with the file's path
    // and the system's reason (once until a write succeeds again) and returns
    // false; the file keeps what it held, and the value is kept in memory:
    // keys opened later read it as stored, and it is written with the next
    // write that succeeds (or by flushPending at close).
    // The value cache is not updated.
    bool SetValue(const QString& name, const QString& value);
    // Writes several values of the key with a single replacement of the file.
    bool SetValues(const QList<QPair<QString, QString>>& values);

    // Removes a value of the key (ignoring case); true when it is gone.
    bool DeleteValue(const QString& name);

    int valueCount() const { return int(m_values.size()); }
    QStringList valueNames() const;
    int subKeyCount() const { return int(m_subKeys.size()); }
    QStringList subKeys() const { return m_subKeys; }

    // Whether values wait in memory for a write that failed.
    static bool hasPending();
    // Writes the values that wait in memory; true when none is left. A
    // failure is reported as SetValue reports it.
    static bool flushPending();
    // Forgets the values kept in memory, the report of a failed write and
    // the messages no handler has taken (a fresh store, as at start).
    static void discardPending();

    // The file that holds the store.
    static QString storePath();

    // While one of these lives, the store looks at its file (whether it
    // changed, whether it is damaged) once, at the first reading, and takes
    // the reads after it from what that look found, until the store writes:
    // a load of a hundred values is one reading of the file, not a hundred
    // looks at it. Nested scopes are one.
    class Snapshot
    {
    public:
        Snapshot();
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;
    };

    // Receives the store's messages (a title and a text) for the user: the
    // UI shows them as message boxes. Without a handler they are logged and
    // kept (a few), and given to the next handler that is set.
    using MessageHandler = std::function<void(const QString& title, const QString& text)>;
    static void setMessageHandler(MessageHandler handler);

private:
    bool openKey(bool create);
    bool writeValues(const QList<QPair<QString, QString>>& values);
    static void reportWrite(bool ok, bool fileFailed);
    void fail(quint32 number, const QString& source, const QString& description);

    quint32 m_root = LocalMachine;
    bool m_autoCreate = true;
    QString m_key;
    QString m_group;        // the key's group in the file, in its stored letter case
    bool m_open = false;
    RegistryError m_error;
    QList<QPair<QString, QString>> m_values;
    QStringList m_subKeys;
};
