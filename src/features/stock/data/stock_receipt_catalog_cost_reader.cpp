/*
 * Finds an article's purchase cost in three remote steps, each depending on the one before: the
 * member's right to private figures, the shop row that names the business profile, then that
 * profile's catalog page by page. An article or shop that does not agree with the selection ends
 * in a FormatException. An empty result means that the article was found but has no purchase
 * price.
 */
#include "features/stock/data/stock_receipt_catalog_cost_reader.h"

#include "core/domain/ledgra_errors.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/stock/data/stock_retail_codec.h"

namespace ledgra {

namespace {

bool isText(const Json &value, const QString &expected) {
    return value.is_string() && jsonToQString(value) == expected;
}

// Gives the business profile id of the shop. A missing, foreign or inactive shop and an unreadable
// profile id share one message, so the caller cannot tell them apart.
QString invoicingBrand(const RemoteRows &rows, const StockPageSelection &selection) {
    const QString refused = QStringLiteral("Boutique de stock non autorisée.");
    if (rows.size() != 1) {
        throw FormatException(refused);
    }
    const Json &row = rows.front();
    // The request already filters on both ids; comparing them again refuses a row that does not
    // answer the question asked.
    if (!isText(StockRetailCodec::field(row, "id"), selection.storeId) ||
        !isText(StockRetailCodec::field(row, "workspace_id"), selection.workspaceId) ||
        !StockRetailCodec::flag(StockRetailCodec::field(row, "is_active"))) {
        throw FormatException(refused);
    }
    try {
        return StockRetailCodec::uuid(StockRetailCodec::field(row, "business_profile_id"));
    } catch (const FormatException &) {
        throw FormatException(refused);
    }
}

} // namespace

QCoro::Task<std::optional<qint64>> StockReceiptCatalogCostReader::read(StockPageSelection selection,
                                                                       StockRetailProduct product) {
    LedgraRemoteTransport &session = m_session;
    const WorkspaceId workspace(selection.workspaceId);
    auto catalog = std::make_shared<SupabaseCatalogAdministrationRepository>(session, false);
    QCoro::Task<bool> asking = catalog->canViewPrivateFinancials(workspace);
    // Asked before the shop or the catalog is read, so a member without the right causes no
    // further request.
    if (!co_await std::move(asking)) {
        throw FormatException(QStringLiteral("Coût réservé au propriétaire autorisé."));
    }

    RemoteSelectRequest request;
    request.schema = QStringLiteral("ledgra");
    request.table = QStringLiteral("stores");
    request.columns = QStringLiteral("id,workspace_id,business_profile_id,is_active");
    request.orderBy = QStringLiteral("id");
    request.limit = 1;
    request.filters = {{QStringLiteral("workspace_id"), selection.workspaceId, RemoteFilterOperator::equal},
                       {QStringLiteral("id"), selection.storeId, RemoteFilterOperator::equal}};
    QCoro::Task<RemoteRows> reading = session.select(std::move(request));
    const BusinessProfileId brand(invoicingBrand(co_await std::move(reading), selection));

    std::optional<CatalogItemId> after;
    // Bounds the number of requests: an article not met within kMaxPages pages is reported as
    // absent.
    for (int page = 0; page < kMaxPages; ++page) {
        // The article code only narrows the listing, and a product without one passes an empty
        // text. The match itself is made on the id below.
        QCoro::Task<RepositoryPage<CatalogRecord>> listing =
            catalog->list(after, brand, workspace, product.sku.value_or(QString()));
        const RepositoryPage<CatalogRecord> records = co_await std::move(listing);
        for (const CatalogRecord &record : records.items()) {
            const CatalogItem &item = record.item();
            if (item.id().value() != product.catalogItemId) {
                continue;
            }
            // The product was read earlier and may have changed since. The result is a bare number
            // of minor units, so a changed currency has to stop here: 500 would otherwise be taken
            // in the wrong one.
            if (item.sku() != product.sku || !item.isActive() || !item.trackStock() ||
                item.salePrice().currency().code() != product.currencyCode) {
                throw FormatException(QStringLiteral("Identité ou devise du coût modifiée."));
            }
            co_return item.purchasePrice() ? std::optional<qint64>(item.purchasePrice()->minorUnits()) : std::nullopt;
        }
        if (!records.hasMore()) {
            break;
        }
        // A page that announces more must bring a cursor, and one that differs from the cursor
        // just used; otherwise the loop would ask for the same page again.
        if (!records.nextCursor() || (after && *records.nextCursor() == after->value())) {
            throw FormatException(QStringLiteral("Pagination du catalogue invalide."));
        }
        after = CatalogItemId(*records.nextCursor());
    }
    // Reached when the last page or the page limit has passed without the id.
    throw FormatException(QStringLiteral("Produit absent du catalogue autorisé."));
}

} // namespace ledgra
