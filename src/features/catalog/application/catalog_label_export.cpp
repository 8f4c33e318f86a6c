/*
 * Builds the label workbook of a brand's catalog or of one shop's catalog. prepare() reads the
 * pages one after another, filters the records, reads stock for the store of the target it is
 * given, then passes the kept records and quantities to catalogLabelRows(), whose rows go to
 * CatalogLabelWorkbook::build. The free functions keep no state and depend only on their
 * arguments. prepare() does not resolve the point of sale itself, so catalogLabelStockTarget() has
 * to be applied before it is called.
 */
#include "features/catalog/application/catalog_label_export.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "features/catalog/infrastructure/catalog_label_workbook.h"

#include <QSet>

#include <algorithm>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

// A magnitude with `digits` decimals, the sign in front: no floating point,
// and no negation that could overflow.
QString fixedPoint(qint64 value, int digits) {
    const bool negative = value < 0;
    // Unsigned subtraction wraps modulo 2^64, so even the lowest qint64 gives its true magnitude,
    // 2^63.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    quint64 scale = 1;
    for (int i = 0; i < digits; ++i) {
        scale *= 10;
    }
    // The sign is written on its own because the whole part may be 0: -5 at two digits splits into
    // 0 and 5, and gives "-0.05".
    QString text = negative ? u"-"_s : QString();
    text += QString::number(magnitude / scale);
    if (digits > 0) {
        // The remainder loses its leading zeros as a number, so it is padded: 1205 at two digits
        // leaves 5, written "05", for "12.05".
        text += u'.' + QString::number(magnitude % scale).rightJustified(digits, u'0');
    }
    return text;
}

// The store is left out of the comparison, so all points of sale of one brand match each other.
bool sameBrand(const InvoiceDraftTarget &a, const InvoiceDraftTarget &b) {
    return a.workspaceId() == b.workspaceId() && a.businessProfileId() == b.businessProfileId();
}

} // namespace

QString catalogLabelCode(const CatalogRecord &record) {
    if (const auto &code = record.physicalProductCode(); code && !code->isEmpty()) {
        return *code;
    }
    return record.item().sku().value_or(QString());
}

QString catalogLabelPriceText(const Money &price) {
    return fixedPoint(price.minorUnits(), price.currency().fractionDigits());
}

QString catalogLabelStockText(qint64 milliunits) {
    return fixedPoint(milliunits, 3);
}

CatalogLabelRows catalogLabelRows(CatalogLabelExportMode mode, const std::vector<CatalogRecord> &kept,
                                  const QHash<CatalogItemId, qint64> &onHand) {
    // Zero found in `onHand` is a known quantity and differs from nullopt, which means untracked
    // or not read.
    const auto quantityOf = [&](const CatalogRecord &record) -> std::optional<qint64> {
        const auto found = onHand.constFind(record.item().id());
        if (!record.item().trackStock() || found == onHand.cend()) {
            return std::nullopt;
        }
        return *found;
    };
    const auto rowOf = [](const CatalogRecord &record, const std::optional<qint64> &quantity) {
        const CatalogItem &item = record.item();
        return CatalogLabelRow{item.name(), catalogLabelCode(record), catalogLabelPriceText(item.salePrice()),
                               item.salePrice().currency().code(),
                               quantity ? catalogLabelStockText(*quantity) : QString()};
    };

    CatalogLabelRows result;
    if (mode == CatalogLabelExportMode::products) {
        result.rows.reserve(kept.size());
        for (const CatalogRecord &record : kept) {
            const std::optional<qint64> quantity = quantityOf(record);
            // Articles that do not track stock are counted here too, since their cell is also
            // empty.
            result.unverifiedStockCount += quantity ? 0 : 1;
            result.rows.push_back(rowOf(record, quantity));
        }
        return result;
    }

    // Every article is checked and the labels counted before a single row is
    // made: a quantity near 2^53 thousandths must fail, not fill the memory.
    Int128 labels = 0;
    for (const CatalogRecord &record : kept) {
        const std::optional<qint64> quantity = quantityOf(record);
        // The SKU is required even when a physical product code would be printed. 2500 fails, as
        // 2500 % 1000 is 500; -2000 passes and simply yields no label.
        if (!quantity || *quantity % 1000 != 0 || record.item().sku().value_or(QString()).trimmed().isEmpty()) {
            fail(u"Une quantité entière vérifiée et un SKU sont requis pour chaque produit."_s);
        }
        // Negative stock adds 0 rather than its value; otherwise -5000 units of one article would
        // hide 5000 labels of another from the limit.
        labels += *quantity > 0 ? Int128(*quantity / 1000) : 0;
        // Tested after each article, so the loop stops at the first excess; exactly 10,000 labels
        // pass.
        if (labels > CatalogLabelExport::kMaxLabels) {
            fail(u"Plus de 10 000 étiquettes. Réduisez le lot."_s);
        }
    }
    result.rows.reserve(std::size_t(labels));
    for (const CatalogRecord &record : kept) {
        // The first loop has thrown for any record without a quantity, and `onHand` has not
        // changed since, so the optional holds a value here.
        const qint64 quantity = *quantityOf(record);
        const CatalogLabelRow row = rowOf(record, quantity);
        // Runs as often as the count above assumed: 3000 gives three equal rows, zero or a
        // negative quantity none.
        for (qint64 unit = 0; unit < quantity / 1000; ++unit) {
            result.rows.push_back(row);
        }
    }
    return result;
}

QList<InvoiceDraftTarget> catalogLabelStockCandidates(const InvoiceDraftTarget &target,
                                                      const QList<InvoiceDraftTarget> &targets) {
    // The fallback applies only to an empty list. When targets exist but none is of this brand,
    // the result is empty.
    const QList<InvoiceDraftTarget> all = targets.isEmpty() ? QList<InvoiceDraftTarget>{target} : targets;
    QList<InvoiceDraftTarget> candidates;
    for (const InvoiceDraftTarget &candidate : all) {
        if (sameBrand(candidate, target)) {
            candidates.append(candidate);
        }
    }
    return candidates;
}

std::optional<InvoiceDraftTarget> catalogLabelStockTarget(const InvoiceDraftTarget &target,
                                                          const QList<InvoiceDraftTarget> &targets,
                                                          const std::optional<CatalogShop> &shop,
                                                          const std::optional<QString> &chosenKey) {
    const QList<InvoiceDraftTarget> candidates = catalogLabelStockCandidates(target, targets);
    // For such a shop its own store decides alone: without a matching candidate the answer is
    // none, and `chosenKey` is not consulted.
    if (shop && shop->source() == u"ledgra"_s) {
        for (const InvoiceDraftTarget &candidate : candidates) {
            if (candidate.storeId().value() == shop->sourceStoreId()) {
                return candidate;
            }
        }
        return std::nullopt;
    }
    // A key that no longer matches gives none, even when a single candidate remains, so another
    // store's stock is not read in place of the chosen one.
    if (chosenKey) {
        for (const InvoiceDraftTarget &candidate : candidates) {
            if (candidate.key() == *chosenKey) {
                return candidate;
            }
        }
        return std::nullopt;
    }
    if (candidates.size() == 1) {
        return candidates.front();
    }
    return std::nullopt;
}

// The clock is kept by address and not owned: it must outlive this export and any prepare() still
// running, which asks it for the time in its last step.
CatalogLabelExport::CatalogLabelExport(std::shared_ptr<CatalogShopRepository> shops,
                                       std::shared_ptr<CatalogAdministrationRepository> catalog,
                                       std::shared_ptr<CatalogStockStateRepository> stock, LedgraClock &clock)
    : m_shops(std::move(shops)), m_catalog(std::move(catalog)), m_stock(std::move(stock)), m_clock(&clock) {}

QCoro::Task<CatalogLabelExportFile> CatalogLabelExport::prepare(CatalogLabelExportMode mode,
                                                                std::vector<CatalogItemId> selectedIds,
                                                                std::optional<CatalogShop> shop,
                                                                InvoiceDraftTarget target) {
    // Copies: this export may be a temporary of its caller.
    const std::shared_ptr<CatalogShopRepository> shops = m_shops;
    const std::shared_ptr<CatalogAdministrationRepository> catalog = m_catalog;
    const std::shared_ptr<CatalogStockStateRepository> stock = m_stock;
    LedgraClock &clock = *m_clock;
    // A null stock repository is accepted here; its absence only matters once quantities are
    // needed.
    if (!shops || !catalog) {
        throw StateException(u"Export sans catalogue."_s);
    }
    const WorkspaceId workspace = target.workspaceId();
    const BusinessProfileId brand = target.businessProfileId();

    QCoro::Task<std::vector<CatalogShop>> listing = shops->listShops(workspace, brand);
    const std::vector<CatalogShop> listed = co_await std::move(listing);
    if (shop && std::none_of(listed.cbegin(), listed.cend(),
                             [&](const CatalogShop &candidate) { return candidate.key() == shop->key(); })) {
        fail(u"Boutique source indisponible."_s);
    }

    // An empty selection means every eligible article; repeated ids collapse into one.
    const QSet<CatalogItemId> selection(selectedIds.cbegin(), selectedIds.cend());
    std::vector<CatalogRecord> kept;
    // Holds every article read, including those filtered out of `kept`; the stock request is made
    // with this full list.
    std::vector<CatalogItemId> read;
    QSet<CatalogItemId> seen;
    QSet<QString> cursors;
    std::optional<QString> cursor;
    for (int reads = 1;; ++reads) {
        const std::optional<CatalogItemId> after =
            cursor ? std::optional<CatalogItemId>(CatalogItemId(*cursor)) : std::nullopt;
        QCoro::Task<RepositoryPage<CatalogRecord>> reading =
            shop ? shops->listItems(after, brand, *shop, workspace, QString())
                 : catalog->list(after, brand, workspace, QString());
        const RepositoryPage<CatalogRecord> page = co_await std::move(reading);
        for (const CatalogRecord &record : page.items()) {
            const CatalogItem &item = record.item();
            // A foreign or repeated record ends the export instead of being skipped. The limit
            // covers all articles read, not just the kept ones: the 10,000th is accepted, the next
            // one fails.
            if (item.workspaceId() != workspace || item.businessProfileId() != brand || seen.contains(item.id()) ||
                seen.size() >= kMaxArticles) {
                fail(u"Catalogue hors périmètre ou pagination invalide."_s);
            }
            seen.insert(item.id());
            read.push_back(item.id());
            // True when the record points to another article as its physical one; an absent id or
            // its own id leaves it ungrouped.
            const bool grouped = record.physicalArticleId() && *record.physicalArticleId() != item.id().value();
            if ((selection.isEmpty() || selection.contains(item.id())) &&
                !catalogLabelCode(record).startsWith(u"H-"_s) && !grouped) {
                kept.push_back(record);
            }
        }
        if (!page.hasMore()) {
            break;
        }
        // A cursor seen before would make the loop go round: if the pages return A, B, then A
        // again, the third one fails here, even if the pages are empty.
        if (!page.nextCursor() || page.nextCursor()->trimmed().isEmpty() || cursors.contains(*page.nextCursor())) {
            fail(u"Curseur catalogue invalide."_s);
        }
        // Comes after the hasMore() test, so a last page at read kMaxReads is still accepted.
        if (reads >= kMaxReads) {
            fail(u"Catalogue trop volumineux ou pagination invalide."_s);
        }
        cursors.insert(*page.nextCursor());
        cursor = page.nextCursor();
    }

    QSet<CatalogItemId> keptIds;
    for (const CatalogRecord &record : kept) {
        keptIds.insert(record.item().id());
    }
    // A selected article that was not read, or was filtered out, refuses the whole export rather
    // than leaving it silently short.
    for (const CatalogItemId &id : selection) {
        if (!keptIds.contains(id)) {
            fail(u"La sélection a changé. Actualisez et sélectionnez les articles physiques."_s);
        }
    }
    if (kept.empty()) {
        fail(u"Aucun article à exporter."_s);
    }

    // Stays empty without a repository or after a failed read. Products then get empty stock
    // cells, while catalogLabelRows() refuses stock labels for lack of a quantity.
    QHash<CatalogItemId, qint64> onHand;
    if (stock) {
        bool verified = true;
        try {
            QCoro::Task<CatalogStockQuantities> counting =
                stock->readStockState(brand, read, target.storeId(), workspace);
            onHand = (co_await std::move(counting)).onHand();
        } catch (...) {
            verified = false;
        }
        if (!verified && mode == CatalogLabelExportMode::stockLabels) {
            fail(u"Stock non vérifié. Utilisez l’export produits et vérifiez les quantités."_s);
        }
    }

    const CatalogLabelRows rows = catalogLabelRows(mode, kept, onHand);
    // Only stock labels can get here with no rows, when every quantity is zero or negative:
    // products have one row per kept record.
    if (rows.rows.empty()) {
        fail(u"Aucune unité en stock à étiqueter."_s);
    }
    // The count passed is that of articles, not of rows; kMaxArticles bounds it, so it fits an
    // int.
    co_return CatalogLabelWorkbook::build(mode == CatalogLabelExportMode::stockLabels, int(kept.size()), rows.rows,
                                          rows.unverifiedStockCount, clock.now());
}

} // namespace ledgra
