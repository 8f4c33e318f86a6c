/*
 * Lists and saves catalog articles through remote functions, and passes category, currency, shop,
 * link, stock and offer work to other repositories built on the same transport. list checks its
 * arguments, decodes the rows, cuts them into a keyset page and, if asked, enriches that page.
 * save checks the article locally, asks canViewPrivateFinancials what the caller may touch, and
 * only then writes; the answer also limits which costs are decoded from the reply. Refusals found
 * here are thrown as FormatException.
 */
#include "features/catalog/data/supabase_catalog_administration_repository.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "features/catalog/data/catalog_administration_codec.h"
#include "features/catalog/data/catalog_public_sources_reader.h"
#include "features/catalog/data/supabase_catalog_categories_repository.h"
#include "features/catalog/data/supabase_catalog_creation_currency_repository.h"
#include "features/catalog/data/supabase_catalog_label_stock_repository.h"
#include "features/catalog/data/supabase_catalog_shop_repository.h"
#include "features/catalog/data/supabase_shop_product_links_repository.h"
#include "features/physical_offers/data/supabase_physical_offer_repository.h"

namespace ledgra {

namespace {

using Codec = CatalogAdministrationCodec;

const QString kLedgra = QStringLiteral("ledgra");

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

// None becomes JSON null, whereas an empty text is sent as an empty text.
Json textOrNull(const std::optional<QString> &text) {
    return text ? Json(text->toStdString()) : Json(nullptr);
}

// A missing amount and zero both pass; a negative amount or one above kMaxExactInteger is refused
// before anything is sent.
void checkExactAmount(const std::optional<Money> &amount) {
    if (amount && (amount->minorUnits() < 0 || amount->minorUnits() > kMaxExactInteger)) {
        fail(QStringLiteral("Montant hors précision exacte"));
    }
}

} // namespace

SupabaseCatalogAdministrationRepository::SupabaseCatalogAdministrationRepository(LedgraRemoteTransport &transport,
                                                                                 bool enrichWithPublicSources)
    : m_transport(transport), m_enrich(enrichWithPublicSources) {}

QCoro::Task<RepositoryPage<CatalogRecord>>
SupabaseCatalogAdministrationRepository::list(std::optional<CatalogItemId> after, BusinessProfileId businessProfileId,
                                              WorkspaceId workspaceId, QString query) {
    // Both members are copied to locals before the first suspension; the rest of the coroutine no
    // longer reads this object.
    LedgraRemoteTransport &transport = m_transport;
    const bool enrich = m_enrich;
    // The results are dropped: these calls act only as checks, and the ids are sent as the caller
    // wrote them.
    Codec::uuid(workspaceId.value());
    Codec::uuid(businessProfileId.value());
    // Stays none on the first page; otherwise it holds the cursor in the form returned by the
    // codec, for keysetPage to work from.
    std::optional<QString> floor;
    if (after) {
        floor = Codec::uuid(after->value());
    }
    // The length is measured before trimming, so surrounding blanks count towards the limit even
    // though they are not sent.
    if (query.size() > kMaxQueryLength) {
        fail(QStringLiteral("Recherche trop longue"));
    }
    Json parameters{{"p_workspace_id", workspaceId.value().toStdString()},
                    {"p_business_profile_id", businessProfileId.value().toStdString()},
                    {"p_query", query.trimmed().toStdString()},
                    {"p_after_id", after ? Json(after->value().toStdString()) : Json(nullptr)},
                    {"p_limit", kPageSize}};
    QCoro::Task<Json> call =
        transport.rpc(RemoteFunction{kLedgra, QStringLiteral("list_catalog_admin_v1")}, std::move(parameters));
    const Json reply = co_await std::move(call);

    Codec::object(reply);
    const Json &items = Codec::field(reply, "items");
    if (!Codec::isTrue(Codec::field(reply, "can_manage")) || !items.is_array()) {
        fail(QStringLiteral("Réponse catalogue invalide"));
    }
    // One row beyond kPageSize is tolerated here, because keysetPage receives the rows together
    // with the page size and does the cutting.
    if (items.size() > std::size_t(kPageSize) + 1) {
        fail(QStringLiteral("Page trop grande"));
    }
    // Unlike can_manage, a value other than true is no error here: the rows are then decoded
    // without the right to see costs.
    const bool canViewCosts = Codec::isTrue(Codec::field(reply, "can_view_costs"));
    std::vector<CatalogRecord> records;
    records.reserve(items.size());
    for (const Json &item : items) {
        records.push_back(Codec::decode(item, workspaceId, businessProfileId, canViewCosts));
    }
    RepositoryPage<CatalogRecord> page =
        Codec::keysetPage(std::move(records), floor, kPageSize, QStringLiteral("Ordre catalogue invalide"));
    if (!enrich) {
        co_return page;
    }
    // Enrichment runs on the page already cut, so a row outside it costs no lookup. The result
    // takes hasMore and the cursor from that page, which keeps the paging independent of what the
    // reader returns.
    CatalogPublicSourcesReader reader(transport);
    QCoro::Task<std::vector<CatalogRecord>> enriching = reader.enrich(page.items(), workspaceId, businessProfileId);
    std::vector<CatalogRecord> enriched = co_await std::move(enriching);
    co_return RepositoryPage<CatalogRecord>(std::move(enriched), page.hasMore(), page.nextCursor());
}

QCoro::Task<CatalogRecord> SupabaseCatalogAdministrationRepository::save(CatalogItem item,
                                                                         std::optional<qint64> expectedRevision,
                                                                         bool updatePurchasePrice,
                                                                         bool updateSourceUrl) {
    LedgraRemoteTransport &transport = m_transport;
    // The ids are rebuilt from the codec's form, since the reply is decoded against them and its
    // id is compared with itemId at the end.
    const QString itemId = Codec::uuid(item.id().value());
    const WorkspaceId workspaceId(Codec::uuid(item.workspaceId().value()));
    const BusinessProfileId businessProfileId(Codec::uuid(item.businessProfileId().value()));
    // No revision is allowed and travels as null; a given one must be at least 1.
    if (expectedRevision && *expectedRevision < 1) {
        fail(QStringLiteral("Révision invalide"));
    }
    checkExactAmount(item.salePrice());
    checkExactAmount(item.purchasePrice());

    // Asked before the write is built, so a failure here leaves the article untouched.
    const bool canViewPrivate = co_await canViewPrivateFinancials(workspaceId);
    // The item's own private values count, not just the flags: with both flags false, an article
    // that carries a purchase price of 500 is still refused. An empty source address is let
    // through, as it reveals and changes nothing.
    if (!canViewPrivate && (updatePurchasePrice || updateSourceUrl || item.purchasePrice() ||
                            (item.sourceUrl() && !item.sourceUrl()->isEmpty()))) {
        fail(QStringLiteral("Modification des informations privées réservée au propriétaire."));
    }

    std::optional<QString> categoryId;
    if (item.categoryId()) {
        categoryId = Codec::uuid(*item.categoryId());
    }
    // Revisions and amounts travel as decimal texts, so 1250 minor units are sent as "1250" and do
    // not depend on the precision of a JSON number. The two update flags give null its meaning:
    // with p_update_purchase_price true it is the new, absent price; with false it only says that
    // no price is being submitted, even if the item holds one.
    Json parameters{{"p_workspace_id", workspaceId.value().toStdString()},
                    {"p_business_profile_id", businessProfileId.value().toStdString()},
                    {"p_item_id", itemId.toStdString()},
                    {"p_expected_revision", expectedRevision ? Json(std::to_string(*expectedRevision)) : Json(nullptr)},
                    {"p_name", item.name().toStdString()},
                    {"p_kind", catalogItemKindWireName(item.kind()).toStdString()},
                    {"p_currency_code", item.salePrice().currency().code().toStdString()},
                    {"p_sale_price_minor", std::to_string(item.salePrice().minorUnits())},
                    {"p_purchase_price_minor", updatePurchasePrice && item.purchasePrice()
                                                   ? Json(std::to_string(item.purchasePrice()->minorUnits()))
                                                   : Json(nullptr)},
                    {"p_update_purchase_price", updatePurchasePrice},
                    {"p_sku", textOrNull(item.sku())},
                    {"p_source_url", updateSourceUrl ? textOrNull(item.sourceUrl()) : Json(nullptr)},
                    {"p_update_source_url", updateSourceUrl},
                    {"p_category_id", textOrNull(categoryId)},
                    {"p_track_stock", item.trackStock()},
                    {"p_is_active", item.isActive()}};
    QCoro::Task<Json> call =
        transport.rpc(RemoteFunction{kLedgra, QStringLiteral("save_catalog_item_v3")}, std::move(parameters));
    const Json reply = co_await std::move(call);

    // Both sides must agree: the reply can withdraw the right to see costs but cannot grant it
    // against the earlier answer.
    const bool canViewCosts = canViewPrivate && Codec::isTrue(Codec::field(reply, "can_view_costs"));
    CatalogRecord saved = Codec::decode(reply, workspaceId, businessProfileId, canViewCosts);
    // The remote function has already answered at this point, so this refusal does not mean that
    // nothing was saved.
    if (saved.item().id().value() != itemId) {
        fail(QStringLiteral("Identité catalogue invalide"));
    }
    co_return saved;
}

// Kept apart from save so that callers can ask for the right alone. A reply that is not a boolean
// throws instead of counting as a refusal, so an unusable answer is not mistaken for a missing
// right.
QCoro::Task<bool> SupabaseCatalogAdministrationRepository::canViewPrivateFinancials(WorkspaceId workspaceId) {
    const QString id = LedgraRemoteValueCodec::uuid(workspaceId.value(), QStringLiteral("workspace"));
    Json parameters = Json::object();
    parameters["p_workspace_id"] = id.toStdString();
    const RemoteFunction function{QStringLiteral("ledgra"), QStringLiteral("owner_financial_access_v1")};
    const Json reply = co_await m_transport.rpc(function, std::move(parameters));
    if (!reply.is_boolean()) {
        throw FormatException(QStringLiteral("Droit financier indisponible."));
    }
    co_return reply.get<bool>();
}

QCoro::Task<std::optional<QString>>
SupabaseCatalogAdministrationRepository::catalogCreationCurrency(WorkspaceId workspaceId) {
    // Held in the coroutine frame until the awaited read ends. Returning the inner task from a
    // plain function would destroy this object while the call is still pending.
    SupabaseCatalogCreationCurrencyRepository currencies(m_transport);
    QCoro::Task<std::optional<QString>> reading = currencies.catalogCreationCurrency(std::move(workspaceId));
    co_return co_await std::move(reading);
}

QCoro::Task<std::vector<CatalogCategory>>
SupabaseCatalogAdministrationRepository::listCategories(WorkspaceId workspaceId) {
    SupabaseCatalogCategoriesRepository categories(m_transport);
    QCoro::Task<std::vector<CatalogCategory>> reading = categories.listCategories(std::move(workspaceId));
    co_return co_await std::move(reading);
}

QCoro::Task<CatalogCategory>
SupabaseCatalogAdministrationRepository::saveCategory(std::optional<qint64> expectedRevision, QString categoryId,
                                                      bool isActive, QString name, WorkspaceId workspaceId) {
    // As above, the local repository must stay in the frame for the whole save; the by-value
    // arguments are moved on, as they are not used again here.
    SupabaseCatalogCategoriesRepository categories(m_transport);
    QCoro::Task<CatalogCategory> saving = categories.saveCategory(expectedRevision, std::move(categoryId), isActive,
                                                                  std::move(name), std::move(workspaceId));
    co_return co_await std::move(saving);
}

QCoro::Task<void> SupabaseCatalogAdministrationRepository::assignCategory(BusinessProfileId businessProfileId,
                                                                          std::optional<QString> categoryId,
                                                                          std::vector<CatalogRecord> records,
                                                                          WorkspaceId workspaceId) {
    SupabaseCatalogCategoriesRepository categories(m_transport);
    QCoro::Task<void> assigning = categories.assignCategory(std::move(businessProfileId), std::move(categoryId),
                                                            std::move(records), std::move(workspaceId));
    // Awaited rather than left running, so a refused assignment reaches the caller as an
    // exception.
    co_await std::move(assigning);
}

std::shared_ptr<CatalogShopRepository> SupabaseCatalogAdministrationRepository::catalogShops() {
    // Shop rows go through the same decoder as list and save, so a change to the decoder affects
    // these three paths together.
    return std::make_shared<SupabaseCatalogShopRepository>(m_transport, &CatalogAdministrationCodec::decode);
}

std::shared_ptr<ShopProductLinksRepository> SupabaseCatalogAdministrationRepository::shopProductLinks() {
    // shared_from_this throws std::bad_weak_ptr when no shared_ptr owns this object, so an
    // instance on the stack cannot serve this call.
    return std::make_shared<SupabaseShopProductLinksRepository>(m_transport, shared_from_this());
}

std::shared_ptr<CatalogStockStateRepository> SupabaseCatalogAdministrationRepository::catalogStock() {
    // Receives the transport alone, so unlike the links repository it does not prolong the life of
    // this object.
    return std::make_shared<SupabaseCatalogLabelStockRepository>(m_transport);
}

std::shared_ptr<PhysicalOfferReviewRepository> SupabaseCatalogAdministrationRepository::physicalOffers() {
    return std::make_shared<SupabasePhysicalOfferRepository>(m_transport);
}

} // namespace ledgra
