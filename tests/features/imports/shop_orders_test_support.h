/*
 * Builds the order, catalogue and reply values shared by the shop order tests, all scoped to the
 * one target returned by shop(). The snapshot is the centre: its lines point at the two catalogue
 * items by id, and a saved preparation embeds it whole. Each call returns a fresh value, so a test
 * can change its copy without touching another's. Variations are made by merging a small patch
 * over the complete value, and text() turns the result into the bytes a fake transport answers
 * with.
 */
#pragma once

#include "features/imports/imports_test_support.h"

#include "core/json/canonical_json.h"
#include "features/invoices/domain/connected_import_catalog_item.h"

#include <QList>

namespace ledgra::shop_testing {

using namespace Qt::Literals::StringLiterals;
using imports_testing::kOtherWorkspace;
using imports_testing::kWorkspace;
using imports_testing::shop;

// These two ids tie the snapshot's lines to soap() and butter(). If a line and its article stopped
// sharing an id, the line would no longer have an article to match.
inline const QString kSoapId = u"22222222-2222-4222-8222-222222222222"_s;
inline const QString kButterId = u"33333333-3333-4333-8333-333333333333"_s;
inline const QString kSha = u"5f2b9c0e7a1d4e3f8b6c5a4d3e2f1a0b9c8d7e6f5a4b3c2d1e0f9a8b7c6d5e4f"_s;
// Kept as a plain C string so that it can go straight into JSON; tests convert it with
// fromLatin1() where a QString is needed.
inline const char *kReference = "vantro:6a0f3b1c-2d4e-4f50-9a6b-7c8d9e0f1a2b";

// Currency and SKU can be varied to build an article that disagrees with the snapshot's
// catalog_currency_code or catalog_sku. The price is in minor units, and as the XAF has no
// decimals 2500 means 2500 francs.
inline ConnectedImportCatalogItem soap(const QString &currency = u"XAF"_s, std::optional<QString> sku = u"KC-SAV-250"_s) {
    const InvoiceDraftTarget target = shop();
    return ConnectedImportCatalogItem({.id = CatalogItemId(kSoapId),
                                       .workspaceId = target.workspaceId(),
                                       .businessProfileId = target.businessProfileId(),
                                       .name = u"Savon noir 250 g"_s,
                                       .unitPriceMinor = 2500,
                                       .currencyCode = currency,
                                       .sku = std::move(sku)});
}

inline ConnectedImportCatalogItem butter(const QString &currency = u"XAF"_s) {
    const InvoiceDraftTarget target = shop();
    return ConnectedImportCatalogItem({.id = CatalogItemId(kButterId),
                                       .workspaceId = target.workspaceId(),
                                       .businessProfileId = target.businessProfileId(),
                                       .name = u"Beurre de karité 100 ml"_s,
                                       .unitPriceMinor = 3500,
                                       .currencyCode = currency,
                                       .sku = u"KC-KAR-100"_s});
}

// The articles come in the same order as the snapshot's lines, soap first and butter second.
inline QList<ConnectedImportCatalogItem> catalog() { return {soap(), butter()}; }

// The second line and the postal code are present with a null value. That differs from a patch,
// where a null would take the key out.
inline Json address() {
    return Json{{"line1", "Rue Njo-Njo, Akwa"}, {"line2", nullptr},      {"city", "Douala"},
                {"district", "Akwa"},          {"region", "Littoral"},   {"country", "Cameroun"},
                {"country_code", "CM"},        {"postal_code", nullptr}, {"latitude", 4.0511},
                {"longitude", 9.7085}};
}

// Two lines linked to the soap and the butter: 2 × 2400 (below the soap's
// 2500) + 1 × 3500, shipping 1000, no discount, total 9300.
inline Json snapshot() {
    // Amounts are deliberately mixed: the soap line carries them as strings ("2400"), the butter
    // line as numbers (3500), so readers have to accept both forms. The catalog_ values repeat
    // what soap() and butter() hold, so a change to one side needs the same change on the other.
    const InvoiceDraftTarget target = shop();
    return Json{
        {"version", 1},
        {"workspace_id", target.workspaceId().value().toStdString()},
        {"business_profile_id", target.businessProfileId().value().toStdString()},
        {"store_id", target.storeId().value().toStdString()},
        {"no_send", true},
        {"source", "vantro"},
        {"source_reference", kReference},
        {"source_sha256", kSha.toStdString()},
        {"reference", "VT-2001"},
        {"store_name", "Kora Vantro"},
        {"ordered_at", "2026-03-08T10:00:00Z"},
        {"currency", "XAF"},
        {"product_link_contract", 1},
        {"product_currency_contract", 1},
        {"issue_currency_ready", true},
        {"catalog_complete", true},
        {"address_complete", true},
        {"address_mapping_trace", {{"line1", "auto"}}},
        {"customer",
         {{"display_name", "Mireille Ngo"},
          {"phone", "+237 690 00 11 22"},
          {"email", "mireille@example.com"},
          {"billing_address", address()},
          {"delivery_address", address()}}},
        {"customer_profile", nullptr},
        {"lines",
         Json::array({Json{{"mapping_status", "linked"},
                           {"catalog_item_id", kSoapId.toStdString()},
                           {"catalog_currency_code", "XAF"},
                           {"catalog_sku", "KC-SAV-250"},
                           {"catalog_name", "Savon noir 250 g"},
                           {"catalog_unit_price_minor", "2500"},
                           {"quantity", 2},
                           {"unit_price_minor", "2400"},
                           {"source_description", "Savon noir artisanal"},
                           {"description", "Savon noir"}},
                      Json{{"mapping_status", "linked"},
                           {"catalog_item_id", kButterId.toStdString()},
                           {"catalog_currency_code", "XAF"},
                           {"catalog_sku", "KC-KAR-100"},
                           {"catalog_name", "Beurre de karité 100 ml"},
                           {"catalog_unit_price_minor", 3500},
                           {"quantity", 1},
                           {"unit_price_minor", 3500},
                           {"source_description", "Karité"},
                           {"description", "Karité"}}})},
        {"shipping_minor", "1000"},
        {"discount_minor", 0},
        {"total_minor", "9300"},
        {"payment_due_at", "2026-03-20T18:00:00+01:00"},
    };
}

// The snapshot with RFC 7386 changes (a null removes the key; lists are replaced whole).
inline Json snapshotWith(const Json &changes) {
    // Objects are merged key by key, so a patch of the customer's phone keeps the addresses.
    // Nothing is recalculated: replacing the lines leaves total_minor at 9300, and clearing a flag
    // leaves the data it describes untouched.
    Json value = snapshot();
    value.merge_patch(changes);
    return value;
}

// The backend's answer to a read or a save: the saved preparation of the order.
inline Json preparationReply(const Json &edits, const QString &revision, const Json &changes = Json::object()) {
    const InvoiceDraftTarget target = shop();
    // The reply carries version 2 while the snapshot inside it says 1. The edits are placed in the
    // literal, so nulls within them survive, unlike nulls in the changes.
    Json value{{"version", 2},
               {"no_send", true},
               {"workspace_id", target.workspaceId().value().toStdString()},
               {"business_profile_id", target.businessProfileId().value().toStdString()},
               {"store_id", target.storeId().value().toStdString()},
               {"source_reference", kReference},
               {"saved", true},
               {"stale", false},
               {"revision", revision.toStdString()},
               {"snapshot", snapshot()},
               {"draft_edits", edits},
               {"author", nullptr}};
    // The merge also reaches into the embedded snapshot, so a patch can alter one of its fields
    // or, with a null, remove it altogether.
    value.merge_patch(changes);
    return value;
}

// dump() writes compact JSON and leaves accented letters as UTF-8 bytes; it throws if a string is
// not valid UTF-8.
inline QByteArray text(const Json &value) { return QByteArray::fromStdString(value.dump()); }

} // namespace ledgra::shop_testing
