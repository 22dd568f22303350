#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The one error type of the data model. Like every failure in the console it
// carries a number, a source and a description; the callers that catch it log
// "Error: " + number + "::" + description.
//
// Numbers used by the model:
//   5           a key that is not in a collection (where the collection fails
//               on a missing key; several return none or ignore it instead)
//   6           a value that does not fit the width of its field or result
//   13          a text that does not convert to the number it must hold
//   91          an Add given no object
//   457         a key that is already in the collection
//   0x800403E8  clsAgent.SecurityLevel below 0
//   0x800403E9  clsAgent.SecurityLevel above 3
struct ModelError : std::exception
{
    enum Number : qint64 {
        MissingKey = 5,
        Overflow = 6,
        TypeMismatch = 13,
        ObjectNotSet = 91,
        DuplicateKey = 457,
        SecurityLevelBelow = 0x800403E8LL,
        SecurityLevelAbove = 0x800403E9LL,
    };

    ModelError(qint64 number, QString source, QString description);

    qint64 number = 0;      // error number (see the list above)
    QString source;         // class and member that failed, e.g. "clsProjects.Remove"
    QString description;    // human-readable text

    const char* what() const noexcept override { return m_what.constData(); }

    // The standard errors of the model, with their usual descriptions.
    static ModelError missingKey(const QString& source, const QString& key);
    static ModelError duplicateKey(const QString& source, const QString& key);
    static ModelError overflow(const QString& source);
    static ModelError typeMismatch(const QString& source, const QString& value);

private:
    QByteArray m_what;
};
