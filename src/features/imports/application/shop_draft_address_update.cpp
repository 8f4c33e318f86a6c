/*
 * Picks the address to complete from a customer record and rebuilds it with the city and line
 * typed by the user, working on copies so that the source JSON stays as it was.
 */
#include "features/imports/application/shop_draft_address_update.h"

#include "features/invoices/domain/invoice_json_values.h"

namespace ledgra {

namespace {

bool isSameText(const Json &value, const QString &text) {
    return value.is_string() && jsonToQString(value) == text;
}

} // namespace

Json shopDraftDeliveryAddress(const Json &customer) {
    const Json &delivery = jsonMember(customer, "delivery_address");
    // An empty delivery map counts as no address, so the billing address gets its chance.
    if (delivery.is_object() && !delivery.empty()) {
        return delivery;
    }
    const Json &billing = jsonMember(customer, "billing_address");
    if (billing.is_object()) {
        return billing;
    }
    return Json::object();
}

Json updateShopDraftAddress(const Json &address, const QString &city, const QString &line) {
    Json updated = Json::object();
    for (const char *key : {"country", "country_code", "region", "district", "line1", "line2", "city", "postal_code",
                            "latitude", "longitude"}) {
        if (address.is_object() && address.contains(key)) {
            updated[key] = address.at(key);
        }
    }
    const QString trimmedCity = city.trimmed();
    const QString trimmedLine = line.trimmed();
    updated["city"] = qStringToJson(trimmedCity);
    updated["line1"] = qStringToJson(trimmedLine);
    // A stored city or line that is missing or not text counts as changed. Stored "Douala" against
    // typed " Douala " is unchanged and keeps the coordinates, provided the line matches too.
    if (!isSameText(jsonMember(address, "city"), trimmedCity) ||
        !isSameText(jsonMember(address, "line1"), trimmedLine)) {
        updated.erase("latitude");
        updated.erase("longitude");
    }
    return updated;
}

} // namespace ledgra
