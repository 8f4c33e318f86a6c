/*
 * Lists the shops of a brand, pages through one shop's catalog and saves an item inside a shop,
 * each with a remote function whose reply must echo part of the request before its content is
 * decoded. The shop list is completed by a directory read that may fail, whereas a catalog page
 * depends on a second read that adds public sources. Catalog rows are decoded by the function
 * given to the constructor. Ids pass through shopUuid before they are sent, and the resulting
 * texts are used again to compare the echoes.
 */
#include "features/catalog/data/supabase_catalog_shop_repository.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "features/catalog/data/catalog_administration_codec.h"
#include "features/catalog/data/catalog_public_sources_reader.h"
#include "features/catalog/data/shop_store_catalog_repository.h"

#include <QSet>

namespace ledgra {

namespace {

using Codec = CatalogAdministrationCodec;

const QString kLedgra = QStringLiteral("ledgra");
constexpr int kPageSize = CatalogAdministrationRepository::kPageSize;

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

[[noreturn]] void typeFailure() {
    throw TypeException(QStringLiteral("Une erreur inattendue est survenue."));
}

// Hands back the reference it was given, so the result lives no longer than the argument. Callers
// here use it as a check and drop the result.
const Json &objectOrTypeFailure(const Json &value) {
    if (!value.is_object()) {
        typeFailure();
    }
    return value;
}

QString shopUuid(const QString &text) {
    return LedgraRemoteValueCodec::uuid(text, QStringLiteral("catalog shop"));
}

// An absent text becomes JSON null while an empty one stays "", so the two remain distinct in the
// parameters.
Json textOrNull(const std::optional<QString> &text) {
    return text ? Json(text->toStdString()) : Json(nullptr);
}

// An absent amount passes. A present one must lie between 0 and kMaxExactInteger, both included: 0
// is accepted, -1 throws.
void checkExactAmount(const std::optional<Money> &amount) {
    if (amount && (amount->minorUnits() < 0 || amount->minorUnits() > kMaxExactInteger)) {
        fail(QStringLiteral("Montant hors précision exacte."));
    }
}

// Takes the shop's identity from the directory when it has the shop, and builds one from the row's
// own connection and logo fields otherwise.
CatalogShop decodeShop(const Json &row, const QString &businessProfileId, const ShopStoreDirectory &directory) {
    objectOrTypeFailure(row);
    const QString source = Codec::text(Codec::field(row, "source"));
    const QString sourceStoreId = shopUuid(Codec::text(Codec::field(row, "source_store_id")));
    std::optional<QString> brand = Codec::optionalText(Codec::field(row, "business_profile_id"));
    // A row without a brand is accepted, but a brand other than the requested one fails the whole
    // listing, not just this row.
    if (brand && *brand != businessProfileId) {
        fail(QStringLiteral("Profil de boutique hors périmètre."));
    }
    const QString name = Codec::text(Codec::field(row, "name"));
    std::optional<QString> ledgraStoreId;
    if (const Json &bound = Codec::field(row, "ledgra_store_id"); !bound.is_null()) {
        ledgraStoreId = shopUuid(Codec::text(bound));
    }

    // Must have the form of the directory's keys: source "vantro" with store id X is looked up as
    // "vantro:X".
    const QString key = source + QLatin1Char(':') + sourceStoreId;
    // A hit returns before the connection and logo fields are read, so a bad value in those fields
    // matters only on the fallback path.
    if (const ShopStoreIdentity *known = directory.find(key)) {
        return CatalogShop(source, sourceStoreId, name, std::move(brand), std::move(ledgraStoreId), *known);
    }
    const Json &connection = Codec::field(row, "connection_id");
    // The fallback identity uses the connection id when there is one and the source store id
    // otherwise. The CatalogShop keeps sourceStoreId in both cases.
    const QString storeId = connection.is_null() ? sourceStoreId : shopUuid(Codec::text(connection));
    std::optional<QString> logo = ShopStoreCatalogRepository::publicLogoUrl(Codec::field(row, "logo_url"));
    std::optional<QString> logoVersion = Codec::optionalText(Codec::field(row, "logo_version"));
    // Neither result is used: the two calls leave only the codec's own checks on these fields, and
    // the values do not enter the shop.
    Codec::optionalText(Codec::field(row, "logo_mime_type"));
    Codec::optionalBoolean(Codec::field(row, "logo_animated"));
    return CatalogShop(source, sourceStoreId, name, std::move(brand), std::move(ledgraStoreId),
                       ShopStoreIdentity(source, storeId, std::move(logo), std::move(logoVersion)));
}

} // namespace

// The decoder must hold a function: calling an empty std::function throws std::bad_function_call
// on the first decoded row.
SupabaseCatalogShopRepository::SupabaseCatalogShopRepository(LedgraRemoteTransport &transport,
                                                             CatalogRowDecoder decoder)
    : m_transport(transport), m_decode(std::move(decoder)) {}

QCoro::Task<std::vector<CatalogShop>> SupabaseCatalogShopRepository::listShops(WorkspaceId workspaceId,
                                                                               BusinessProfileId businessProfileId) {
    LedgraRemoteTransport &transport = m_transport;
    const QString workspace = shopUuid(workspaceId.value());
    const QString brand = shopUuid(businessProfileId.value());
    Json parameters{{"p_workspace_id", workspace.toStdString()}, {"p_business_profile_id", brand.toStdString()}};
    QCoro::Task<Json> call =
        transport.rpc(RemoteFunction{kLedgra, QStringLiteral("list_catalog_shops_v1")}, std::move(parameters));
    const Json reply = co_await std::move(call);

    objectOrTypeFailure(reply);
    // Tested before the directory read, so a reply for another workspace causes no further remote
    // call.
    if (!Codec::isText(Codec::field(reply, "workspace_id"), workspace) ||
        !Codec::isTrue(Codec::field(reply, "no_send"))) {
        fail(QStringLiteral("Boutiques hors périmètre."));
    }

    // Assigned only once the read has succeeded. After a failure it keeps its initial state, and
    // decodeShop falls back to the fields of each row.
    ShopStoreDirectory directory;
    try {
        ShopStoreCatalogRepository stores(transport);
        QCoro::Task<ShopStoreDirectory> reading = stores.readWorkspace(WorkspaceId(workspace));
        directory = co_await std::move(reading);
    } catch (...) {
        // Logos and catalog statuses are then missing; the shops stand.
    }

    const Json &rows = Codec::field(reply, "shops");
    if (!rows.is_array()) {
        typeFailure();
    }
    std::vector<CatalogShop> shops;
    shops.reserve(rows.size());
    QSet<QString> seen;
    for (const Json &row : rows) {
        CatalogShop shop = decodeShop(row, brand, directory);
        // A repeated key fails the listing instead of letting the later row win, so the returned
        // shops have distinct keys.
        if (seen.contains(shop.key())) {
            fail(QStringLiteral("Boutique dupliquée."));
        }
        seen.insert(shop.key());
        shops.push_back(std::move(shop));
    }
    co_return shops;
}

QCoro::Task<RepositoryPage<CatalogRecord>>
SupabaseCatalogShopRepository::listItems(std::optional<CatalogItemId> after, BusinessProfileId businessProfileId,
                                         CatalogShop shop, WorkspaceId workspaceId, QString query) {
    LedgraRemoteTransport &transport = m_transport;
    // A copy in the coroutine frame, because rows are decoded after the remote call, when the
    // repository itself may no longer be there.
    const CatalogRowDecoder decode = m_decode;
    // Measured before trimming, so surrounding spaces count toward the limit although the text
    // sent has none.
    if (query.size() > CatalogAdministrationRepository::kMaxQueryLength) {
        fail(QStringLiteral("Recherche trop longue."));
    }
    const QString workspace = shopUuid(workspaceId.value());
    const QString brand = shopUuid(businessProfileId.value());
    const QString storeId = shopUuid(shop.sourceStoreId());
    // Null asks for the first page. The same value goes out as p_after_id and later to keysetPage,
    // so the page is judged against the cursor that was really sent.
    std::optional<QString> floor;
    if (after) {
        floor = shopUuid(after->value());
    }
    Json parameters{{"p_workspace_id", workspace.toStdString()},
                    {"p_business_profile_id", brand.toStdString()},
                    {"p_source", shop.source().toStdString()},
                    {"p_source_store_id", storeId.toStdString()},
                    {"p_query", query.trimmed().toStdString()},
                    {"p_after_id", textOrNull(floor)},
                    {"p_limit", kPageSize}};
    QCoro::Task<Json> call =
        transport.rpc(RemoteFunction{kLedgra, QStringLiteral("list_catalog_admin_by_shop_v1")}, std::move(parameters));
    const Json reply = co_await std::move(call);

    objectOrTypeFailure(reply);
    // can_manage is required too: a reply without management rights is refused here and does not
    // become a read-only page.
    if (!Codec::isText(Codec::field(reply, "workspace_id"), workspace) ||
        !Codec::isText(Codec::field(reply, "business_profile_id"), brand) ||
        !Codec::isText(Codec::field(reply, "source"), shop.source()) ||
        !Codec::isText(Codec::field(reply, "source_store_id"), storeId) ||
        !Codec::isTrue(Codec::field(reply, "can_manage")) || !Codec::isTrue(Codec::field(reply, "no_send"))) {
        fail(QStringLiteral("Catalogue boutique hors périmètre."));
    }
    const Json &items = Codec::field(reply, "items");
    if (!items.is_array()) {
        typeFailure();
    }
    // Unlike the flags above, this one does not refuse the page: a value other than true reaches
    // the decoder as false.
    const bool canViewCosts = Codec::isTrue(Codec::field(reply, "can_view_costs"));
    const WorkspaceId scopeWorkspace(workspace);
    const BusinessProfileId scopeBrand(brand);
    std::vector<CatalogRecord> records;
    // Bounded by the largest count accepted below, so an oversized reply does not reserve room for
    // all its rows.
    records.reserve(std::min(items.size(), std::size_t(kPageSize) + 1));
    for (const Json &item : items) {
        records.push_back(decode(item, scopeWorkspace, scopeBrand, canViewCosts));
    }
    // One row more than p_limit is allowed: if kPageSize were 50, 51 rows would pass and 52 throw.
    // Decoding comes first, so a bad row is reported before the excess.
    if (records.size() > std::size_t(kPageSize) + 1) {
        fail(QStringLiteral("Page trop grande."));
    }
    const RepositoryPage<CatalogRecord> page =
        Codec::keysetPage(std::move(records), floor, kPageSize, QStringLiteral("Ordre catalogue invalide."));
    // A shop's catalog always carries its sources, whatever the administration's setting.
    CatalogPublicSourcesReader reader(transport);
    // No catch surrounds this read, in contrast to the directory read of listShops: when it
    // throws, the page fails with it.
    QCoro::Task<std::vector<CatalogRecord>> enriching = reader.enrich(page.items(), scopeWorkspace, scopeBrand);
    std::vector<CatalogRecord> enriched = co_await std::move(enriching);
    // Only the records are replaced. The cursor and hasMore were settled before the enrichment, so
    // paging does not depend on what the reader returns.
    co_return RepositoryPage<CatalogRecord>(std::move(enriched), page.hasMore(), page.nextCursor());
}

QCoro::Task<CatalogRecord> SupabaseCatalogShopRepository::saveInShop(CatalogItem item, CatalogShop shop,
                                                                     std::optional<qint64> expectedRevision,
                                                                     bool updatePurchasePrice, bool updateSourceUrl) {
    LedgraRemoteTransport &transport = m_transport;
    const CatalogRowDecoder decode = m_decode;
    // Both amounts are checked before anything is sent, the purchase price even when
    // updatePurchasePrice is false.
    checkExactAmount(item.salePrice());
    checkExactAmount(item.purchasePrice());
    const QString workspace = shopUuid(item.workspaceId().value());
    const QString brand = shopUuid(item.businessProfileId().value());
    const QString storeId = shopUuid(shop.sourceStoreId());
    const QString itemId = shopUuid(item.id().value());

    // Amounts travel as decimal texts, 1250 as "1250". A null purchase price or source URL has two
    // readings, told apart by its update flag: true means the item has none, false means the value
    // was left out whatever the item holds.
    Json fields{{"id", itemId.toStdString()},
                {"name", item.name().toStdString()},
                {"kind", catalogItemKindWireName(item.kind()).toStdString()},
                {"sku", textOrNull(item.sku())},
                {"currency_code", item.salePrice().currency().code().toStdString()},
                {"sale_price_minor", std::to_string(item.salePrice().minorUnits())},
                {"purchase_price_minor", updatePurchasePrice && item.purchasePrice()
                                             ? Json(std::to_string(item.purchasePrice()->minorUnits()))
                                             : Json(nullptr)},
                {"update_purchase_price", updatePurchasePrice},
                {"source_url", updateSourceUrl ? textOrNull(item.sourceUrl()) : Json(nullptr)},
                {"update_source_url", updateSourceUrl},
                {"category_id", textOrNull(item.categoryId())},
                {"track_stock", item.trackStock()},
                {"is_active", item.isActive()}};
    // The expected revision is sent as decimal text and is null when the caller has none, so
    // revision 0 goes out as "0" and is not mistaken for a missing one.
    Json parameters{{"p_workspace_id", workspace.toStdString()},
                    {"p_business_profile_id", brand.toStdString()},
                    {"p_source", shop.source().toStdString()},
                    {"p_source_store_id", storeId.toStdString()},
                    {"p_expected_revision", expectedRevision ? Json(std::to_string(*expectedRevision)) : Json(nullptr)},
                    {"p_item", std::move(fields)}};
    QCoro::Task<Json> call =
        transport.rpc(RemoteFunction{kLedgra, QStringLiteral("save_catalog_item_in_shop_v1")}, std::move(parameters));
    const Json reply = co_await std::move(call);

    objectOrTypeFailure(reply);
    // Only the shop and no_send are compared here; the workspace and brand are handed to the
    // decoder as the scope of the row.
    if (!Codec::isTrue(Codec::field(reply, "no_send")) ||
        !Codec::isText(Codec::field(reply, "source"), shop.source()) ||
        !Codec::isText(Codec::field(reply, "source_store_id"), storeId)) {
        fail(QStringLiteral("Rattachement boutique non confirmé."));
    }
    CatalogRecord saved = decode(Codec::field(reply, "item"), WorkspaceId(workspace), BusinessProfileId(brand),
                                 Codec::isTrue(Codec::field(reply, "can_view_costs")));
    // The reply must describe the item that was sent. A throw at this point follows the completed
    // remote call, so it does not prove that nothing was stored.
    if (saved.item().id().value() != itemId) {
        fail(QStringLiteral("Identité catalogue invalide."));
    }
    co_return saved;
}

} // namespace ledgra
