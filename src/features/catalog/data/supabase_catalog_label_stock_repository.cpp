/*
 * Reads the stock of requested articles at one store in two remote steps: a select that confirms
 * the store, then a stock call whose reply decodeStock checks and filters. The id texts validated
 * at the start serve both as parameters and as the values the echoes must match. readOnHand goes
 * through readStockState and keeps just the quantities, so both entry points share the same
 * checks.
 */
#include "features/catalog/data/supabase_catalog_label_stock_repository.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "features/catalog/data/catalog_administration_codec.h"

namespace ledgra {

namespace {

using Codec = CatalogAdministrationCodec;
using Values = LedgraRemoteValueCodec;

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

} // namespace

// Builds three views keyed by article: the tracked set, the on-hand quantities and the stock
// locations. An article can be tracked yet absent from the other two, for example with
// quantity_known false and a null location.
CatalogStockQuantities SupabaseCatalogLabelStockRepository::decodeStock(const Json &reply, const QString &workspaceId,
                                                                        const QString &storeId,
                                                                        const QSet<QString> &requested) {
    const Json &items = Codec::field(reply, "items");
    if (!reply.is_object() || !Codec::isText(Codec::field(reply, "workspace_id"), workspaceId) ||
        !Codec::isText(Codec::field(reply, "store_id"), storeId) || !items.is_array()) {
        fail(QStringLiteral("Quantités de boutique non vérifiées."));
    }
    // Counts all rows of the reply, not just the requested ones: 10,000 pass, 10,001 throw.
    if (items.size() > std::size_t(kMaxItems)) {
        fail(QStringLiteral("Stock trop volumineux."));
    }
    QSet<CatalogItemId> tracked;
    QHash<CatalogItemId, qint64> onHand;
    QHash<CatalogItemId, QString> locations;
    // Holds the id of each row, requested or not, so a duplicate refuses the reply even for an
    // article outside the request.
    QSet<QString> seen;
    for (const Json &value : items) {
        const Json item = Values::row(value);
        const QString id = Values::uuid(Values::text(item, "catalog_item_id"), QStringLiteral("catalog_item_id"));
        const Json &known = Codec::field(item, "quantity_known");
        if (seen.contains(id) || !known.is_boolean()) {
            fail(QStringLiteral("Quantité produit non vérifiée."));
        }
        seen.insert(id);
        // Rows are skipped only after their id and quantity_known were checked. A requested
        // article that is untracked or not in the reply is simply absent from the result.
        if (!requested.contains(id) || !Codec::isTrue(Codec::field(item, "track_stock"))) {
            continue;
        }
        const CatalogItemId article(id);
        tracked.insert(article);
        if (const Json &location = Codec::field(item, "physical_stock_location_id"); !location.is_null()) {
            if (!location.is_string()) {
                fail(QStringLiteral("UUID invalide pour stock pool"));
            }
            locations.insert(article, Values::uuid(jsonToQString(location), QStringLiteral("stock pool")));
        }
        // With quantity_known false the quantity is not looked at and onHand gets no entry, which
        // keeps an unknown stock apart from a known zero.
        if (known.get<bool>()) {
            // Unsigned numbers are compared as 64-bit unsigned first: 2^63 read as a signed value
            // would turn negative before the range test.
            const Json &quantity = Codec::field(item, "on_hand_milliunits");
            // A whole JSON number only: a text or 12.0 is not an exact quantity.
            if (!quantity.is_number_integer() ||
                (quantity.is_number_unsigned() && quantity.get<std::uint64_t>() > std::uint64_t(kMaxExactInteger)) ||
                (!quantity.is_number_unsigned() && !isExactInteger(quantity.get<std::int64_t>()))) {
                fail(QStringLiteral("Quantité exacte attendue."));
            }
            onHand.insert(article, quantity.get<qint64>());
        }
    }
    return CatalogStockQuantities(std::move(tracked), std::move(onHand), std::move(locations));
}

QCoro::Task<CatalogStockQuantities> SupabaseCatalogLabelStockRepository::readStockState(
    BusinessProfileId businessProfileId, std::vector<CatalogItemId> itemIds, StoreId storeId, WorkspaceId workspaceId) {
    // Taken before the first suspension, so the rest of the coroutine does not reach the transport
    // through this.
    LedgraRemoteTransport &transport = m_transport;
    // Checked before they reach a filter: only UUIDs are ever sent.
    const QString store = Values::uuid(storeId.value(), QStringLiteral("store"));
    const QString workspace = Values::uuid(workspaceId.value(), QStringLiteral("workspace"));
    const QString brand = Values::uuid(businessProfileId.value(), QStringLiteral("business_profile"));
    // These ids are not sent; they just select rows of the reply. An empty list still makes both
    // remote calls and gives an empty result.
    QSet<QString> requested;
    for (const CatalogItemId &id : itemIds) {
        requested.insert(id.value().trimmed().toLower());
    }

    RemoteSelectRequest request{QStringLiteral("ledgra"),
                                QStringLiteral("stores"),
                                QStringLiteral("id,workspace_id,business_profile_id"),
                                QStringLiteral("id"),
                                1,
                                {{QStringLiteral("id"), store, RemoteFilterOperator::equal},
                                 {QStringLiteral("workspace_id"), workspace, RemoteFilterOperator::equal},
                                 {QStringLiteral("business_profile_id"), brand, RemoteFilterOperator::equal},
                                 {QStringLiteral("is_active"), QStringLiteral("true"), RemoteFilterOperator::equal}}};
    QCoro::Task<RemoteRows> selecting = transport.select(std::move(request));
    const RemoteRows rows = co_await std::move(selecting);
    // The row's own ids are compared as well, so the stock call does not rest on the filters
    // alone. An inactive store or one of another brand matches no row and stops here.
    if (rows.size() != 1 || !Codec::isText(Codec::field(rows.front(), "id"), store) ||
        !Codec::isText(Codec::field(rows.front(), "workspace_id"), workspace) ||
        !Codec::isText(Codec::field(rows.front(), "business_profile_id"), brand)) {
        fail(QStringLiteral("Boutique de stock non vérifiée."));
    }

    Json parameters{{"p_workspace_id", workspace.toStdString()}, {"p_store_id", store.toStdString()}};
    QCoro::Task<Json> call = transport.rpc(
        RemoteFunction{QStringLiteral("kelvro"), QStringLiteral("list_stock_products_v2")}, std::move(parameters));
    const Json reply = co_await std::move(call);
    co_return decodeStock(reply, workspace, store, requested);
}

QCoro::Task<QHash<CatalogItemId, qint64>>
SupabaseCatalogLabelStockRepository::readOnHand(BusinessProfileId businessProfileId, std::vector<CatalogItemId> itemIds,
                                                StoreId storeId, WorkspaceId workspaceId) {
    QCoro::Task<CatalogStockQuantities> reading =
        readStockState(std::move(businessProfileId), std::move(itemIds), std::move(storeId), std::move(workspaceId));
    const CatalogStockQuantities state = co_await std::move(reading);
    // Tracked articles of unknown quantity are missing from this map, not reported as zero.
    co_return state.onHand();
}

} // namespace ledgra
