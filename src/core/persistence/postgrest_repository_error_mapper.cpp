/*
 * Sorts a failed remote operation into one of the repository kinds and words it in French around
 * the caller's label. translate finds out what was thrown; a REST refusal goes on to map, which
 * weighs the server's code and a token read from its message. What nothing recognises becomes
 * unavailable. No call keeps state, and the results are exception pointers, left for the caller to
 * rethrow.
 */
#include "core/persistence/postgrest_repository_error_mapper.h"

#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>

namespace ledgra {

namespace {

using Kind = RepositoryException::Kind;

// Reads the server's message as a machine token: trimmed and lower-cased, it must consist wholly
// of 1 to 100 letters a-z, digits or underscores. A sentence with spaces gives a null string,
// which equals no token and ends with no suffix tested in map, so such a refusal is judged by its
// code alone.
QString serverToken(const QString &message) {
    static const QRegularExpression pattern(QStringLiteral("\\A[a-z0-9_]{1,100}\\z"));
    const QString token = message.trimmed().toLower();
    return pattern.match(token).hasMatch() ? token : QString();
}

// Tokens are compared after lower-casing, so an entry must be written in lower case to match. The
// message is read as UTF-8.
struct StockToken {
    const char *token;
    const char *message;
};

// The stock refusals speak to the user directly and do not name the operation.
constexpr StockToken kStockTokens[] = {
    {"kelvro_sales_location_required", "Choisissez un emplacement des ventes dans Stock pour cette boutique."},
    {"kelvro_sales_location_invalid",
     "L\u2019emplacement des ventes est indisponible. Vérifiez la boutique dans Stock."},
    {"kelvro_insufficient_stock", "Stock disponible insuffisant. Ajoutez une entrée ou ajustez la quantité."},
    {"kelvro_invoice_item_invalid", "Vérifiez le code et le suivi de stock des produits de cette facture."},
    {"kelvro_valuation_currency_conflict", "La devise de la facture doit correspondre à celle du stock."},
    {"kelvro_negative_historical_stock",
     "Cette date rendrait un solde historique négatif. Vérifiez les mouvements."},
    {"kelvro_future_movement_not_allowed", "La date du mouvement doit être antérieure ou égale à maintenant."},
    {"kelvro_catalog_purchase_cost_required",
     "Le propriétaire doit renseigner le prix d\u2019achat du produit dans le catalogue."},
    {"kelvro_receipt_catalog_identity_required", "Renseignez le code du produit dans le catalogue de cette boutique."},
};

QString unavailableMessage(const QString &label) {
    return label + QStringLiteral(" est temporairement indisponible.");
}

} // namespace

// The first test that holds decides, so their order is part of the result: code 23514 with the
// message kelvro_insufficient_stock gives the stock sentence, not the general "Données refusées".
std::exception_ptr PostgrestRepositoryErrorMapper::map(const QString &code, const QString &message,
                                                       const QString &label) {
    const QString token = serverToken(message);
    const auto codeIn = [&code](std::initializer_list<const char *> codes) {
        for (const char *candidate : codes) {
            if (code == QLatin1String(candidate)) {
                return true;
            }
        }
        return false;
    };
    // 42501 is PostgreSQL's insufficient_privilege. Tested first, it wins even over a stock token
    // in the message.
    if (codeIn({"42501"}) || token == QLatin1String("ledgra_permission_denied")) {
        return RepositoryException::make(Kind::scopeViolation,
                                         QStringLiteral("Accès refusé pour ") + label + QLatin1Char('.'));
    }
    for (const StockToken &stock : kStockTokens) {
        if (token == QLatin1String(stock.token)) {
            return RepositoryException::make(Kind::validationFailure, QString::fromUtf8(stock.message));
        }
    }
    // In PostgreSQL, 40001 is a serialization failure, 55000 an object not in the required state
    // and 23505 a unique violation. Matching by suffix covers tokens whatever their prefix, so
    // invoice_revision_conflict needs no entry.
    if (codeIn({"40001", "55000", "23505"}) || token.endsWith(QLatin1String("_revision_conflict")) ||
        token.endsWith(QLatin1String("_idempotency_collision"))) {
        return RepositoryException::make(Kind::writeConflict,
                                         QStringLiteral("Conflit détecté pour ") + label + QLatin1Char('.'));
    }
    // PGRST116 is PostgREST's code for a single-object request that did not match exactly one row.
    if (codeIn({"PGRST116"}) || token.endsWith(QLatin1String("_not_found"))) {
        return RepositoryException::make(Kind::notFound,
                                         QStringLiteral("Ressource introuvable pour ") + label + QLatin1Char('.'));
    }
    // Invalid parameter value, invalid date or time format, and check violation.
    if (codeIn({"22023", "22007", "23514"})) {
        return RepositoryException::make(Kind::validationFailure,
                                         QStringLiteral("Données refusées pour ") + label + QLatin1Char('.'));
    }
    return RepositoryException::make(Kind::unavailable, unavailableMessage(label));
}

std::exception_ptr PostgrestRepositoryErrorMapper::map(const RemoteRestFailure &error, const QString &label) {
    return map(error.restCode(), error.restMessage(), label);
}

// An exception_ptr reveals its type only by being rethrown. `failure` must not be null, since
// rethrowing a null pointer is undefined.
std::exception_ptr PostgrestRepositoryErrorMapper::translate(std::exception_ptr failure, const QString &label) {
    try {
        std::rethrow_exception(failure);
    } catch (const RepositoryException &) {
        // Returned untouched, so when guards nest, the innermost label and kind survive.
        return failure;
    } catch (const RemoteRestFailure &error) {
        return map(error, label);
    } catch (const FormatException &) {
        return RepositoryException::make(Kind::validationFailure,
                                         QStringLiteral("Réponse distante invalide pour ") + label + QLatin1Char('.'));
    } catch (const ArgumentException &) {
        return RepositoryException::make(Kind::validationFailure,
                                         QStringLiteral("Paramètres invalides pour ") + label + QLatin1Char('.'));
    } catch (const std::invalid_argument &) {
        // This handler and the next name their types instead of std::logic_error, so other logic
        // errors reach the catch-all and count as unavailable.
        return RepositoryException::make(Kind::validationFailure,
                                         QStringLiteral("Paramètres invalides pour ") + label + QLatin1Char('.'));
    } catch (const std::out_of_range &) {
        return RepositoryException::make(Kind::validationFailure,
                                         QStringLiteral("Paramètres invalides pour ") + label + QLatin1Char('.'));
    } catch (...) {
        // Time-outs, a missing session, read-only refusals, network failures, anything unknown.
        return RepositoryException::make(Kind::unavailable, unavailableMessage(label));
    }
}

} // namespace ledgra
