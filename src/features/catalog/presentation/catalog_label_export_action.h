#pragma once

#include "core/async/request_sequence.h"
#include "core/domain/clock.h"
#include "core/widgets/ledgra_action_button.h"
#include "features/catalog/application/catalog_label_export.h"
#include "features/catalog/infrastructure/catalog_export_download_native.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>


namespace ledgra {

// Everything the export reads, as the catalog page hands it on each rebuild.
struct CatalogLabelExportInputs {
    std::optional<InvoiceDraftTarget> target; // the brand scope; none disables the export
    std::optional<CatalogShop> shop;          // the shop shown, none for all shops
    std::shared_ptr<CatalogShopRepository> shops;
    std::shared_ptr<CatalogAdministrationRepository> repository;
    std::vector<CatalogItemId> selectedIds;
    std::shared_ptr<CatalogStockStateRepository> stock; // none: no stock is read
    QList<InvoiceDraftTarget> targets;                  // the page's brand targets
    bool enabled = false;
};

// The label export's button on the catalog's actions bar: a click exports
// every article of the scope (or the selection) one row each; a secondary
// click, the menu key or a long press opens the menu with the point of sale,
// both modes and the printer's help. While it prepares, the button shows an
// hourglass and "Préparation Excel…" and refuses a second export. Its outcome
// goes to the page's message area, and only while the export is the latest:
// a rebuild with another target or shop drops it.
class CatalogLabelExportAction final : public LedgraActionButton {
    Q_OBJECT
public:
    static constexpr const char *kGeneralFailure = "Export indisponible. Aucune donnée modifiée.";

    CatalogLabelExportAction(CatalogLabelExportInputs inputs, CatalogLabelDownload download,
                             QWidget *parent = nullptr, LedgraClock &clock = systemClock());
    ~CatalogLabelExportAction() override;

    // A rebuild. The export's state (a running export, the chosen point of
    // sale) is kept unless the target's key or the shop's key changes, or a
    // shop comes or goes; other repository objects keep it too.
    void setInputs(CatalogLabelExportInputs inputs);
    const CatalogLabelExportInputs &inputs() const { return m_inputs; }

    bool isBusy() const { return m_busy; }
    // Enabled and not busy.
    bool canExport() const;
    QList<InvoiceDraftTarget> pointOfSaleCandidates() const;
    std::optional<InvoiceDraftTarget> pointOfSale() const;
    // Whether the stock-labels entry may run now.
    bool canExportStockLabels() const;

    void exportLabels(CatalogLabelExportMode mode);
    // The menu, built for the state of this moment; the open menu, or null.
    void openMenu();
    QMenu *menu() const { return m_menu; }
    // A choice of the menu's point-of-sale list (a candidate's key).
    void choosePointOfSale(const QString &key);

signals:
    // After every change of the busy state.
    void busyChanged(bool busy);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<void> run(ResumeToken ticket, CatalogLabelExport exporter, CatalogLabelExportMode mode,
                          std::vector<CatalogItemId> selected, std::optional<CatalogShop> shop,
                          InvoiceDraftTarget target, CatalogLabelDownload download);
    void showFailure(const std::exception_ptr &failure);
    void setBusy(bool busy);
    void reset();
    void refresh();
    QMenu *buildMenu();

    CatalogLabelExportInputs m_inputs;
    CatalogLabelDownload m_download;
    LedgraClock *m_clock;
    RequestSequence m_generation;
    bool m_busy = false;
    std::optional<QString> m_chosenKey;
    QPointer<QMenu> m_menu;
    QTimer m_longPress;
};

} // namespace ledgra
