/*
 * Gives tests one complete linked product row, which they vary by passing just the keys that
 * differ.
 */
#pragma once

#include "core/json/canonical_json.h"

#include <string>

namespace ledgra::test {

// Sixty-three 'a' and one 'f' make 64 characters, so a key that loses its last character no longer
// equals it.
inline const std::string kLinkKey = std::string(63, 'a') + "f";
inline const std::string kLinkStore = "5e000000-0000-4000-8000-0000000000aa";
inline const std::string kLinkedArticle = "a0000000-0000-4000-8000-000000000007";

// A linked row of a shop product link list, with `changes` merged over it.
inline Json linkRow(const Json &changes = Json::object()) {
    // Both item ids name the same article, so a test that moves the link has to change the two
    // together. Revision and price are strings, not numbers.
    Json row{{"key", kLinkKey},
             {"source", "youcan"},
             {"source_store_id", kLinkStore},
             {"store_name", "Boutique Centre"},
             {"external_product_id", "prod-1"},
             {"external_variant_id", ""},
             {"name", "Savon noir"},
             {"currency_code", "XAF"},
             {"mapping_status", "linked"},
             {"sku", "SV-1"},
             {"selected_catalog_item_id", kLinkedArticle},
             {"catalog_item_id", kLinkedArticle},
             {"catalog_name", "Savon noir 250 g"},
             {"catalog_sku", "SV-250"},
             {"link_revision", "3"},
             {"catalog_unit_price_minor", "1500"},
             {"catalog_currency_code", "XAF"}};
    row.update(changes);
    return row;
}

} // namespace ledgra::test
