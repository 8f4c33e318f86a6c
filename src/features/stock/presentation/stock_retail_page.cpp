/*
 * Draws the retail stock page by building its whole content afresh on a change and swapping it
 * into one scroll area. The binding leads to the current controller; its changed signal, like the
 * start and end of a store action, calls rebuild(), which reads the controller's state and asks
 * the injected parts for their blocks. Two keyed slots belong to the page and move from one
 * content widget to the next, so what they hold can outlast a redraw. Asynchronous work goes
 * through run(), whose token the destructor invalidates before it disposes of the binding.
 */
#include "features/stock/presentation/stock_retail_page.h"

#include "core/async/guarded_boundary.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_page_heading.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/application/stock_retail_controller_binding.h"
#include "features/stock/presentation/kelvro_brand.h"
#include "features/stock/presentation/stock_next_frame.h"
#include "features/stock/presentation/stock_quantity_workflow.h"
#include "features/stock/presentation/stock_retail_filters.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <exception>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

// A null catalog is replaced by an empty one. The binding and both slots must exist before the
// first rebuild(), which reads the controller through the one and fills the others. initialize()
// starts last, so the changes it reports find a page already laid out.
StockRetailPage::StockRetailPage(std::shared_ptr<const StockContextCatalog> catalog,
                                 std::shared_ptr<SupabaseStockRetailRepository> repository, qint64 revision,
                                 StockRetailPagePorts ports, QWidget *parent)
    : QWidget(parent), m_ports(std::move(ports)),
      m_catalog(catalog ? std::move(catalog) : std::make_shared<const StockContextCatalog>()),
      m_repository(std::move(repository)), m_revision(revision) {
    setObjectName(u"stockRetailPage"_s);
    m_nextFrame = new StockNextFrame(this);
    // The scheduler given to the binding holds the frame helper through a QPointer, so a request
    // made after the helper is gone is dropped together with its callback.
    QPointer<StockNextFrame> frames(m_nextFrame);
    m_binding = new StockRetailControllerBinding(
        m_catalog, m_repository, m_ports.clock ? *m_ports.clock : systemClock(),
        [frames](std::function<void()> callback) {
            if (frames) {
                frames->request(std::move(callback));
            }
        },
        this);
    connect(m_binding, &StockRetailControllerBinding::changed, this, &StockRetailPage::rebuild);
    connect(m_binding, &StockRetailControllerBinding::failed, this,
            [this](const QString &message) { ledgraShowMessage(this, message); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"stockRetailScroll"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll);
    // Children of the page rather than of the content, because the content is replaced at each
    // rebuild().
    m_statusSlot = new KeyedSlot(this);
    m_statusSlot->setObjectName(u"stockBindingStatusSlot"_s);
    m_settingsSlot = new KeyedSlot(this);
    m_settingsSlot->setObjectName(u"stockSettingsSlot"_s);
    rebuild();
    run(controller().initialize());
}

// The token is invalidated first, before the binding that the guarded work uses is taken down.
// m_binding is still valid here, since QWidget deletes its children only after this body has run.
StockRetailPage::~StockRetailPage() {
    m_alive.invalidate();
    m_binding->dispose();
}

// The order of the workspaces counts: ids "a" and "b" give "a,b", the reverse order gives "b,a",
// and a catalog without workspaces gives an empty key.
QString StockRetailPage::keyFor(const StockContextCatalog &catalog) {
    QStringList ids;
    for (const StockWorkspaceOption &workspace : catalog.workspaces()) {
        ids.append(workspace.id);
    }
    return ids.join(u',');
}

// Asked of the binding at each call, because the binding can move on to another controller. Don't
// keep the reference across a co_await or a change of sources.
StockRetailController &StockRetailPage::controller() const {
    return m_binding->controller();
}

void StockRetailPage::setInputs(std::shared_ptr<const StockContextCatalog> catalog,
                                std::shared_ptr<SupabaseStockRetailRepository> repository, qint64 revision) {
    // The shared pointers are compared, not what they point to, so a new catalog object with equal
    // content still counts as a change.
    if (catalog == m_catalog && repository == m_repository && revision == m_revision) {
        return;
    }
    // Must be read before m_revision is overwritten. Going from revision 3 to 4 passes true; a new
    // catalog under the same revision passes false.
    const bool refresh = revision != m_revision;
    m_catalog = std::move(catalog);
    m_repository = std::move(repository);
    m_revision = revision;
    m_binding->updateSources(m_catalog, m_repository, refresh);
}

// Leaves m_catalog at the last value given by the owner. A later setInputs() with the same three
// inputs therefore still returns early and does not push the older catalog back over this one.
void StockRetailPage::catalogChanged(StockContextCatalog catalog) {
    m_binding->updateSources(std::make_shared<const StockContextCatalog>(std::move(catalog)),
                             controller().repository());
}

// The sink reports through a QPointer because a failure may arrive after the page is gone; the
// message is then dropped.
void StockRetailPage::run(QCoro::Task<void> task) {
    QPointer<StockRetailPage> self(this);
    spawnGuarded(m_alive.token(), std::move(task), ErrorSink([self](const QString &message) {
                     if (self) {
                         ledgraShowMessage(self, message);
                     }
                 }));
}

StockStoreActionPorts StockRetailPage::actionPorts() const {
    return StockStoreActionPorts{.pickers = m_ports.pickers,
                                 .clock = m_ports.clock,
                                 .random = m_ports.random,
                                 .images = m_ports.images,
                                 .openProducts = m_ports.parts.openProducts,
                                 .openSalesLocation = m_ports.parts.openSalesLocation,
                                 .pickStore = m_ports.pickStore};
}

// m_actionOpen is set before the first suspension, so a second call made while the dialog is open
// returns at once. The rebuild() that follows redraws the controls as busy. The state is undone on
// success and on failure alike, and only then is an exception passed on to the caller, which in
// run() means the message area.
QCoro::Task<void> StockRetailPage::openAction(StockStoreAction action) {
    if (m_actionOpen) {
        co_return;
    }
    // The page and its binding can be destroyed while the action is awaited, so after the co_await
    // only these guarded locals are used, not the members.
    QPointer<StockRetailPage> self(this);
    QPointer<StockRetailControllerBinding> binding(m_binding);
    m_actionOpen = true;
    rebuild();
    // The controller the action starts with. The check passed below turns false once the binding
    // has moved to another controller or either object is gone, so the action can tell that its
    // result no longer belongs to what is shown.
    QPointer<StockRetailController> taken(&controller());
    binding->beginInteraction();
    std::exception_ptr failure;
    try {
        // Made before it is awaited: g++ 12 may destroy temporaries of a
        // co_await expression twice.
        QCoro::Task<void> running = openStockStoreAction(
            this, *taken, action, [binding, taken] { return binding && taken && &binding->controller() == taken; },
            actionPorts());
        co_await std::move(running);
    } catch (...) {
        // Kept rather than rethrown here, so that endInteraction() still balances
        // beginInteraction() and the page leaves its busy state first.
        failure = std::current_exception();
    }
    if (binding) {
        binding->endInteraction();
    }
    if (self) {
        self->m_actionOpen = false;
        self->rebuild();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// An opener that was not provided gives an empty function, the same value rebuild() passes for a
// busy workflow row. The returned function captures the page unguarded, so only widgets that die
// with the page may hold it.
std::function<void()> StockRetailPage::action(StockStoreAction action) {
    if ((action == StockStoreAction::products && !m_ports.parts.openProducts) ||
        (action == StockStoreAction::salesLocation && !m_ports.parts.openSalesLocation)) {
        return {};
    }
    return [this, action] { run(openAction(action)); };
}

void StockRetailPage::rebuild() {
    StockRetailController &current = controller();
    // m_shownController is a QPointer, so it turns null when its controller is destroyed, and a
    // new one allocated at the same address still counts as new. The first controller gets
    // generation 1, its replacement 2.
    if (m_shownController != &current) {
        m_shownController = &current;
        ++m_controllerGeneration;
    }
    const QString generation = QString::number(m_controllerGeneration);
    // Read before the old content is taken out, and put back once the new one is in. The scroll
    // bar clamps the value: 300 on a bar that now ends at 120 becomes 120.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    auto *content = new QWidget(m_scroll);
    content->setObjectName(u"stockRetailContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, 20, kPadding, kPadding);
    column->setSpacing(16);

    auto *brand = new QWidget();
    auto *brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->addWidget(new KelvroBrand(false, 36, brand));
    brandRow->addStretch(1);
    auto *heading = new LedgraPageHeading(brand, content);
    heading->setObjectName(u"stockRetailHeading"_s);
    column->addWidget(heading);

    // The generation alone is the key, so the block belongs to one controller and does not depend
    // on the selected shop. Adding the slot to the column also moves it into the new content.
    if (m_ports.parts.bindingStatus) {
        m_statusSlot->present(generation,
                              [this](QWidget *parent) { return m_ports.parts.bindingStatus(*this, parent); });
        column->addWidget(m_statusSlot);
    } else {
        m_statusSlot->hide();
    }

    // Made anew at each redraw, so m_actionOpen can be passed as a plain value: openAction()
    // rebuilds when it changes.
    m_filters = new StockRetailFilters(
        current,
        StockRetailFilters::Inputs{.busy = m_actionOpen,
                                   .onAddLocation = action(StockStoreAction::location),
                                   .onReceipt = action(StockStoreAction::receipt),
                                   .pickers = m_ports.pickers,
                                   .images = m_ports.images,
                                   .clock = m_ports.clock,
                                   .productFilter = m_ports.parts.productFilter,
                                   .run = [this](QCoro::Task<void> task) { run(std::move(task)); },
                                   .page = this},
        content);
    column->addWidget(m_filters);

    if (current.loading() || current.writing()) {
        auto *bar = new LedgraThinBar(content);
        bar->setObjectName(u"stockRetailLoading"_s);
        column->addWidget(bar);
    }
    if (current.error()) {
        column->addWidget(ledgraPlainLabel(*current.error(), content,
                                           {.objectName = u"stockRetailError"_s, .role = LedgraRole::error}));
    }
    if (current.success()) {
        auto *row = new QWidget(content);
        row->setObjectName(u"stockRetailSuccess"_s);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto *check = new QLabel(ledgraIconGlyph(u"check_circle"_s), row);
        check->setFont(ledgraIconFont(20));
        line->addWidget(check);
        QLabel *text = ledgraPlainLabel(*current.success(), row, {.objectName = u"stockRetailSuccessText"_s});
        text->setWordWrap(true);
        line->addWidget(text, 1);
        column->addWidget(row);
    }

    const std::optional<StockRetailContext> &context = current.context();
    if (context) {
        const bool busy = stockRetailRowBusy(current, m_actionOpen);
        // Empty functions stand for actions that cannot be started while the row is busy.
        auto *workflow = new StockQuantityWorkflow(busy ? std::function<void()>() : action(StockStoreAction::products),
                                                   busy ? std::function<void()>() : action(StockStoreAction::receipt),
                                                   content);
        column->addWidget(workflow);
        if (m_ports.parts.settings && current.selection()) {
            // The key joins controller and shop: generation 2 with shop "s1" gives "2:s1", so a
            // change of either one asks for a new block, while other redraws keep the key.
            m_settingsSlot->present(generation + u':' + current.selection()->storeId,
                                    [this](QWidget *parent) { return m_ports.parts.settings(*this, parent); });
            m_settingsSlot->show();
            column->addWidget(m_settingsSlot);
        } else {
            m_settingsSlot->hide();
        }
        if (!current.allStores() && context->locations.isEmpty()) {
            QLabel *none = ledgraPlainLabel(
                u"Aucun emplacement. Ajoutez le premier emplacement de cette boutique pour enregistrer son stock."_s,
                content, {.objectName = u"stockRetailNoLocation"_s, .role = LedgraRole::note});
            none->setWordWrap(true);
            column->addWidget(none);
        }
    } else {
        m_settingsSlot->hide();
    }
    if (context && current.history()) {
        if (m_ports.parts.metricsAndTables) {
            // The block may return null, as it does when it finds no history or context, and then
            // nothing is placed.
            if (QWidget *figures = m_ports.parts.metricsAndTables(*this, content)) {
                column->addWidget(figures);
            }
        }
        if (current.allStores()) {
            QLabel *consolidated = ledgraPlainLabel(
                u"Vue consolidée par boutique canonique. Choisissez une boutique pour consulter son journal détaillé."_s,
                content, {.objectName = u"stockRetailConsolidated"_s, .role = LedgraRole::note});
            consolidated->setWordWrap(true);
            column->addWidget(consolidated);
        }
    }
    column->addStretch(1);

    // The slots outlive the content they sit in.
    QWidget *old = m_scroll->takeWidget();
    // takeWidget() hands the old content over to this method; setWidget() would otherwise delete
    // it at once.
    if (old) {
        // A slot placed above already has the new content as its parent. One that was left out,
        // such as the settings slot when no shop is selected, still sits in the old content and
        // would be deleted with it, so it goes back to the page, hidden.
        for (KeyedSlot *slot : {m_statusSlot, m_settingsSlot}) {
            if (slot->parentWidget() == old) {
                slot->setParent(this);
                slot->hide();
            }
        }
    }
    // Qt hides a widget when its parent changes, so the moved slot has to be shown explicitly.
    if (m_ports.parts.bindingStatus) {
        m_statusSlot->show();
    }
    m_scroll->setWidget(content);
    m_content = content;
    m_scroll->verticalScrollBar()->setValue(scrolled);
    // Deletion waits for the event loop because this method can run inside a click on a button of
    // the old content: a QCoro task starts at once, so action() reaches rebuild() before the click
    // handler returns. Hiding it keeps it out of sight until then.
    if (old) {
        old->hide();
        old->deleteLater();
    }
    // Emitted last, when m_content, m_filters and the slots are in place. Blocks kept in a slot
    // are not remade, so this is how they learn that actionOpen() has changed.
    emit refreshed();
}

} // namespace ledgra
