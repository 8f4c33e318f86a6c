#pragma once

#include "core/domain/ledgra_errors.h"

#include <exception>

namespace ledgra {

// What a repository operation raises: one of five kinds, each with a complete
// French sentence that screens show unchanged.
class RepositoryException : public LedgraException {
public:
    enum class Kind { unavailable, validationFailure, notFound, writeConflict, scopeViolation };

    Kind kind() const noexcept { return m_kind; }
    // "RepositoryNotFound", …
    QString kindName() const;
    // The kind's name, ": " and the message.
    QString toString() const;

    // The failure of `kind` as a thrown-ready exception.
    static std::exception_ptr make(Kind kind, const QString &message);

protected:
    RepositoryException(Kind kind, QString message) : LedgraException(std::move(message)), m_kind(kind) {}

private:
    Kind m_kind;
};

// The operation could not be completed (network, time-out, server fault, anything unrecognised).
class RepositoryUnavailable final : public RepositoryException {
public:
    explicit RepositoryUnavailable(QString message) : RepositoryException(Kind::unavailable, std::move(message)) {}
};

// The input or the reply was refused.
class RepositoryValidationFailure final : public RepositoryException {
public:
    explicit RepositoryValidationFailure(QString message)
        : RepositoryException(Kind::validationFailure, std::move(message)) {}
};

class RepositoryNotFound final : public RepositoryException {
public:
    explicit RepositoryNotFound(QString message) : RepositoryException(Kind::notFound, std::move(message)) {}
};

// A revision conflict, an idempotency collision or a serialisation conflict.
class RepositoryWriteConflict final : public RepositoryException {
public:
    explicit RepositoryWriteConflict(QString message)
        : RepositoryException(Kind::writeConflict, std::move(message)) {}
};

// The signed-in member may not do this.
class RepositoryScopeViolation final : public RepositoryException {
public:
    explicit RepositoryScopeViolation(QString message)
        : RepositoryException(Kind::scopeViolation, std::move(message)) {}
};

} // namespace ledgra
