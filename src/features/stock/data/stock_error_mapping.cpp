/*
 * Turns known backend refusals of stock calls into failures that callers can recognise or show.
 * Each translate() rethrows the pointer it is given to learn the exception's type, compares a
 * RemoteRestFailure with the refusals it knows, and returns either a replacement or the same
 * pointer. The guard templates of the header call these functions and throw whatever comes back.
 */
#include "features/stock/data/stock_error_mapping.h"

#include "core/persistence/postgrest_repository_error_mapper.h"
#include "core/persistence/remote_rest_failure.h"
#include "core/persistence/repository_errors.h"

#include <QString>

namespace ledgra {

namespace {

using Kind = RepositoryException::Kind;

// Stock guards compare the code exactly and the message trimmed, case kept.
bool isRefusal(const RemoteRestFailure &failure, const char *code, const char *message) {
    return failure.restCode() == QLatin1String(code) && failure.restMessage().trimmed() == QLatin1String(message);
}

// One backend message with the failure kind and the text that replace it. The text holds UTF-8
// accents, which is why translate() reads it with fromUtf8.
struct InventoryRefusal {
    const char *message;
    Kind kind;
    const char *text;
};

constexpr InventoryRefusal kInventoryRefusals[] = {
    {"kelvro_inventory_revision_conflict", Kind::writeConflict,
     "Le stock a changé depuis l’aperçu. Fermez puis recommencez le comptage avec un nouvel aperçu."},
    {"kelvro_inventory_backdate_conflict", Kind::writeConflict,
     "Cette date précède un inventaire déjà enregistré. Choisissez une date postérieure."},
    {"kelvro_inventory_initial_already_known", Kind::validationFailure,
     "Le stock possède déjà une base. Choisissez un recomptage ou une nouvelle base de suivi."},
    {"kelvro_inventory_reserved_conflict", Kind::validationFailure,
     "La quantité résultante serait inférieure au stock réservé. Vérifiez les réservations."},
    {"kelvro_inventory_financial_approval_required", Kind::scopeViolation,
     "Cet écart valorisé exige une approbation financière indépendante existante."},
    {"kelvro_shop_business_choice_required", Kind::validationFailure,
     "Choisissez le profil légal de cette boutique dans la configuration normale."},
};

} // namespace

// The same permission refusal becomes another marker in StockShopDirectoryAccess, so the guard
// around a call decides what the refusal means. When guards are nested, the inner one translates
// first.
std::exception_ptr StockShopBindingDeferred::translate(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RemoteRestFailure &refusal) {
        // Code and message must both match: a 42501 with a different message is not a deferral and
        // passes on as it came.
        if (isRefusal(refusal, "42501", "kelvro_permission_denied") ||
            isRefusal(refusal, "22023", "kelvro_shop_business_choice_required") ||
            isRefusal(refusal, "22023", "kelvro_shop_store_choice_required") ||
            isRefusal(refusal, "40001", "kelvro_shop_configuration_conflict")) {
            return std::make_exception_ptr(StockShopBindingDeferred());
        }
    } catch (...) {
    }
    // Reached by unlisted refusals and by every other exception type; returning the same pointer
    // keeps the original type and details.
    return failure;
}

std::exception_ptr StockShopDirectoryAccess::translate(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RemoteRestFailure &refusal) {
        // Comes before the general mapping, which would replace the refusal with a repository
        // failure and hide the marker from the directory loader.
        if (isRefusal(refusal, "42501", "kelvro_permission_denied")) {
            return std::make_exception_ptr(StockShopAccessDenied());
        }
        return PostgrestRepositoryErrorMapper::map(refusal, QStringLiteral("annuaire stock"));
    } catch (...) {
        return failure;
    }
}

std::exception_ptr StockInventoryServerErrorMapper::translate(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RemoteRestFailure &refusal) {
        const QString message = refusal.restMessage().trimmed();
        // Only the message is compared here. "kelvro_inventory_backdate_conflict" with spaces
        // around it still gives a write conflict, under any code.
        for (const InventoryRefusal &known : kInventoryRefusals) {
            if (message == QLatin1String(known.message)) {
                return RepositoryException::make(known.kind, QString::fromUtf8(known.text));
            }
        }
    } catch (...) {
    }
    return failure;
}

} // namespace ledgra
