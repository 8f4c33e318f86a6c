#pragma once

#include "core/domain/exact_integer.h"
#include "features/catalog/application/catalog_administration_repository.h"
#include "features/catalog/application/catalog_correspondence.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace ledgra {

enum class CatalogStatusFilter { all, active, inactive };

// Column width indexes, in the order of the stored widths.
namespace catalog_column {
inline constexpr int code = 0;
inline constexpr int name = 1;
inline constexpr int quantity = 2;
inline constexpr int salePrice = 3;
inline constexpr int currency = 4;
inline constexpr int status = 5;
inline constexpr int actions = 6;
inline constexpr int sources = 7;
} // namespace catalog_column

// The physicalProductCode, else the item's sku.
std::optional<QString> catalogRecordCode(const CatalogRecord &record);
// Grouped under another article: physicalArticleId set and not the item's own.
bool isOfferOfAnotherArticle(const CatalogRecord &record);
// A code that starts with "H-".
bool isOldReference(const CatalogRecord &record);
// Tracked, not an offer of another article, and its quantity known.
bool countsForPhysicalTotal(const CatalogRecord &record, const QHash<QString, qint64> &quantities);

// A code read as a signed 64-bit integer: optional sign, then decimal digits
// or "0x" and hexadecimal digits, surrounding white space ignored; none when
// it is anything else or does not fit.
std::optional<qint64> parseCatalogCodeNumber(const QString &code);

// The order of the catalog table's rows by one column; ties go by the item
// ids; a descending order reverses everything, the tie-break included.
struct CatalogRecordSort {
    int column = catalog_column::name;
    bool ascending = true;

    // Negative, zero or positive, as a before b.
    int compare(const CatalogRecord &a, const CatalogRecord &b, const QHash<QString, qint64> &quantities) const;
};

// What the list keeps while the page shows a brand.
struct CatalogItemsListState {
    static QList<int> initialWidths(bool withCorrespondence);
    // Every column from 80 px, the actions column from 108 px (144 with the
    // correspondence action), none past 650 px.
    static constexpr int kMinimumWidth = 80;
    static constexpr int kMaximumWidth = 650;
    static int minimumWidth(int widthIndex, bool withCorrespondence);

    CatalogRecordSort sort{};
    CatalogStatusFilter statusFilter = CatalogStatusFilter::all;
    CorrespondenceFilter correspondenceFilter = CorrespondenceFilter::all;
    bool commercialPages = false;
    bool oldReferences = false;
    QList<int> widths = initialWidths(false);

    // The widths with one column dragged by `delta`, held within its bounds.
    void resize(int widthIndex, int delta, bool withCorrespondence);
};

// What the list shows of the controller's state.
struct CatalogItemsInputs {
    std::vector<CatalogRecord> records{};
    std::optional<std::vector<CatalogRecord>> allRecords{};
    QHash<QString, qint64> quantities{};
    bool hasMore = false;
    bool loading = false;
    bool readingQuantities = false;
    bool counting = false;

    const std::vector<CatalogRecord> &sourceSet() const { return allRecords ? *allRecords : records; }
};

struct CatalogPhysicalTotal {
    Int128 sum = 0;
    int counted = 0;
};

// The source set filtered by the switches and selectors, then sorted.
std::vector<CatalogRecord> catalogFilteredRecords(const CatalogItemsInputs &inputs,
                                                  const CatalogItemsListState &state);
// The first n filtered records, n being the number of loaded records.
std::vector<CatalogRecord> catalogDisplayedRecords(const std::vector<CatalogRecord> &filtered,
                                                   const CatalogItemsInputs &inputs);
// Over every filtered record, in 128 bits so that nothing wraps.
CatalogPhysicalTotal catalogPhysicalTotal(const std::vector<CatalogRecord> &filtered,
                                          const QHash<QString, qint64> &quantities);
// The line above the table that says how far the totals can be trusted.
QString catalogSummaryText(const CatalogItemsInputs &inputs, const std::vector<CatalogRecord> &filtered,
                           qsizetype displayed);
// The sale price without its currency word ("1 500" of "1 500 FCFA").
QString catalogPriceCellText(const QString &formatted);

} // namespace ledgra
