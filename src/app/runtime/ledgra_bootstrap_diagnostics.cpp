/*
 * Turns whatever a start-up phase throws into a short diagnostic code and writes the phase's log
 * lines. The run() template writes the started line, awaits the operation and writes the ready
 * line, or hands the captured exception to rethrowClassified(). That step lets fromError() sort
 * the exception by type, logs the resulting code and then throws. Backend codes pass through a
 * fixed list, so one outside it is dropped and the category stands alone. The text of the original
 * exception is not read on this path.
 */
#include "app/runtime/ledgra_bootstrap_diagnostics.h"

#include "core/persistence/remote_rest_failure.h"
#include "core/persistence/repository_errors.h"
#include "integrations/supabase/ledgra_backend_client.h"

#include <QLoggingCategory>

#include <array>
#include <stdexcept>

namespace ledgra {

namespace {

// The name begins with "ledgra.", so the redacting message handler, once installed, passes these
// lines on unchanged.
Q_LOGGING_CATEGORY(bootstrapLog, "ledgra.bootstrap", QtDebugMsg)

constexpr std::array<const char *, 24> kKeptBackendCodes{
    "42501", "40001",    "55000",    "23505",    "23503",    "23514",    "22023", "22007",
    "42P01", "42703",    "42883",    "57014",    "PGRST116", "PGRST202", "PGRST301", "PGRST302",
    "PGRST303", "401",   "403",      "404",      "500",      "502",      "503",   "504"};

QString repositoryCategory(RepositoryException::Kind kind) {
    switch (kind) {
    case RepositoryException::Kind::unavailable:
        return QStringLiteral("unavailable");
    case RepositoryException::Kind::validationFailure:
        return QStringLiteral("validation");
    case RepositoryException::Kind::notFound:
        return QStringLiteral("not_found");
    case RepositoryException::Kind::scopeViolation:
        return QStringLiteral("scope");
    case RepositoryException::Kind::writeConflict:
        return QStringLiteral("conflict");
    }
    // Each enumerator returns above, so this is reached only by a value outside the enumeration.
    return QStringLiteral("unexpected");
}

// An unlisted code becomes no code at all, which leaves the failure with its category but no
// backend suffix.
std::optional<QString> keptCode(const QString &code) {
    if (LedgraBootstrapFailure::isKeptBackendCode(code)) {
        return code;
    }
    return std::nullopt;
}

} // namespace

QString ledgraBootstrapPhaseName(LedgraBootstrapPhase phase) {
    switch (phase) {
    case LedgraBootstrapPhase::initialization:
        return QStringLiteral("initialization");
    case LedgraBootstrapPhase::session:
        return QStringLiteral("session");
    case LedgraBootstrapPhase::runtime:
        return QStringLiteral("runtime");
    case LedgraBootstrapPhase::imports:
        return QStringLiteral("imports");
    case LedgraBootstrapPhase::invoices:
        return QStringLiteral("invoices");
    case LedgraBootstrapPhase::sessionRecheck:
        return QStringLiteral("sessionRecheck");
    case LedgraBootstrapPhase::reconnect:
        return QStringLiteral("reconnect");
    }
    return QStringLiteral("runtime");
}

// The base class is initialised before the members, so the diagnostic code is built from category
// and backendCode while both are still intact; the moves come afterwards.
LedgraBootstrapFailure::LedgraBootstrapFailure(LedgraBootstrapPhase phase, QString category,
                                               std::optional<QString> backendCode)
    : LedgraException(diagnosticCodeOf(phase, category, backendCode)), m_phase(phase),
      m_category(std::move(category)), m_backendCode(std::move(backendCode)) {}

QString LedgraBootstrapFailure::diagnosticCodeOf(LedgraBootstrapPhase phase, const QString &category,
                                                 const std::optional<QString> &backendCode) {
    // For the session phase, category "postgrest" and code "42501" this gives
    // "bootstrap.session.postgrest.42501"; without a code it ends at "postgrest".
    QString code = QStringLiteral("bootstrap.") + ledgraBootstrapPhaseName(phase) + u'.' + category;
    if (backendCode) {
        code += u'.' + *backendCode;
    }
    return code;
}

QString LedgraBootstrapFailure::diagnosticCode() const {
    return diagnosticCodeOf(m_phase, m_category, m_backendCode);
}

bool LedgraBootstrapFailure::isKeptBackendCode(const QString &code) {
    for (const char *kept : kKeptBackendCodes) {
        if (code == QLatin1String(kept)) {
            return true;
        }
    }
    return false;
}

// Rethrows the exception so that the handlers can sort it by type; the first matching handler
// wins, so a more derived type has to stand above its base. The pointer must not be null, as
// std::rethrow_exception requires an exception to throw.
LedgraBootstrapFailure LedgraBootstrapFailure::fromError(LedgraBootstrapPhase phase, std::exception_ptr error) {
    const auto failure = [phase](const char *category, std::optional<QString> code = std::nullopt) {
        return LedgraBootstrapFailure(phase, QString::fromLatin1(category), std::move(code));
    };
    try {
        std::rethrow_exception(error);
    } catch (const LedgraBootstrapFailure &already) {
        // With nested run() calls the innermost phase is therefore the one reported, although each
        // level writes its own line for it.
        return already;
    } catch (const RemoteRestFailure &backend) {
        return failure("postgrest", keptCode(backend.restCode()));
    } catch (const BackendRestException &backend) {
        return failure("postgrest", keptCode(backend.code()));
    } catch (const RepositoryException &repository) {
        return LedgraBootstrapFailure(phase, repositoryCategory(repository.kind()));
    } catch (const BackendAuthException &) {
        return failure("auth");
    } catch (const TimeoutException &) {
        return failure("timeout");
    } catch (const FormatException &) {
        return failure("format");
    } catch (const ArgumentException &) {
        return failure("argument");
    } catch (const std::out_of_range &) {
        return failure("argument");
    } catch (const std::invalid_argument &) {
        return failure("argument");
    } catch (const std::length_error &) {
        return failure("argument");
    } catch (const std::range_error &) {
        return failure("argument");
    } catch (const StateException &) {
        return failure("state");
    } catch (const TypeException &) {
        return failure("type");
    } catch (...) {
        return failure("unexpected");
    }
}

LedgraBootstrapDiagnostics::LedgraBootstrapDiagnostics(Sink sink) : m_sink(std::move(sink)) {}

QString LedgraBootstrapDiagnostics::started(LedgraBootstrapPhase phase) {
    return QStringLiteral("ledgra.bootstrap.") + ledgraBootstrapPhaseName(phase) + QStringLiteral(".started");
}

QString LedgraBootstrapDiagnostics::ready(LedgraBootstrapPhase phase) {
    return QStringLiteral("ledgra.bootstrap.") + ledgraBootstrapPhaseName(phase) + QStringLiteral(".ready");
}

void LedgraBootstrapDiagnostics::write(const Sink &sink, const QString &line) {
    // An empty std::function, as left by the default constructor, selects the logging category
    // instead.
    if (sink) {
        sink(line);
    } else {
        qCDebug(bootstrapLog).noquote() << line;
    }
}

void LedgraBootstrapDiagnostics::rethrowClassified(const Sink &sink, LedgraBootstrapPhase phase,
                                                   std::exception_ptr failure) {
    const LedgraBootstrapFailure classified = LedgraBootstrapFailure::fromError(phase, failure);
    // Written before anything is thrown, so a time-out leaves a line too, even though it goes on
    // to the caller unclassified.
    write(sink, QStringLiteral("ledgra.") + classified.diagnosticCode());
    // A second rethrow tests for a time-out: "throw;" passes the original exception on, while the
    // empty catch-all swallows any other type so that control reaches the classified throw below.
    try {
        std::rethrow_exception(failure);
    } catch (const TimeoutException &) {
        throw;
    } catch (...) {
    }
    throw classified;
}

} // namespace ledgra
