#pragma once

#include "core/async/alive_guard.h"
#include "features/stock/application/stock_retail_intents.h"
#include "features/stock/domain/stock_retail_values.h"
#include "features/stock/presentation/stock_glass_dialog.h"

#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QTabBar;

namespace ledgra {

class LedgraClock;
class LedgraPickers;
class SecureRandomSource;

class LedgraActionButton;
class StockProductsTable;
class StockRetailController;

// What the products dialog opens from other screens.
struct StockProductsDialogHooks {
    // The inventory entry of a product, over `parent`; `hasBase` tells a
    // recount from a first count.
    std::function<void(QWidget *parent, const StockRetailProduct &product, bool hasBase)> openInventoryEntry;
    // The latest inventories of the shop; a row's reference goes to
    // `selectReference`. None: the tab stays empty.
    std::function<QWidget *(QWidget *parent, std::function<void(const StockInventoryReference &)> selectReference)>
        makeInventoriesPanel;

    // The program's own: the inventory entry dialog and the inventories
    // panel over the controller. Everything given must outlive the dialogs.
    static StockProductsDialogHooks standard(StockRetailController &controller, SecureRandomSource &random,
                                             LedgraPickers &pickers, LedgraClock &clock);
};

// "Produits et stock": the shop's products, where tracking is switched on and
// a product's inventory entry is opened from its quantity; the journal; the
// latest inventories. It follows the controller at every change.
class StockProductsDialog final : public StockGlassDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 1050;
    static constexpr double kHeightShare = 0.64;
    static constexpr int kMaximisedWidthMargin = 48;
    static constexpr int kMaximisedHeightMargin = 180;
    static constexpr int kMaximisedMinimumHeight = 120;

    StockProductsDialog(StockRetailController &controller, QWidget *anchor, StockProductsDialogHooks hooks = {});
    ~StockProductsDialog() override;

    // The size of the content in a window of `window`.
    static QSize contentSize(QSize window, bool maximised);
    // Whether a count of the product would be a recount: a location is known
    // (chosen, or the only physical one) and its quantity is known.
    static bool hasBase(const StockPageSelection &selection, const StockRetailContext &context,
                        const std::optional<StockRetailHistory> &history, const QString &catalogItemId);

    // Checks the reference against the shop first: a refusal is shown and the
    // dialog stays; otherwise the dialog closes and the page follows it.
    void selectReference(const StockInventoryReference &reference);
    void toggleMaximised();

    QTabBar *tabBar() const { return m_tabs; }
    QStackedWidget *pages() const { return m_pages; }
    StockProductsTable *table() const { return m_table; }
    QScrollArea *journalPage() const { return m_journal; }
    QWidget *inventoriesPage() const { return m_inventories; }
    QLabel *errorLabel() const { return m_error; }
    QLabel *successLabel() const { return m_success; }
    QLabel *unavailableLabel() const { return m_unavailable; }
    LedgraActionButton *closeButton() const { return m_close; }
    QWidget *frame() const { return m_frame; }

private:
    void refresh();
    void refreshJournal();
    void showTab(int index);
    void openQuantity(const StockRetailProduct &product);

    QPointer<StockRetailController> m_controller;
    StockProductsDialogHooks m_hooks;
    QPointer<QWidget> m_anchor;
    QWidget *m_frame;
    QStackedWidget *m_states;
    QWidget *m_waiting;
    QLabel *m_unavailable;
    QTabBar *m_tabs;
    QLabel *m_error;
    QLabel *m_success;
    QStackedWidget *m_pages;
    StockProductsTable *m_table;
    QScrollArea *m_journal;
    QWidget *m_inventories;
    QWidget *m_inventoriesPanel = nullptr;
    LedgraActionButton *m_close;
    AliveGuard m_alive;
};

} // namespace ledgra
