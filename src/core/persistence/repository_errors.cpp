/*
 * Ties each kind to its name and to its concrete exception type, so that handlers can catch by
 * class or ask kind(). A new kind needs a case in both switches.
 */
#include "core/persistence/repository_errors.h"

namespace ledgra {

QString RepositoryException::kindName() const {
    switch (m_kind) {
    case Kind::unavailable:
        return QStringLiteral("RepositoryUnavailable");
    case Kind::validationFailure:
        return QStringLiteral("RepositoryValidationFailure");
    case Kind::notFound:
        return QStringLiteral("RepositoryNotFound");
    case Kind::writeConflict:
        return QStringLiteral("RepositoryWriteConflict");
    case Kind::scopeViolation:
        return QStringLiteral("RepositoryScopeViolation");
    }
    // Reached only by a value outside the enum.
    return QStringLiteral("RepositoryException");
}

QString RepositoryException::toString() const {
    return kindName() + QStringLiteral(": ") + message();
}

// make_exception_ptr stores the static type of its argument, so each case names the concrete
// class; going through the base would lose it for handlers that catch by class.
std::exception_ptr RepositoryException::make(Kind kind, const QString &message) {
    switch (kind) {
    case Kind::validationFailure:
        return std::make_exception_ptr(RepositoryValidationFailure(message));
    case Kind::notFound:
        return std::make_exception_ptr(RepositoryNotFound(message));
    case Kind::writeConflict:
        return std::make_exception_ptr(RepositoryWriteConflict(message));
    case Kind::scopeViolation:
        return std::make_exception_ptr(RepositoryScopeViolation(message));
    case Kind::unavailable:
        break;
    }
    return std::make_exception_ptr(RepositoryUnavailable(message));
}

} // namespace ledgra
