/*
 * Picks the text by rethrowing the stored exception and letting the catch clauses sort it by type.
 */
#include "features/stock/application/stock_retail_errors.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/repository_errors.h"

namespace ledgra {

const QString StockRetailErrors::kDefaultFallback =
    QStringLiteral("Impossible de charger ou enregistrer le stock. Actualisez puis réessayez.");

QString StockRetailErrors::message(const std::exception_ptr &error, const QString &fallback) {
    // std::rethrow_exception requires a non-null pointer, so an empty one must leave here with the
    // fallback.
    if (!error) {
        return fallback;
    }
    try {
        std::rethrow_exception(error);
    } catch (const RepositoryException &failure) {
        return failure.message();
    } catch (const FormatException &failure) {
        return failure.message();
    } catch (...) {
        return fallback;
    }
}

} // namespace ledgra
