#pragma once

#include "core/async/alive_guard.h"
#include "features/invoices/domain/connected_import_catalog_item.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <optional>

class QToolButton;

namespace ledgra {

class InvoiceDraftController;
class LedgraChipGroup;
class LedgraFieldRow;

// "Facture boutique": the document format of a retail draft, and a scan field
// where a product reference (typed, or a scanner's digits and Enter) adds the
// article. The target's catalogue is kept for the next scans until a scan is
// refused or the target changes.
class InvoiceRetailControls final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCatalogUnavailable = QStringLiteral("Catalogue indisponible. Réessayez.");

    // No loader: no scan field (shop orders, or no composition).
    InvoiceRetailControls(InvoiceDraftController *controller, InvoiceCatalogLoader loadCatalog,
                          QWidget *parent = nullptr);
    ~InvoiceRetailControls() override;

    void setCatalogLoader(InvoiceCatalogLoader loadCatalog);
    void sync();
    void scan(const QString &reference);
    bool isBusy() const noexcept { return m_busy; }
    LedgraFieldRow *scanField() const { return m_scan; }

private:
    QCoro::Task<void> runScan(QString reference);
    void present();

    InvoiceDraftController *m_controller;
    InvoiceCatalogLoader m_loadCatalog;
    bool m_busy = false;
    std::optional<QString> m_error;
    std::optional<QString> m_cachedKey;
    std::optional<QList<ConnectedImportCatalogItem>> m_cached;
    LedgraChipGroup *m_formats = nullptr;
    LedgraFieldRow *m_scan = nullptr;
    QToolButton *m_add = nullptr;
    AliveGuard m_alive;
};

} // namespace ledgra
