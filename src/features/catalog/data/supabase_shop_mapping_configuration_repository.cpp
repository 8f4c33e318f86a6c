/*
 * Lists the shop sources of an invoice draft target, pages through the product links of one
 * source, and reads or saves its address rules. Each operation builds its parameters with
 * scopedParameters, awaits its remote function and passes the reply through checkScope before any
 * content is decoded. Listing adds a directory read whose failure is tolerated. Saving succeeds
 * only when the reply repeats the rules that were sent.
 */
#include "features/catalog/data/supabase_shop_mapping_configuration_repository.h"

#include "core/domain/ledgra_errors.h"
#include "features/catalog/data/catalog_administration_codec.h"
#include "features/catalog/data/shop_product_link_codec.h"
#include "features/catalog/data/shop_store_catalog_repository.h"

#include <QRegularExpression>
#include <QSet>

namespace ledgra {

namespace {

using Codec = ShopProductLinkCodec;
using Catalog = CatalogAdministrationCodec;

const QString kLedgra = QStringLiteral("ledgra");

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

// Accepts exactly 64 lower-case hexadecimal digits. The \z anchor also refuses a trailing newline,
// which $ would let through.
bool isPagingKey(const QString &key) {
    static const QRegularExpression pattern(QStringLiteral("\\A[a-f0-9]{64}\\z"));
    return pattern.match(key).hasMatch();
}

Json sourceParameters(const ShopMappingSource &source) {
    return Json{{"p_source", source.source().toStdString()},
                {"p_source_store_id", source.sourceStoreId().toStdString()}};
}

// Created as an object on purpose: without rules the result is {}, whereas a default Json would be
// null.
Json rulesJson(const ShopAddressRules &rules) {
    Json object = Json::object();
    for (auto it = rules.constBegin(); it != rules.constEnd(); ++it) {
        object[it.key().toStdString()] = it.value().toStdString();
    }
    return object;
}

} // namespace

// Merges own over the target's scope. On a shared key own wins, so it must not contain the three
// scope keys, and it must be a JSON object or update throws.
Json SupabaseShopMappingConfigurationRepository::scopedParameters(const InvoiceDraftTarget &target, const Json &own) {
    Json parameters{{"p_workspace_id", target.workspaceId().value().toStdString()},
                    {"p_business_profile_id", target.businessProfileId().value().toStdString()},
                    {"p_store_id", target.storeId().value().toStdString()}};
    parameters.update(own);
    return parameters;
}

// Returns the reply it was given, so the result is valid only as long as that reply. The decoders
// call it first, before they read any other field.
const Json &SupabaseShopMappingConfigurationRepository::checkScope(const Json &reply,
                                                                   const InvoiceDraftTarget &target) {
    Codec::object(reply);
    const Json &version = Catalog::field(reply, "version");
    // The type test comes first, so get never runs on a text or a fraction: 1 passes, while 2, 1.0
    // and "1" throw.
    if (!version.is_number_integer() || version.get<qint64>() != 1 ||
        !Catalog::isTrue(Catalog::field(reply, "no_send")) ||
        !Catalog::isText(Catalog::field(reply, "workspace_id"), target.workspaceId().value()) ||
        !Catalog::isText(Catalog::field(reply, "business_profile_id"), target.businessProfileId().value()) ||
        !Catalog::isText(Catalog::field(reply, "store_id"), target.storeId().value())) {
        fail(QStringLiteral("Correspondances hors périmètre."));
    }
    return reply;
}

// Follows checkScope in both decoders that use it, so the reply is already known to be for the
// right target when the shop is compared.
void SupabaseShopMappingConfigurationRepository::checkSource(const Json &reply, const ShopMappingSource &source) {
    if (!Catalog::isText(Catalog::field(reply, "source"), source.source()) ||
        !Catalog::isText(Catalog::field(reply, "source_store_id"), source.sourceStoreId())) {
        fail(QStringLiteral("Boutique différente."));
    }
}

// The result points into the reply, which must outlive it; sources keeps the reply in its
// coroutine frame until the rows are decoded.
const Json &SupabaseShopMappingConfigurationRepository::sourceRows(const Json &reply,
                                                                   const InvoiceDraftTarget &target) {
    checkScope(reply, target);
    const Json &items = Catalog::field(reply, "items");
    // An empty array is valid and gives an empty list. Above kMaxSources the reply is refused, not
    // cut short.
    if (!items.is_array() || items.size() > std::size_t(kMaxSources)) {
        fail(QStringLiteral("Sources indisponibles."));
    }
    return items;
}

// The last argument of each source tells whether a directory was available. Without one, identity
// is empty and the flag false; with one that lacks the shop, identity is empty but the flag true,
// so the two cases stay distinct.
std::vector<ShopMappingSource>
SupabaseShopMappingConfigurationRepository::decodeSources(const Json &rows,
                                                          const std::optional<ShopStoreDirectory> &directory) {
    std::vector<ShopMappingSource> sources;
    QSet<QString> keys;
    for (const Json &value : rows) {
        const Json &row = Codec::object(value);
        QString source = Codec::text(Catalog::field(row, "source"));
        // Lower-cased here: the directory is keyed by lower-case ids, so an
        // upper-case id from the listing still finds its logo and status.
        QString storeId = Codec::uuid(Catalog::field(row, "source_store_id"));
        QString storeName = Codec::text(Catalog::field(row, "store_name"));
        const QString key = source + QLatin1Char(':') + storeId;
        // One unknown source or repeated pair refuses the whole list. The same store id under both
        // sources is allowed, since "youcan:A" and "vantro:A" are different keys.
        if ((source != QLatin1String("youcan") && source != QLatin1String("vantro")) || keys.contains(key)) {
            fail(QStringLiteral("Source invalide."));
        }
        keys.insert(key);
        std::optional<ShopStoreIdentity> identity;
        if (directory) {
            if (const ShopStoreIdentity *entry = directory->find(key)) {
                // Copied out of the directory, so the returned sources do not point into it.
                identity = *entry;
            }
        }
        sources.emplace_back(std::move(source), std::move(storeId), std::move(storeName), std::move(identity),
                             directory.has_value());
    }
    return sources;
}

void SupabaseShopMappingConfigurationRepository::checkProductsRequest(const std::optional<QString> &afterKey,
                                                                      const QString &query) {
    // An empty query and an absent key both pass; without a key the request is for the first page.
    if (query.size() > kMaxQueryLength || (afterKey && !isPagingKey(*afterKey))) {
        fail(QStringLiteral("Recherche invalide."));
    }
}

ShopProductLinkPage SupabaseShopMappingConfigurationRepository::decodeProducts(const Json &reply,
                                                                               const InvoiceDraftTarget &target,
                                                                               const ShopMappingSource &source,
                                                                               const std::optional<QString> &afterKey) {
    checkScope(reply, target);
    checkSource(reply, source);
    const Json &items = Catalog::field(reply, "items");
    const Json &hasMore = Catalog::field(reply, "has_more");
    const Json &canManage = Catalog::field(reply, "can_manage");
    const Json &scope = Catalog::field(reply, "inventory_scope");
    // The page limit is strict: kProductPageSize rows pass and one more throws, because has_more,
    // not an extra row, tells whether others follow.
    if (!items.is_array() || items.size() > std::size_t(kProductPageSize) || !hasMore.is_boolean() ||
        !canManage.is_boolean() ||
        !(Catalog::isText(scope, QStringLiteral("synchronized_order_products")) ||
          Catalog::isText(scope, QStringLiteral("synchronized_order_and_catalog_products"))) ||
        !Catalog::isText(Catalog::field(reply, "price_priority"), QStringLiteral("source_order"))) {
        fail(QStringLiteral("Page invalide."));
    }
    ShopProductLinkPage page;
    page.items.reserve(items.size());
    for (const Json &row : items) {
        page.items.push_back(Codec::row(row));
    }
    // Starting from the requested cursor makes the first row lie strictly after it. After "a1…", a
    // key "a2…" passes, while "a1…" again or "a0…" throws, so successive pages cannot repeat a
    // product.
    std::optional<QString> previous = afterKey;
    for (const ShopProductLink &link : page.items) {
        if (link.source() != source.source() || link.sourceStoreId() != source.sourceStoreId() ||
            (previous && !(*previous < link.key()))) {
            fail(QStringLiteral("Produit hors boutique."));
        }
        previous = link.key();
    }
    page.hasMore = hasMore.get<bool>();
    if (page.hasMore) {
        // The cursor is the key of the last row, so a page that promises more cannot be empty;
        // testing that first also keeps back() off an empty list. With has_more false, next_key is
        // not examined.
        if (page.items.empty() || !Catalog::isText(Catalog::field(reply, "next_key"), page.items.back().key())) {
            fail(QStringLiteral("Curseur invalide."));
        }
        page.nextKey = page.items.back().key();
    }
    page.canManage = canManage.get<bool>();
    page.inventoryScope = jsonToQString(scope);
    return page;
}

// Serves both the plain read and the reply to a save, which decodeSavedAddress then checks
// further.
ShopAddressMapping SupabaseShopMappingConfigurationRepository::decodeAddress(const Json &reply,
                                                                             const InvoiceDraftTarget &target,
                                                                             const ShopMappingSource &source) {
    checkScope(reply, target);
    checkSource(reply, source);
    const Json &fields = Codec::object(Catalog::field(reply, "fields"));
    const Json &canManage = Catalog::field(reply, "can_manage");
    if (!canManage.is_boolean()) {
        fail(QStringLiteral("Adresse invalide."));
    }
    ShopAddressRules rules;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        // One unknown field, non-text value or overlong text refuses the whole mapping, so rules
        // are never dropped silently. An empty object is valid and gives a mapping without rules.
        if (!ShopAddressField::find(key) || !it.value().is_string() ||
            jsonToQString(it.value()).size() > shop_address_rule::kMaximumLength) {
            fail(QStringLiteral("Adresse invalide."));
        }
        rules.insert(key, jsonToQString(it.value()));
    }
    // A null revision is accepted here and stays nullopt, but decodeSavedAddress refuses it.
    std::optional<qint64> revision;
    if (const Json &value = Catalog::field(reply, "revision"); !value.is_null()) {
        revision = Codec::integer(value, true);
    }
    return ShopAddressMapping(std::move(rules), canManage.get<bool>(), revision);
}

// Runs after the save call has completed, so a throw leaves open whether the rules were stored;
// reading the address again shows the current state.
ShopAddressMapping SupabaseShopMappingConfigurationRepository::decodeSavedAddress(const Json &reply,
                                                                                  const InvoiceDraftTarget &target,
                                                                                  const ShopMappingSource &source,
                                                                                  const ShopAddressRules &sent) {
    ShopAddressMapping mapping = decodeAddress(reply, target, source);
    // Any rule the backend dropped or changed would be applied without the
    // member knowing: only an exact echo confirms the save.
    if (!mapping.revision() || !Catalog::field(reply, "was_replayed").is_boolean() || mapping.fields() != sent) {
        fail(QStringLiteral("Enregistrement non confirmé."));
    }
    return mapping;
}

QCoro::Task<std::vector<ShopMappingSource>>
SupabaseShopMappingConfigurationRepository::sources(InvoiceDraftTarget target) {
    // Made on demand, the repository may be gone once the call is under way.
    LedgraRemoteTransport &transport = m_transport;
    QCoro::Task<Json> call = transport.rpc(RemoteFunction{kLedgra, QStringLiteral("list_shop_mapping_sources_v1")},
                                           scopedParameters(target, Json::object()));
    const Json reply = co_await std::move(call);
    // Done before the directory read, so a reply outside the scope fails without a second remote
    // call.
    const Json &rows = sourceRows(reply, target);

    // Optional, so that a failed read does not look like a directory without entries.
    std::optional<ShopStoreDirectory> directory;
    ShopStoreCatalogRepository directoryRepository(transport);
    try {
        QCoro::Task<ShopStoreDirectory> read = directoryRepository.read(target);
        directory = co_await std::move(read);
    } catch (...) {
        // Logos and catalog states are then missing; the sources are not.
        directory.reset();
    }
    co_return decodeSources(rows, directory);
}

QCoro::Task<ShopProductLinkPage> SupabaseShopMappingConfigurationRepository::products(std::optional<QString> afterKey,
                                                                                      QString query,
                                                                                      ShopMappingSource source,
                                                                                      InvoiceDraftTarget target) {
    LedgraRemoteTransport &transport = m_transport;
    // Runs before the call, so an overlong query or malformed key is not sent. Inside a coroutine
    // the exception reaches the caller when the task is awaited.
    checkProductsRequest(afterKey, query);
    Json own = sourceParameters(source);
    own["p_query"] = query.toStdString();
    // The parameter is present in both cases, with null for the first page.
    own["p_after_key"] = afterKey ? Json(afterKey->toStdString()) : Json(nullptr);
    own["p_limit"] = kProductPageSize;
    QCoro::Task<Json> call = transport.rpc(RemoteFunction{kLedgra, QStringLiteral("list_shop_product_links_v3")},
                                           scopedParameters(target, own));
    const Json reply = co_await std::move(call);
    // The arguments were taken by value, so the target, source and key that were sent are still in
    // the frame to be compared with the reply.
    co_return decodeProducts(reply, target, source, afterKey);
}

QCoro::Task<ShopAddressMapping> SupabaseShopMappingConfigurationRepository::address(InvoiceDraftTarget target,
                                                                                    ShopMappingSource source) {
    LedgraRemoteTransport &transport = m_transport;
    QCoro::Task<Json> call = transport.rpc(RemoteFunction{kLedgra, QStringLiteral("read_shop_address_mapping_v1")},
                                           scopedParameters(target, sourceParameters(source)));
    const Json reply = co_await std::move(call);
    co_return decodeAddress(reply, target, source);
}

QCoro::Task<ShopAddressMapping>
SupabaseShopMappingConfigurationRepository::saveAddress(InvoiceDraftTarget target, ShopMappingSource source,
                                                        ShopAddressRules fields,
                                                        std::optional<qint64> expectedRevision) {
    LedgraRemoteTransport &transport = m_transport;
    Json own = sourceParameters(source);
    // The rules are converted, not moved, because decodeSavedAddress compares the reply with them
    // after the call.
    own["p_fields"] = rulesJson(fields);
    // Sent as decimal text, 3 as "3", and as null when the caller has no revision to name.
    own["p_expected_revision"] = expectedRevision ? Json(std::to_string(*expectedRevision)) : Json(nullptr);
    QCoro::Task<Json> call = transport.rpc(RemoteFunction{kLedgra, QStringLiteral("save_shop_address_mapping_v1")},
                                           scopedParameters(target, own));
    const Json reply = co_await std::move(call);
    co_return decodeSavedAddress(reply, target, source, fields);
}

} // namespace ledgra
