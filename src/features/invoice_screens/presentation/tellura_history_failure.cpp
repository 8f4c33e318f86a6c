/*
 * Turns the exception of a failed load into one of three French messages by rethrowing it and
 * matching its type, then the REST code.
 */
#include "features/invoice_screens/presentation/tellura_history_failure.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/remote_rest_failure.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

// The pointer must hold an exception, because std::rethrow_exception does not accept a null one.
QString telluraHistoryFailure(const std::exception_ptr &error) {
    const QString slow = u"Le service met trop de temps à répondre. Réessayez dans un instant."_s;
    const QString refused = u"Accès à cet historique non autorisé ou session expirée."_s;
    const QString generic = u"Impossible de charger les factures pour le moment. Réessayez."_s;
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutException &) {
        return slow;
    } catch (const RemoteRestFailure &rest) {
        const QString code = rest.restCode();
        // A cancelled query, PostgreSQL's 57014, reads to the user like a timeout.
        if (code == u"57014"_s || code == u"PGRST003"_s) {
            return slow;
        }
        if (code == u"42501"_s || code == u"PGRST301"_s || code == u"PGRST303"_s) {
            return refused;
        }
        // Unlisted codes give the generic text, so no technical detail reaches the user.
        return generic;
    } catch (...) {
        return generic;
    }
}

} // namespace ledgra
