#pragma once

#include "core/domain/entity_id.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace ledgra {

struct ConnectedImportCatalogItemFields {
    CatalogItemId id;
    WorkspaceId workspaceId;
    BusinessProfileId businessProfileId;
    QString name{};
    qint64 unitPriceMinor = 0;
    QString currencyCode{};
    std::optional<QString> sku{};
    qint64 installmentCount = 1;
    std::optional<qint64> installmentPriceMinor{};
    std::optional<qint64> sourceRow{};
};

// A catalogue article that may be sold on one target.
class ConnectedImportCatalogItem {
public:
    static constexpr qint64 kMaxInstallmentCount = 999999;

    // ArgumentException for a blank name, a price outside 0..2^53−1 or an
    // instalment count outside 1..999999.
    explicit ConnectedImportCatalogItem(ConnectedImportCatalogItemFields fields);

    const CatalogItemId &id() const noexcept { return m.id; }
    const WorkspaceId &workspaceId() const noexcept { return m.workspaceId; }
    const BusinessProfileId &businessProfileId() const noexcept { return m.businessProfileId; }
    const QString &name() const noexcept { return m.name; }
    qint64 unitPriceMinor() const noexcept { return m.unitPriceMinor; }
    const QString &currencyCode() const noexcept { return m.currencyCode; }
    const std::optional<QString> &sku() const noexcept { return m.sku; }
    qint64 installmentCount() const noexcept { return m.installmentCount; }
    const std::optional<qint64> &installmentPriceMinor() const noexcept { return m.installmentPriceMinor; }
    const std::optional<qint64> &sourceRow() const noexcept { return m.sourceRow; }

    // Same workspace and brand as the target, and the target's currency: an
    // article kept from another target is never put on a line.
    bool matches(const InvoiceDraftTarget &target) const;

    friend bool operator==(const ConnectedImportCatalogItem &a, const ConnectedImportCatalogItem &b) {
        return a.m.id == b.m.id && a.m.workspaceId == b.m.workspaceId &&
               a.m.businessProfileId == b.m.businessProfileId && a.m.name == b.m.name &&
               a.m.unitPriceMinor == b.m.unitPriceMinor && a.m.currencyCode == b.m.currencyCode &&
               a.m.sku == b.m.sku && a.m.installmentCount == b.m.installmentCount &&
               a.m.installmentPriceMinor == b.m.installmentPriceMinor && a.m.sourceRow == b.m.sourceRow;
    }

private:
    ConnectedImportCatalogItemFields m;
};

// The catalogue of a target, as the targets loader reads it.
using InvoiceCatalogLoader = std::function<QCoro::Task<QList<ConnectedImportCatalogItem>>(InvoiceDraftTarget)>;

} // namespace ledgra
