#pragma once

#include "core/domain/clock.h"
#include "features/catalog/application/catalog_administration_repository.h"
#include "features/catalog/application/shop_mapping_configuration_repository.h"
#include "features/catalog/domain/shop_mapping_source.h"
#include "features/catalog/domain/shop_product_link.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <chrono>
#include <vector>

namespace ledgra {

enum class CorrespondenceFilter { all, linked, missing, unavailable };

inline constexpr std::array<CorrespondenceFilter, 4> kCorrespondenceFilters{
    CorrespondenceFilter::all, CorrespondenceFilter::linked, CorrespondenceFilter::missing,
    CorrespondenceFilter::unavailable};

// "CorrespondenceFilter.all", …
QString correspondenceFilterText(CorrespondenceFilter filter);
// "all", "linked", …: the key of the filter's entry.
QString correspondenceFilterKey(CorrespondenceFilter filter);
std::optional<CorrespondenceFilter> correspondenceFilterFromKey(const QString &key);

// Whether a catalog row passes the filter, judged by its public product
// sources: `linked` a known non-empty list, `missing` a known empty one,
// `unavailable` an unknown list or sources none of which has a usable public
// address (a known empty list does not pass).
bool matchesCorrespondence(const CatalogRecord &record, CorrespondenceFilter filter);

// Whether a shop product row passes the filter, judged by its mapping status:
// `linked` the linked rows, `missing` (and `unavailable`, which the product
// lists do not offer) every other status.
bool matchesMappingStatus(const ShopProductLink &row, CorrespondenceFilter filter);

// The shops a catalog article may be linked to: every source of the brand's
// targets, each under the first target that lists it.
struct CatalogCorrespondenceSources {
    static constexpr qsizetype kMaxTargets = 2000;
    static constexpr std::chrono::seconds kReadTimeout{25};

    std::vector<ShopMappingSource> sources; // by store name
    QHash<QString, InvoiceDraftTarget> ownerBySource;
    int failedReads = 0;

    // The dialog's target first, then the given targets of the same workspace
    // and brand. FormatException "Trop de destinations." past 2000 targets,
    // "Boutiques indisponibles." when every read failed.
    static QCoro::Task<CatalogCorrespondenceSources> load(InvoiceDraftTarget target,
                                                          std::shared_ptr<ShopMappingConfigurationRepository> repository,
                                                          QList<InvoiceDraftTarget> allTargets,
                                                          LedgraClock &clock = systemClock());
};

} // namespace ledgra
