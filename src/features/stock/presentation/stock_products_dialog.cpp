/*
 * Shows the products, the stock journal and, unless all stores are shown together, the inventories
 * of the retail controller in one dialog. The changed signals of the controller and of its
 * tracking actions lead to refresh, which picks the waiting page or the tabs and hands new inputs
 * to the table and the journal. The entry dialog and the inventories panel come from hooks, so the
 * dialog itself does not need their random source, pickers or clock. Work started here reports its
 * errors as messages, over the dialog while it is open and over the anchor after it has closed.
 */
#include "features/stock/presentation/stock_products_dialog.h"

#include "core/async/guarded_boundary.h"
#include "core/domain/ledgra_errors.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_busy_spinner.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_overlay.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/application/stock_retail_errors.h"
#include "features/stock/presentation/stock_inventory_entries_panel.h"
#include "features/stock/presentation/stock_inventory_entry_dialog.h"
#include "features/stock/presentation/stock_products_table.h"
#include "features/stock/presentation/stock_products_tracking_bar.h"
#include "features/stock/presentation/stock_retail_history.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

// The hooks capture all four arguments by reference, so these must outlive the returned hooks and
// any dialog that holds them.
StockProductsDialogHooks StockProductsDialogHooks::standard(StockRetailController &controller,
                                                            SecureRandomSource &random, LedgraPickers &pickers,
                                                            LedgraClock &clock) {
    StockProductsDialogHooks hooks;
    hooks.openInventoryEntry = [&controller, &random, &pickers, &clock](QWidget *parent,
                                                                         const StockRetailProduct &product,
                                                                         bool hasBase) {
        auto *dialog = new StockInventoryEntryDialog(controller, product, hasBase, random, pickers, clock, parent);
        // The entry dialog is opened without waiting, so its own finished signal has to release
        // it, whether it was accepted or rejected.
        QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
        dialog->open();
    };
    hooks.makeInventoriesPanel = [&controller, &clock](QWidget *parent,
                                                       std::function<void(const StockInventoryReference &)> select) {
        try {
            // Both returns are cast to QWidget because a lambda without a declared return type
            // needs the same type from each of them.
            return static_cast<QWidget *>(new StockInventoryEntriesPanel(
                StockInventoryEntriesPanel::from(controller, [select](StockInventoryReference reference) {
                    select(reference);
                }),
                clock, parent));
        } catch (const LedgraException &failure) {
            // The failure's text takes the panel's place as an ordinary widget. The dialog keeps
            // it like a panel, so it does not ask the hook again when the tab is shown once more.
            return static_cast<QWidget *>(ledgraPlainLabel(failure.message(), parent, {.role = LedgraRole::error}));
        }
    };
    return hooks;
}

namespace {

// The dialog's content asks for the size the window allows it, whatever it
// holds: it has no layout of its own, so no row can make it taller.
class Frame final : public QWidget {
public:
    // The size is a callback and not a value, so each sizeHint() follows the window's present size
    // and the maximised state.
    Frame(std::function<QSize()> size, QWidget *parent) : QWidget(parent), m_size(std::move(size)) {}
    void setContent(QWidget *content) {
        m_content = content;
        m_content->setParent(this);
    }
    QSize sizeHint() const override { return m_size(); }
    // A minimum of no width and at most 120 in height lets the dialog shrink in a small window,
    // even though the preferred size is larger.
    QSize minimumSizeHint() const override { return {0, qMin(m_size().height(), 120)}; }

protected:
    // With no layout to do it, the content is fitted to the frame here, each time the frame is
    // resized.
    void resizeEvent(QResizeEvent *) override {
        if (m_content) {
            m_content->setGeometry(rect());
        }
    }

private:
    std::function<QSize()> m_size;
    QWidget *m_content = nullptr;
};

// The values serve as indexes of both the tab bar and m_pages, so the two must be filled in this
// order. The inventories come last because their tab comes and goes, and removing it must not
// shift the others.
enum Tab { products = 0, journal = 1, inventories = 2 };

} // namespace

// Maximised, the content takes the window less fixed margins, but its height never falls below the
// minimum, even in a lower window. Otherwise the width is constant and the height is a share of
// the window's, cut to whole pixels.
QSize StockProductsDialog::contentSize(QSize window, bool maximised) {
    if (maximised) {
        return {window.width() - kMaximisedWidthMargin,
                qMax(kMaximisedMinimumHeight, window.height() - kMaximisedHeightMargin)};
    }
    return {kWidth, int(window.height() * kHeightShare)};
}

// Tells whether the product already has a known quantity at a definite location. A missing history
// counts as no.
bool StockProductsDialog::hasBase(const StockPageSelection &selection, const StockRetailContext &context,
                                  const std::optional<StockRetailHistory> &history, const QString &catalogItemId) {
    const qsizetype physical = std::count_if(context.locations.begin(), context.locations.end(), [](const StockLocation &l) {
        return l.kind() != StockLocationKind::virtualLocation;
    });
    // The location is definite when one is selected or when just one is not virtual. One shop and
    // one virtual location with nothing selected pass; two shops with nothing selected do not.
    const bool located = selection.locationId.has_value() || physical == 1;
    if (!located || !history) {
        return false;
    }
    const QList<StockRetailAvailability> &rows = history->availability();
    return std::any_of(rows.begin(), rows.end(), [&catalogItemId](const StockRetailAvailability &row) {
        return row.catalogItemId == catalogItemId && row.quantityKnown;
    });
}

StockProductsDialog::StockProductsDialog(StockRetailController &controller, QWidget *anchor,
                                         StockProductsDialogHooks hooks)
    : StockGlassDialog(u"Produits et stock"_s, anchor, kWidth,
                       {.closable = true, .maximised = false, .maximise = [this] { toggleMaximised(); }}),
      m_controller(&controller), m_hooks(std::move(hooks)), m_anchor(anchor) {
    setObjectName(u"stock-products-dialog"_s);
    m_frame = new Frame(
        [this] {
            // Looked up at each call, because the anchor can go or its window can change size
            // while the dialog is open. Without a host window, 1280 by 800 stands in.
            const QWidget *host = m_anchor ? LedgraOverlay::hostWindowOf(m_anchor) : nullptr;
            return contentSize(host ? host->size() : QSize(1280, 800), isMaximised());
        },
        this);
    m_frame->setObjectName(u"stock-products-frame"_s);
    m_states = new QStackedWidget(m_frame);
    static_cast<Frame *>(m_frame)->setContent(m_states);

    // Added first, so this is page 0 of m_states, and the tabbed content below becomes page 1, the
    // number refresh switches to.
    m_waiting = new QWidget(m_states);
    auto *waitingColumn = new QVBoxLayout(m_waiting);
    waitingColumn->addStretch(1);
    auto *ring = new LedgraBusySpinner(m_waiting);
    ring->setObjectName(u"stock-products-loading"_s);
    waitingColumn->addWidget(ring, 0, Qt::AlignHCenter);
    m_unavailable = ledgraPlainLabel({}, m_waiting, {.objectName = u"stock-products-unavailable"_s,
                                                     .alignment = Qt::AlignCenter});
    waitingColumn->addWidget(m_unavailable);
    waitingColumn->addStretch(1);
    m_states->addWidget(m_waiting);

    auto *tabbed = new QWidget(m_states);
    auto *column = new QVBoxLayout(tabbed);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_tabs = new QTabBar(tabbed);
    m_tabs->setObjectName(u"stock-products-tabs"_s);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabs->addTab(u"Produits"_s);
    m_tabs->addTab(u"Journal"_s);
    column->addWidget(m_tabs, 0, Qt::AlignLeft);
    m_error = ledgraPlainLabel({}, tabbed, {.objectName = u"stock-products-error"_s, .role = LedgraRole::error});
    column->addWidget(m_error);
    m_success = ledgraPlainLabel({}, tabbed, {.objectName = u"stock-products-success"_s});
    column->addWidget(m_success);
    m_pages = new QStackedWidget(tabbed);
    column->addWidget(m_pages, 1);
    m_states->addWidget(tabbed);

    auto *bar = new StockProductsTrackingBar(controller, [this](const QString &message) { ledgraShowMessage(this, message); });
    m_table = new StockProductsTable(bar, m_pages);
    // The pages go in as table, journal, inventories, to match the Tab values, because showTab
    // uses the tab's index for m_pages unchanged.
    m_pages->addWidget(m_table);
    m_journal = new QScrollArea(m_pages);
    m_journal->setObjectName(u"stock-products-journal"_s);
    m_journal->setWidgetResizable(true);
    m_journal->setFrameShape(QFrame::NoFrame);
    m_journal->viewport()->setAutoFillBackground(false);
    m_pages->addWidget(m_journal);
    // Just an empty holder for now; showTab fills it when the tab is first opened, so a user who
    // never goes there does not pay for the panel.
    m_inventories = new QWidget(m_pages);
    m_inventories->setObjectName(u"stock-products-inventories"_s);
    new QVBoxLayout(m_inventories);
    m_inventories->layout()->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_inventories);
    // Connected after the first tabs are added, so the currentChanged that comes with them does
    // not reach showTab. No call is needed, as m_pages starts on its first page.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { showTab(index); });
    body()->addWidget(m_frame);

    m_close = new LedgraActionButton(ledgraIcon(u"close"_s), u"Fermer"_s, LedgraActionStyle::text, this);
    m_close->setObjectName(u"stock-products-close"_s);
    m_close->setOnPressed([this] { reject(); });
    actions()->addWidget(m_close);

    // Snack bars show over the dialog, which covers the page.
    LedgraMessageArea::install(this);
    connect(&controller, &StockRetailSelection::changed, this, [this] { refresh(); });
    connect(&controller.tracking(), &StockProductTrackingActions::changed, this, [this] { refresh(); });
    // The signals report later changes only, so the present state has to be read once here.
    refresh();
}

StockProductsDialog::~StockProductsDialog() = default;

void StockProductsDialog::toggleMaximised() {
    setMaximised(!isMaximised());
    // The frame's hint depends on isMaximised(), which has just changed, and the layouts must be
    // told to ask for it again.
    m_frame->updateGeometry();
    // The frame asks for its new size before the window is fitted again.
    setFillsWindow(!isMaximised());
    setFillsWindow(isMaximised());
}

void StockProductsDialog::showTab(int index) {
    m_pages->setCurrentIndex(index);
    // The panel is made on the first visit and then kept. If the hook returns null, the holder
    // stays empty and the next visit tries again.
    if (index == inventories && !m_inventoriesPanel && m_hooks.makeInventoriesPanel) {
        m_inventoriesPanel = m_hooks.makeInventoriesPanel(
            m_inventories, [this](const StockInventoryReference &reference) { selectReference(reference); });
        if (m_inventoriesPanel) {
            m_inventories->layout()->addWidget(m_inventoriesPanel);
        }
    }
}

// Safe to repeat: it reads everything anew from the controller and changes the tabs only when
// their number is wrong. After the controller has gone it leaves the last content standing.
void StockProductsDialog::refresh() {
    if (!m_controller) {
        return;
    }
    StockRetailController &controller = *m_controller;
    const std::optional<StockRetailContext> &context = controller.context();
    if (!context) {
        m_states->setCurrentWidget(m_waiting);
        // While there is no context, either the spinner or the text shows, never both: the spinner
        // during loading, else the controller's error or the default text.
        m_waiting->findChild<LedgraBusySpinner *>()->setVisible(controller.loading());
        m_unavailable->setVisible(!controller.loading());
        m_unavailable->setText(controller.error().value_or(u"Produits indisponibles. Actualisez le stock."_s));
        return;
    }
    m_states->setCurrentIndex(1);
    const bool withInventories = !controller.allStores();
    // The count tells whether the third tab is there, so repeated refreshes do not add it twice.
    // If it is removed while current, the tab bar moves to another tab and its signal makes
    // showTab follow.
    if (withInventories && m_tabs->count() == 2) {
        m_tabs->addTab(u"Inventaires"_s);
    } else if (!withInventories && m_tabs->count() == 3) {
        m_tabs->removeTab(inventories);
    }
    m_error->setText(controller.error().value_or(QString()));
    m_error->setVisible(controller.error().has_value());
    m_success->setText(controller.success().value_or(QString()));
    m_success->setVisible(controller.success().has_value());

    StockProductTrackingActions &tracking = controller.tracking();
    StockProductsTable::Inputs inputs;
    inputs.products = context->products;
    inputs.availability = controller.history() ? controller.history()->availability() : QList<StockRetailAvailability>();
    inputs.canManage = controller.canManage();
    // The table keeps the callbacks below, and they may run after the controller has gone. Each
    // therefore tests this pointer or, for the quantity, leaves the test to openQuantity.
    QPointer<StockRetailController> owner = m_controller;
    inputs.track = [this, owner](const StockRetailProduct &product) {
        if (owner) {
            spawnGuarded(m_alive.token(), owner->trackProduct(product),
                         [this](const QString &message) { ledgraShowMessage(this, message); });
        }
    };
    // Left unset when all stores are shown or when there is no hook. openQuantity relies on this,
    // as it calls the hook without testing it.
    if (withInventories && m_hooks.openInventoryEntry) {
        inputs.quantityAction = [this](const StockRetailProduct &product) { openQuantity(product); };
    }
    // Asks the tracking actions at the time of the call, so the answer is not frozen at this
    // refresh. With no controller, nothing is busy.
    inputs.isBusy = [owner](const QString &id) { return owner && owner->tracking().isBusy(id); };
    inputs.errors = tracking.errors();
    m_table->setInputs(std::move(inputs));
    refreshJournal();
}

// Builds the journal afresh and puts the scroll position back, so a refresh does not throw the
// reader to the top. Needs a live controller, which refresh has tested before the call.
void StockProductsDialog::refreshJournal() {
    StockRetailController &controller = *m_controller;
    const int scrolled = m_journal->verticalScrollBar()->value();
    QWidget *page = nullptr;
    if (controller.history() && controller.context()) {
        QPointer<StockRetailController> owner = m_controller;
        page = new StockRetailHistoryTable({.history = *controller.history(),
                                            .timezone = controller.context()->capabilities.timezone,
                                            .locations = controller.context()->locations,
                                            .loadingMore = controller.loadingMore(),
                                            .onLoadMore =
                                                [this, owner] {
                                                    if (owner) {
                                                        spawnGuarded(m_alive.token(), owner->loadMore(),
                                                                     [this](const QString &message) {
                                                                         ledgraShowMessage(this, message);
                                                                     });
                                                    }
                                                }});
    } else {
        page = ledgraPlainLabel(u"Journal indisponible."_s, nullptr,
                                {.objectName = u"stock-products-journal-unavailable"_s});
    }
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page);
    // The scroll area stretches the holder to the height of the view; the stretch takes up the
    // rest and keeps a short journal at the top.
    column->addStretch(1);
    // The scroll area takes ownership of the new holder and deletes the former one together with
    // its table. The position therefore had to be read before this.
    m_journal->setWidget(holder);
    // Has to follow setWidget(), which switches background filling on.
    holder->setAutoFillBackground(false);
    // The scroll bar limits the value to its range, so a journal that has become shorter ends up
    // at its last position.
    m_journal->verticalScrollBar()->setValue(scrolled);
}

// Whether a base exists is worked out at the click from the controller's current state, not when
// the table was filled. Without a selection or a context, the click does nothing.
void StockProductsDialog::openQuantity(const StockRetailProduct &product) {
    if (!m_controller || !m_controller->selection() || !m_controller->context()) {
        return;
    }
    const bool base =
        hasBase(*m_controller->selection(), *m_controller->context(), m_controller->history(), product.catalogItemId);
    m_hooks.openInventoryEntry(this, product, base);
}

void StockProductsDialog::selectReference(const StockInventoryReference &reference) {
    if (!m_controller) {
        return;
    }
    QPointer<StockRetailController> owner = m_controller;
    try {
        // Checked while the dialog is still open, so a reference that cannot be used leaves the
        // user here with a message. The selection call runs for its exceptions alone and its
        // result is dropped; the catch turns these and the exception thrown here into one message.
        if (!owner->selection() || !owner->context()) {
            throw StateException(u"Produits indisponibles. Actualisez le stock."_s);
        }
        (void)reference.selection(*owner->selection(), *owner->context());
    } catch (...) {
        ledgraShowMessage(this, StockRetailErrors::message(std::current_exception()));
        return;
    }
    // Copied before the dialog closes, because the sink may run after the dialog and its members
    // have gone. As a QPointer it turns null with the page, and the message is then dropped.
    const QPointer<QWidget> anchor = m_anchor;
    done(QDialog::Accepted);
    // The dialog may be gone when the page has reloaded; a late failure shows
    // over the page that opened it.
    // The sink holds its own guard: the dialog's ends with the dialog.
    auto guard = std::make_shared<AliveGuard>();
    spawnGuarded(guard->token(), owner->selectReference(reference), [anchor, guard](const QString &message) {
        if (anchor) {
            ledgraShowMessage(anchor, message);
        }
    });
}

} // namespace ledgra
