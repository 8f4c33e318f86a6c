/*
 * Turns the records, quantities and switches of the catalog page into what its table shows.
 * catalogFilteredRecords() comes first: its result feeds catalogDisplayedRecords(), which cuts it
 * to the visible rows, and catalogSummaryText(), which adds the physical total. A record absent
 * from the quantities map has an unknown quantity, and that is kept apart from zero in sorting,
 * totals and texts. The functions work on what they are given; resize() alone changes state, the
 * column widths.
 */
#include "features/catalog/application/catalog_items_view.h"

#include "core/formatters/stock_quantity_formatter.h"

#include <algorithm>
#include <limits>

namespace ledgra {

namespace {

// Compares by character code, not by the rules of a language: "Z" comes before "a", and "é" after
// "z".
int textCompare(const QString &a, const QString &b) {
    return QString::compare(a, b, Qt::CaseSensitive);
}

// Compares instead of subtracting, since the difference of two large values of opposite sign could
// overflow.
int sign(qint64 a, qint64 b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareCodes(const CatalogRecord &a, const CatalogRecord &b) {
    const QString codeA = catalogRecordCode(a).value_or(QString());
    const QString codeB = catalogRecordCode(b).value_or(QString());
    const std::optional<qint64> numberA = parseCatalogCodeNumber(codeA);
    const std::optional<qint64> numberB = parseCatalogCodeNumber(codeB);
    if (numberA && numberB) {
        return sign(*numberA, *numberB);
    }
    return textCompare(codeA, codeB);
}

// Gives 0 to 15 whatever the base, or -1. parseCatalogCodeNumber() refuses a digit not below its
// base, so "a" fails in a decimal code.
int hexDigit(QChar c) {
    if (c >= u'0' && c <= u'9') {
        return c.unicode() - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c.unicode() - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c.unicode() - u'A' + 10;
    }
    return -1;
}

} // namespace

// A physicalProductCode that is present but empty still wins over the sku.
std::optional<QString> catalogRecordCode(const CatalogRecord &record) {
    if (record.physicalProductCode()) {
        return record.physicalProductCode();
    }
    return record.item().sku();
}

bool isOfferOfAnotherArticle(const CatalogRecord &record) {
    return record.physicalArticleId() && *record.physicalArticleId() != record.item().id().value();
}

// The prefix is case-sensitive, and a record with no code at all is not an old reference.
bool isOldReference(const CatalogRecord &record) {
    const std::optional<QString> code = catalogRecordCode(record);
    return code && code->startsWith(QStringLiteral("H-"));
}

// A known quantity of zero counts; an absent one does not.
bool countsForPhysicalTotal(const CatalogRecord &record, const QHash<QString, qint64> &quantities) {
    return record.item().trackStock() && !isOfferOfAnotherArticle(record) &&
           quantities.contains(record.item().id().value());
}

std::optional<qint64> parseCatalogCodeNumber(const QString &code) {
    const QString text = code.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    int base = 10;
    // Only the lower-case prefix is recognised: "-0x1F" gives 1 × 16 + 15 = 31, hence -31, while
    // "0X1F" stays decimal and fails at the "X".
    if (text.mid(at, 2) == QLatin1String("0x")) {
        base = 16;
        at += 2;
    }
    // Refuses an empty text, a lone sign and a bare "0x".
    if (at >= text.size()) {
        return std::nullopt;
    }
    // One past the largest magnitude, so that the most negative value fits.
    constexpr Int128 limit = Int128(std::numeric_limits<qint64>::max()) + 1;
    Int128 magnitude = 0;
    for (; at < text.size(); ++at) {
        const int digit = hexDigit(text[at]);
        if (digit < 0 || digit >= base) {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        // Stopping at the first excess also keeps the 128-bit product from overflowing, however
        // long the code is.
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    const Int128 value = negative ? -magnitude : magnitude;
    // 9223372036854775808 passes the loop, because its negative fits in 64 bits; without the minus
    // sign it is refused here.
    if (value > Int128(std::numeric_limits<qint64>::max())) {
        return std::nullopt;
    }
    return qint64(value);
}

int CatalogRecordSort::compare(const CatalogRecord &a, const CatalogRecord &b,
                               const QHash<QString, qint64> &quantities) const {
    const CatalogItem &itemA = a.item();
    const CatalogItem &itemB = b.item();
    int result = 0;
    switch (column) {
    case catalog_column::code:
        result = compareCodes(a, b);
        break;
    case catalog_column::quantity: {
        const auto quantityA = quantities.constFind(itemA.id().value());
        const auto quantityB = quantities.constFind(itemB.id().value());
        const bool knownA = quantityA != quantities.constEnd();
        const bool knownB = quantityB != quantities.constEnd();
        if (knownA && knownB) {
            result = sign(*quantityA, *quantityB);
        } else if (knownA != knownB) {
            // Ascending order puts known quantities before unknown ones, and descending order the
            // reverse. Two unknown quantities tie and go by id.
            result = knownA ? -1 : 1;
        }
        break;
    }
    case catalog_column::salePrice:
        // Amounts are compared only within one currency. Otherwise the currency codes decide, so
        // any EUR price comes before any XOF price in ascending order.
        if (itemA.salePrice().currency().code() == itemB.salePrice().currency().code()) {
            result = sign(itemA.salePrice().minorUnits(), itemB.salePrice().minorUnits());
        } else {
            result = textCompare(itemA.salePrice().currency().code(), itemB.salePrice().currency().code());
        }
        break;
    case catalog_column::currency:
        result = textCompare(itemA.salePrice().currency().code(), itemB.salePrice().currency().code());
        break;
    case catalog_column::status:
        // Active articles come first in ascending order.
        result = itemA.isActive() == itemB.isActive() ? 0 : (itemA.isActive() ? -1 : 1);
        break;
    // Serves the name column and also the columns without an order of their own, such as actions
    // and sources.
    default:
        result = textCompare(itemA.name().toLower(), itemB.name().toLower());
        break;
    }
    if (result == 0) {
        result = textCompare(itemA.id().value(), itemB.id().value());
    }
    // Reduced to -1, 0 or 1 before the sign is turned, as the size of a text comparison's result
    // has no meaning.
    result = result < 0 ? -1 : (result > 0 ? 1 : 0);
    return ascending ? result : -result;
}

// The entries follow the catalog_column indexes; only the actions column depends on the argument.
QList<int> CatalogItemsListState::initialWidths(bool withCorrespondence) {
    return {110, 240, 120, 140, 90, 130, withCorrespondence ? 144 : 108, 300};
}

int CatalogItemsListState::minimumWidth(int widthIndex, bool withCorrespondence) {
    if (widthIndex == catalog_column::actions) {
        return withCorrespondence ? 144 : 108;
    }
    return kMinimumWidth;
}

void CatalogItemsListState::resize(int widthIndex, int delta, bool withCorrespondence) {
    if (widthIndex < 0 || widthIndex >= widths.size()) {
        return;
    }
    // Added in 64 bits so that an extreme delta cannot overflow before the clamp. A code column of
    // 110 px dragged by -50 asks for 60 and is held at 80.
    const qint64 wanted = qint64(widths[widthIndex]) + delta;
    widths[widthIndex] =
        int(std::clamp<qint64>(wanted, minimumWidth(widthIndex, withCorrespondence), kMaximumWidth));
}

std::vector<CatalogRecord> catalogFilteredRecords(const CatalogItemsInputs &inputs,
                                                  const CatalogItemsListState &state) {
    std::vector<CatalogRecord> kept;
    // The source set is the complete one when it has been read, else the loaded records; the
    // filters then cover only those.
    for (const CatalogRecord &record : inputs.sourceSet()) {
        if (!state.commercialPages && isOfferOfAnotherArticle(record)) {
            continue;
        }
        if ((state.statusFilter == CatalogStatusFilter::active && !record.item().isActive()) ||
            (state.statusFilter == CatalogStatusFilter::inactive && record.item().isActive())) {
            continue;
        }
        if (!matchesCorrespondence(record, state.correspondenceFilter)) {
            continue;
        }
        if (!state.oldReferences && isOldReference(record)) {
            continue;
        }
        kept.push_back(record);
    }
    const CatalogRecordSort sort = state.sort;
    std::stable_sort(kept.begin(), kept.end(), [&](const CatalogRecord &a, const CatalogRecord &b) {
        return sort.compare(a, b, inputs.quantities) < 0;
    });
    return kept;
}

std::vector<CatalogRecord> catalogDisplayedRecords(const std::vector<CatalogRecord> &filtered,
                                                   const CatalogItemsInputs &inputs) {
    // After a full read the filtered set can exceed the loaded rows: with 50 loaded and 320
    // filtered, the first 50 in sort order are shown, which need not be the 50 loaded ones. With
    // 12 filtered, all 12 are shown.
    const std::size_t shown = std::min(filtered.size(), inputs.records.size());
    return std::vector<CatalogRecord>(filtered.begin(), filtered.begin() + qsizetype(shown));
}

CatalogPhysicalTotal catalogPhysicalTotal(const std::vector<CatalogRecord> &filtered,
                                          const QHash<QString, qint64> &quantities) {
    std::vector<qint64> counted;
    for (const CatalogRecord &record : filtered) {
        if (countsForPhysicalTotal(record, quantities)) {
            counted.push_back(quantities.value(record.item().id().value()));
        }
    }
    // The count goes along with the sum because a sum of 0 is ambiguous: with 0 counted nothing is
    // known, with 3 counted the stock is known and adds up to zero.
    return {wideSum(counted, [](qint64 quantity) { return quantity; }), int(counted.size())};
}

QString catalogSummaryText(const CatalogItemsInputs &inputs, const std::vector<CatalogRecord> &filtered,
                           qsizetype displayed) {
    QString text = QString::number(displayed) + QStringLiteral(" référence(s) affichée(s)");
    if (inputs.hasMore) {
        text += QStringLiteral(" · suite disponible");
    }
    text += QStringLiteral(" · Total filtres : ");
    const QString filteredCount = QString::number(filtered.size());
    // The number of filtered records is a true total only when the complete set was read or no
    // page is left. In between, a running count is announced before the plain "non vérifié".
    if (inputs.allRecords) {
        text += filteredCount;
    } else if (inputs.counting) {
        text += QStringLiteral("calcul en cours");
    } else if (inputs.hasMore) {
        text += QStringLiteral("non vérifié");
    } else {
        text += filteredCount;
    }
    text += QStringLiteral(". ");
    const CatalogPhysicalTotal total = catalogPhysicalTotal(filtered, inputs.quantities);
    // The total can be negative, so the limit is tested on its magnitude, and before the sum is
    // narrowed to 64 bits.
    const Int128 magnitude = total.sum < 0 ? -total.sum : total.sum;
    if (total.counted == 0) {
        text += QStringLiteral("Quantité physique : inconnue. ");
    } else if (magnitude > Int128(kMaxExactInteger)) {
        text += QStringLiteral("Quantité physique totale hors limite exacte. ");
    } else {
        text += QStringLiteral("Quantité physique connue : ") + formatStockQuantity(qint64(total.sum)) +
                QStringLiteral(" pour ") + QString::number(total.counted) + QStringLiteral(" référence(s). ");
    }
    // Without the complete set, the total above covers only the loaded records, and the line says
    // so.
    if (!inputs.allRecords && inputs.hasMore) {
        text += QStringLiteral("Quantités des lignes affichées uniquement. ");
    }
    text += inputs.readingQuantities ? QStringLiteral("Vérification du stock…")
                                     : QStringLiteral("Les quantités inconnues restent distinctes de zéro.");
    return text;
}

QString catalogPriceCellText(const QString &formatted) {
    // Cutting at the last space keeps those that group the digits. A text without a plain space is
    // returned whole; a no-break space does not count as one.
    const qsizetype space = formatted.lastIndexOf(u' ');
    return space < 0 ? formatted : formatted.left(space);
}

} // namespace ledgra
