/*
 * Builds the exceptions of the data model, with one factory for each standard failure so that
 * number and wording stay together; the factories return the error, and the caller has to throw
 * it.
 */
#include "ModelError.h"

ModelError::ModelError(qint64 number_, QString source_, QString description_)
    : number(number_), source(std::move(source_)), description(std::move(description_))
{
    // Uses the members, as the parameters are already moved from; the stored bytes keep the
    // pointer from what() valid during the exception's lifetime.
    m_what = (source + QStringLiteral(": ") + description).toUtf8();
}

ModelError ModelError::missingKey(const QString& source, const QString& key)
{
    return ModelError(MissingKey, source,
                      QStringLiteral("Invalid procedure call or argument (no entry with the key \"%1\")").arg(key));
}

ModelError ModelError::duplicateKey(const QString& source, const QString& key)
{
    return ModelError(DuplicateKey, source,
                      QStringLiteral("This key is already associated with an element of this collection (\"%1\")")
                          .arg(key));
}

ModelError ModelError::overflow(const QString& source)
{
    return ModelError(Overflow, source, QStringLiteral("Overflow"));
}

ModelError ModelError::typeMismatch(const QString& source, const QString& value)
{
    return ModelError(TypeMismatch, source, QStringLiteral("Type mismatch (\"%1\")").arg(value));
}
