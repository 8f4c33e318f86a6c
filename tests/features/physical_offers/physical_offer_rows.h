/*
 * Supplies the JSON that the physical offer tests feed to the fake transport, along with the
 * remote function names under which replies are scripted. Ids are derived from small numbers, so a
 * test can name the same proposal or location in its input and in its expectations. A proposal row
 * starts out complete; a test replaces the keys it cares about and wraps the rows in a reply for
 * the shared workspace and brand.
 */
#pragma once

#include "features/catalog/catalog_test_rows.h"

#include <QString>

namespace ledgra::test {

inline const QString kReviewFunction = QStringLiteral("kelvro.read_physical_offer_review_v1");
inline const QString kProposeFunction = QStringLiteral("kelvro.propose_physical_offers_v1");
inline const QString kDecideFunction = QStringLiteral("kelvro.decide_physical_offers_v1");

// The number is padded to twelve decimal digits, so proposalId(4) ends in 000000000004. The first
// letter differs from that of a location id, which keeps the two kinds from matching by accident.
inline QString proposalId(int n) {
    return QStringLiteral("b0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}
inline QString locationId(int n) {
    return QStringLiteral("d0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// An awaiting proposal grouping articles 1 (base, one piece) and 2 (six
// pieces), with `changes` merged over it.
inline Json proposalRow(int n, const Json &changes = Json::object()) {
    Json row{{"id", proposalId(n).toStdString()},
             {"article_catalog_item_id", articleId(1).toStdString()},
             {"article_name", "Savon noir"},
             {"stock_location_id", locationId(1).toStdString()},
             {"stock_location_label", "Entrepôt Akwa"},
             {"base_unit", "pièce"},
             {"proposed_at", "2025-03-07T14:05:09Z"},
             {"decision", nullptr},
             {"offers",
              Json::array({Json{{"catalog_item_id", articleId(1).toStdString()}, {"pieces_per_offer", 1}},
                           Json{{"catalog_item_id", articleId(2).toStdString()}, {"pieces_per_offer", 6}}})},
             {"catalog_snapshot",
              Json::array({Json{{"catalog_item_id", articleId(1).toStdString()},
                                {"sku", "SAV-1"},
                                {"name", "Savon noir"},
                                {"currency_code", "XAF"},
                                {"sources", Json::array({Json{{"shop_name", "Kora en ligne"}}})}},
                           Json{{"catalog_item_id", articleId(2).toStdString()},
                                {"sku", "SAV-6"},
                                {"name", "Savon noir x6"},
                                {"currency_code", "XAF"},
                                {"sources", nullptr}}})}};
    // The merge is one level deep: a change to "offers" replaces the whole list and drops both
    // default offers. A null change stores null and does not remove the key.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        row[it.key()] = it.value();
    }
    return row;
}

// The default location is the one proposalRow refers to. Pass an empty array to get a reply
// without locations.
inline Json reviewReply(const Json &proposals, const Json &locations = Json::array({Json{
                                                   {"id", locationId(1).toStdString()},
                                                   {"label", "Entrepôt Akwa"}}})) {
    return Json{{"workspace_id", kCatalogWorkspace.toStdString()},
                {"business_profile_id", kCatalogBrand.toStdString()},
                {"locations", locations},
                {"proposals", proposals}};
}

} // namespace ledgra::test
