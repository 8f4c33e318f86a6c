#pragma once

#include "core/domain/entity_id.h"

#include <QString>

#include <optional>

namespace ledgra {

struct InvoiceLineDraftFields {
    qint64 id = 0;
    QString description{};
    qint64 quantity = 1;
    qint64 unitPriceMinor = 0;
    std::optional<qint64> catalogPriceMinor{};
    std::optional<CatalogItemId> catalogItemId{};
    std::optional<QString> sku{};
    qint64 catalogSelectionRevision = 0;
};

struct InvoiceLineDraftChanges {
    std::optional<qint64> catalogSelectionRevision{};
    bool clearCatalog = false;
    std::optional<QString> description{};
    std::optional<qint64> quantity{};
    std::optional<QString> sku{};
    std::optional<qint64> unitPriceMinor{};
};

// One line of a draft. The catalogue binding (article and its price) is set
// only by building a new line; a copy may only keep or drop it.
class InvoiceLineDraft {
public:
    explicit InvoiceLineDraft(InvoiceLineDraftFields fields) : m(std::move(fields)) {}

    qint64 id() const noexcept { return m.id; }
    const QString &description() const noexcept { return m.description; }
    qint64 quantity() const noexcept { return m.quantity; }
    qint64 unitPriceMinor() const noexcept { return m.unitPriceMinor; }
    const std::optional<qint64> &catalogPriceMinor() const noexcept { return m.catalogPriceMinor; }
    const std::optional<CatalogItemId> &catalogItemId() const noexcept { return m.catalogItemId; }
    const std::optional<QString> &sku() const noexcept { return m.sku; }
    qint64 catalogSelectionRevision() const noexcept { return m.catalogSelectionRevision; }
    const InvoiceLineDraftFields &fields() const noexcept { return m; }

    // A true clearCatalog drops the article, its price and the SKU, a given SKU included.
    InvoiceLineDraft copyWith(const InvoiceLineDraftChanges &changes) const;

    // quantity × unit price within 0..2^53−1, else StateException
    // "Montant de ligne hors précision exacte.".
    qint64 totalMinor() const;

    friend bool operator==(const InvoiceLineDraft &a, const InvoiceLineDraft &b) {
        return a.m.id == b.m.id && a.m.description == b.m.description && a.m.quantity == b.m.quantity &&
               a.m.unitPriceMinor == b.m.unitPriceMinor && a.m.catalogPriceMinor == b.m.catalogPriceMinor &&
               a.m.catalogItemId == b.m.catalogItemId && a.m.sku == b.m.sku &&
               a.m.catalogSelectionRevision == b.m.catalogSelectionRevision;
    }

private:
    InvoiceLineDraftFields m;
};

} // namespace ledgra
