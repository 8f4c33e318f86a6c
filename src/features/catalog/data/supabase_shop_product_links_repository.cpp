/*
 * Lists the articles of one brand page by page as candidates for a shop link, and saves such a
 * link, both through remote functions. candidates() owns the list, the set of ids already seen and
 * the cursor, and hands them to decodeCandidatePage() for each reply until a page says no more
 * follow. Replies are held against the target that was asked for, and a mismatch throws
 * FormatException, so a bad page costs the whole list rather than shortening it. The object itself
 * holds only the transport and an optional catalog repository, so nothing is remembered from one
 * call to the next.
 */
#include "features/catalog/data/supabase_shop_product_links_repository.h"

#include "core/domain/ledgra_errors.h"
#include "features/catalog/data/catalog_administration_codec.h"
#include "features/catalog/data/shop_product_link_codec.h"
#include "features/catalog/data/supabase_shop_mapping_configuration_repository.h"

#include <QSet>

namespace ledgra {

namespace {

using Codec = ShopProductLinkCodec;

const QString kLedgra = QStringLiteral("ledgra");

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

const Json &field(const Json &object, std::string_view key) {
    return CatalogAdministrationCodec::field(object, key);
}

bool isText(const Json &value, const QString &expected) {
    return CatalogAdministrationCodec::isText(value, expected);
}

} // namespace

// Appends while it checks, so a refusal at the third row leaves the first two in `found`. The
// caller must drop all three accumulators when this throws, as candidates() does by letting the
// exception end the coroutine.
bool SupabaseShopProductLinksRepository::decodeCandidatePage(const Json &reply, const InvoiceDraftTarget &target,
                                                             std::vector<ShopProductCatalogCandidate> &found,
                                                             QSet<QString> &seen, std::optional<QString> &previous) {
    Codec::object(reply);
    const Json &items = field(reply, "items");
    const Json &hasMore = field(reply, "has_more");
    // The size limit is the same number that candidates() sends as p_limit, so a longer page means
    // the backend ignored the request.
    if (!items.is_array() || items.size() > std::size_t(ShopProductLinksRepository::kCandidatePageSize) ||
        !hasMore.is_boolean()) {
        fail(QStringLiteral("Catalogue indisponible."));
    }
    for (const Json &row : items) {
        Codec::object(row);
        const QString id = Codec::uuid(field(row, "id"));
        // Ids must rise strictly across page borders too, because the last one becomes the cursor
        // of the next request. The count is tested before the insert: the row that brings `seen`
        // up to kMaxCandidates is still accepted, and the one after it is refused.
        if (!isText(field(row, "workspace_id"), target.workspaceId().value()) ||
            !isText(field(row, "business_profile_id"), target.businessProfileId().value()) ||
            !CatalogAdministrationCodec::isTrue(field(row, "is_active")) || seen.contains(id) ||
            seen.size() >= ShopProductLinksRepository::kMaxCandidates || (previous && !(*previous < id))) {
            fail(QStringLiteral("Catalogue hors périmètre ou dupliqué."));
        }
        seen.insert(id);
        QString currency = Codec::currency(field(row, "currency_code"));
        QString name = Codec::text(field(row, "name"));
        const qint64 salePrice = Codec::integer(field(row, "sale_price_minor"));
        std::optional<QString> sku;
        // A null SKU stays nullopt and so remains distinct from a text.
        if (const Json &value = field(row, "sku"); !value.is_null()) {
            sku = Codec::textOrEmpty(value);
        }
        found.emplace_back(id, std::move(name), std::move(currency), std::move(sku), salePrice);
        previous = id;
    }
    // Without a row `previous` would not move, and the caller would request the same page again
    // without end.
    if (hasMore.get<bool>() && items.empty()) {
        fail(QStringLiteral("Catalogue sans curseur."));
    }
    return hasMore.get<bool>();
}

SupabaseShopProductLinksRepository::SupabaseShopProductLinksRepository(
    LedgraRemoteTransport &transport, std::shared_ptr<CatalogAdministrationRepository> catalog)
    : m_transport(transport), m_catalog(std::move(catalog)) {}

std::shared_ptr<CatalogAdministrationRepository> SupabaseShopProductLinksRepository::catalogAdministration() const {
    if (!m_catalog) {
        throw StateException(QStringLiteral("Création catalogue non configurée."));
    }
    return m_catalog;
}

// Each call builds a new object on the same transport, which must outlive the returned pointer.
std::shared_ptr<ShopMappingConfigurationRepository> SupabaseShopProductLinksRepository::configuration() const {
    return std::make_shared<SupabaseShopMappingConfigurationRepository>(m_transport);
}

QCoro::Task<std::vector<ShopProductCatalogCandidate>>
SupabaseShopProductLinksRepository::candidates(QString currencyCode, InvoiceDraftTarget target) {
    // Copies the reference into the coroutine frame, so nothing after a suspension reads `this`.
    // The transport still has to live until the task ends.
    LedgraRemoteTransport &transport = m_transport;
    // Called for its check alone, ahead of the first request: the result is dropped and the page
    // requests do not carry the currency.
    Codec::currency(Json(currencyCode.toStdString()));
    std::vector<ShopProductCatalogCandidate> found;
    QSet<QString> seen;
    std::optional<QString> previous;
    // Bounded: every page with rows brings new ids, at most 2000 of them, and an empty page ends the read.
    for (;;) {
        // The first request sends a null cursor; later ones send the last id of the page before.
        Json parameters{{"p_workspace_id", target.workspaceId().value().toStdString()},
                        {"p_business_profile_id", target.businessProfileId().value().toStdString()},
                        {"p_after_id", previous ? Json(previous->toStdString()) : Json(nullptr)},
                        {"p_limit", kCandidatePageSize}};
        QCoro::Task<Json> call =
            transport.rpc(RemoteFunction{kLedgra, QStringLiteral("list_invoice_catalog_v1")}, std::move(parameters));
        const Json reply = co_await std::move(call);
        if (!decodeCandidatePage(reply, target, found, seen, previous)) {
            co_return found;
        }
    }
}

// The arguments are taken by value because the coroutine may still need them after the caller's
// own objects are gone. An exception thrown after the await does not mean that nothing was stored,
// since the remote call has been made by then.
QCoro::Task<void> SupabaseShopProductLinksRepository::save(QString catalogItemId, ShopProductLink link,
                                                           InvoiceDraftTarget target, bool isActive) {
    LedgraRemoteTransport &transport = m_transport;
    const QString articleId = Codec::uuid(Json(catalogItemId.toStdString()));
    const QString workspace = target.workspaceId().value();
    const QString brand = target.businessProfileId().value();
    const QString store = target.storeId().value();
    // The target's three ids scope the call; the link's own parameters follow.
    Json parameters{{"p_workspace_id", workspace.toStdString()},
                    {"p_business_profile_id", brand.toStdString()},
                    {"p_store_id", store.toStdString()}};
    // The revision travels as decimal text, 7 as "7", which keeps all 64 bits even for a reader
    // that holds JSON numbers as doubles. A link without a revision sends null.
    parameters.update(
        Json{{"p_source", link.source().toStdString()},
             {"p_source_store_id", link.sourceStoreId().toStdString()},
             {"p_external_product_id", link.externalProductId().toStdString()},
             {"p_external_variant_id", link.externalVariantId().toStdString()},
             {"p_currency_code", link.currencyCode().toStdString()},
             {"p_catalog_item_id", articleId.toStdString()},
             {"p_expected_revision", link.linkRevision() ? Json(std::to_string(*link.linkRevision())) : Json(nullptr)},
             {"p_is_active", isActive}});
    QCoro::Task<Json> call =
        transport.rpc(RemoteFunction{kLedgra, QStringLiteral("save_shop_product_link_v2")}, std::move(parameters));
    const Json reply = co_await std::move(call);

    Codec::object(reply);
    const Json &version = field(reply, "version");
    // The integer test must precede get(), which would throw the JSON library's own exception on a
    // text instead of the FormatException used here. A version written as 1.0 is a float and is
    // refused.
    if (!isText(field(reply, "workspace_id"), workspace) || !isText(field(reply, "business_profile_id"), brand) ||
        !isText(field(reply, "store_id"), store) || !version.is_number_integer() || version.get<qint64>() != 1 ||
        !CatalogAdministrationCodec::isTrue(field(reply, "no_send"))) {
        fail(QStringLiteral("Correspondance hors de la destination."));
    }
    const QString expectedStatus = isActive ? QStringLiteral("linked") : QStringLiteral("inactive");
    // was_replayed only has to be a boolean: a replayed save counts as confirmed just like a new
    // one, provided the article and the status match what was sent.
    if (!isText(field(reply, "selected_catalog_item_id"), articleId) || !field(reply, "was_replayed").is_boolean() ||
        !isText(field(reply, "mapping_status"), expectedStatus)) {
        fail(QStringLiteral("Correspondance non confirmée."));
    }
    // The new revision is checked but not handed back, as the task carries no value.
    Codec::integer(field(reply, "link_revision"), true);
}

} // namespace ledgra
