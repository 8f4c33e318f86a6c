#pragma once

#include "features/catalog/domain/shop_address_mapping.h"
#include "features/catalog/domain/shop_mapping_source.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace ledgra {

// The mapping configuration of a target's source shops: which shops feed the
// target, their products with the link state, and their address rules, which
// the backend applies when it prepares a shop order's draft.
class ShopMappingConfigurationRepository {
public:
    static constexpr qsizetype kMaxSources = 2000;
    static constexpr int kProductPageSize = 50;
    static constexpr qsizetype kMaxQueryLength = 120;

    virtual ~ShopMappingConfigurationRepository() = default;

    // The target's source shops in the backend's order.
    virtual QCoro::Task<std::vector<ShopMappingSource>> sources(InvoiceDraftTarget target) = 0;
    // At most 50 products of the source shop after `afterKey` (none: the first
    // page), filtered by `query`.
    virtual QCoro::Task<ShopProductLinkPage> products(std::optional<QString> afterKey, QString query,
                                                      ShopMappingSource source, InvoiceDraftTarget target) = 0;
    virtual QCoro::Task<ShopAddressMapping> address(InvoiceDraftTarget target, ShopMappingSource source) = 0;
    // Saves the whole rule map (empty: the automatic rules throughout) and
    // gives the mapping once the backend has confirmed every entry.
    virtual QCoro::Task<ShopAddressMapping> saveAddress(InvoiceDraftTarget target, ShopMappingSource source,
                                                        ShopAddressRules fields,
                                                        std::optional<qint64> expectedRevision) = 0;
};

} // namespace ledgra
