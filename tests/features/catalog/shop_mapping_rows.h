/*
 * Supplies tests with an invoice target, a source shop and ready-made JSON replies for shop
 * address mapping. The replies are built in layers: scopedReply sets the scope and version,
 * addressReply merges the address keys over that, and the test's own changes go in last, so they
 * win. The target store and the source shop have different ids, so code that swaps the two gives a
 * visibly wrong value.
 */
#pragma once

#include "core/json/canonical_json.h"
#include "features/catalog/catalog_test_rows.h"
#include "features/catalog/domain/shop_mapping_source.h"
#include "features/catalog/shop_product_link_rows.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <string>
#include <vector>

namespace ledgra::test {

inline const QString kMappingStore = QStringLiteral("5e000000-0000-4000-8000-000000000001");
inline const QString kReadAddress = QStringLiteral("ledgra.read_shop_address_mapping_v1");
inline const QString kSaveAddress = QStringLiteral("ledgra.save_shop_address_mapping_v1");

// Its store is the one scopedReply writes as store_id, so the two agree until a test overrides
// that key.
inline InvoiceDraftTarget mappingTarget() {
    return InvoiceDraftTarget(catalogWorkspace(), catalogBrand(), StoreId(kMappingStore), QStringLiteral("Groupe"),
                              QStringLiteral("Marque"), QStringLiteral("Centre"), QStringLiteral("XAF"), std::nullopt);
}

// The source shop of the link rows of shop_product_link_rows.h.
inline ShopMappingSource mappingSource(const QString &provider = QStringLiteral("youcan")) {
    return ShopMappingSource(provider, QString::fromStdString(kLinkStore), QStringLiteral("Boutique Centre"),
                             std::nullopt, true);
}

// The envelope every mapping reply carries, with `changes` merged over it.
inline Json scopedReply(const Json &changes = Json::object()) {
    Json reply{{"workspace_id", kCatalogWorkspace.toStdString()},
               {"business_profile_id", kCatalogBrand.toStdString()},
               {"store_id", kMappingStore.toStdString()},
               {"version", 1},
               {"no_send", true}};
    // A key already present is replaced and a new one is added: {"version", 2} gives version 2 and
    // keeps the other four keys.
    reply.update(changes);
    return reply;
}

inline Json addressReply(const Json &fields = Json::object(), const Json &changes = Json::object(),
                         const std::string &provider = "youcan") {
    // The default provider equals that of mappingSource; a test that changes one must pass the
    // same value to the other if they are to match.
    Json reply = scopedReply({{"source", provider},
                              {"source_store_id", kLinkStore},
                              {"fields", fields},
                              {"can_manage", true},
                              {"revision", "4"}});
    reply.update(changes);
    return reply;
}

} // namespace ledgra::test
