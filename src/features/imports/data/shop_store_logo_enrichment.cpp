/*
 * Adds the shop's identity, logo included, to the orders of a search reply. enrichShopStoreLogos
 * reads the target's store directory and passes it with the reply to withShopStoreLogos, which
 * looks up each order's shop and writes store_identity. An exception in either step is swallowed,
 * and the reply returns with store_logos_available set to false. Two further functions convert an
 * identity to and from the JSON stored in the orders.
 */
#include "features/imports/data/shop_store_logo_enrichment.h"

#include "core/domain/ledgra_errors.h"
#include "features/catalog/data/shop_store_catalog_repository.h"
#include "features/invoices/domain/invoice_json_values.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

Json optionalText(const std::optional<QString> &text) {
    return text ? qStringToJson(*text) : Json(nullptr);
}

bool isOptionalText(const Json &value) {
    return value.is_null() || value.is_string();
}

std::optional<QString> readOptionalText(const Json &value) {
    return value.is_string() ? std::optional<QString>(jsonToQString(value)) : std::nullopt;
}

// The directory's key of the item's shop; the directory keys shops by
// lower-case store ids.
std::optional<QString> directoryKey(const Json &item) {
    const Json &source = jsonMember(item, "source");
    const Json &storeId = jsonMember(item, "source_store_id");
    // Without both texts no key can be formed, and the order ends with a null identity instead of
    // an error.
    if (!source.is_string() || !storeId.is_string()) {
        return std::nullopt;
    }
    // Only the store id is lowered; the source keeps its case. Source "shop" with id "AB12" gives
    // "shop:ab12".
    return jsonToQString(source) + u':' + jsonToQString(storeId).toLower();
}

} // namespace

Json shopStoreIdentityJson(const ShopStoreIdentity &identity) {
    return Json{{"source", qStringToJson(identity.source())},
                {"store_id", qStringToJson(identity.storeId())},
                {"logo_url", optionalText(identity.logoUrl())},
                {"logo_version", optionalText(identity.logoVersion())},
                {"catalog_status", optionalText(identity.catalogStatus())}};
}

// One value of the wrong type refuses the whole identity: a numeric logo_version gives nullopt,
// not an identity without a version.
std::optional<ShopStoreIdentity> shopStoreIdentityFromJson(const Json &value) {
    const Json &source = jsonMember(value, "source");
    const Json &storeId = jsonMember(value, "store_id");
    const Json &logo = jsonMember(value, "logo_url");
    const Json &version = jsonMember(value, "logo_version");
    const Json &status = jsonMember(value, "catalog_status");
    if (!source.is_string() || !storeId.is_string() || !isOptionalText(logo) || !isOptionalText(version) ||
        !isOptionalText(status)) {
        return std::nullopt;
    }
    // The logo rule holds for whatever carried the value since the directory read.
    return ShopStoreIdentity(jsonToQString(source), jsonToQString(storeId), ShopStoreCatalogRepository::publicLogoUrl(logo),
                             readOptionalText(version), readOptionalText(status));
}

// Works on copies and leaves the given reply untouched, which the caller's fallback relies on. A
// single order that is no object throws, so no order gets its logo.
Json withShopStoreLogos(const Json &reply, const ShopStoreDirectory &directory) {
    const Json &given = jsonMember(reply, "items");
    if (!given.is_array()) {
        throw FormatException(u"Commandes Shop invalides"_s);
    }
    Json items = Json::array();
    for (const Json &item : given) {
        if (!item.is_object()) {
            throw FormatException(u"Commande Shop invalide"_s);
        }
        Json enriched = item;
        const std::optional<QString> key = directoryKey(item);
        const ShopStoreIdentity *identity = key ? directory.find(*key) : nullptr;
        // The key is written in either case: null stands for a shop that the directory does not
        // know or that could not be keyed.
        enriched["store_identity"] = identity ? shopStoreIdentityJson(*identity) : Json(nullptr);
        items.push_back(std::move(enriched));
    }
    Json result = reply;
    result["items"] = std::move(items);
    result["store_logos_available"] = true;
    return result;
}

QCoro::Task<Json> enrichShopStoreLogos(Json reply, InvoiceDraftTarget target, LedgraRemoteTransport &directoryTransport) {
    const Json &items = jsonMember(reply, "items");
    // With nothing to enrich, the reply goes back unchanged, without a directory read and without
    // the store_logos_available flag.
    if (!items.is_array() || items.empty()) {
        co_return reply;
    }
    try {
        // Lives in the coroutine frame, so it outlasts the awaited read.
        ShopStoreCatalogRepository directory(directoryTransport);
        QCoro::Task<ShopStoreDirectory> reading = directory.read(target);
        const ShopStoreDirectory found = co_await std::move(reading);
        co_return withShopStoreLogos(reply, found);
    } catch (...) {
        // Only the logos are lost: the search itself stands.
    }
    // Reached only after an exception, since the try block otherwise returns. The reply was passed
    // on by const reference, so its orders are still complete here.
    reply["store_logos_available"] = false;
    co_return reply;
}

} // namespace ledgra
