/*
 * Shows one brand's catalog and turns each control into a load, a dialog or a full page laid over
 * it. State goes round in one circle: an action changes m_controller or m_selected, the controller
 * reports `changed`, and render() derives the widgets' state from both. Dialog actions run as
 * coroutines tied to m_alive; they may be suspended for as long as the dialog is open, and they
 * reload the list when the dialog's answer calls for it. New inputs replace the controller, so
 * code that resumes after a wait must read m_controller afresh.
 */
#include "features/catalog/presentation/catalog_administration_page.h"

#include "features/catalog/presentation/catalog_page_parts.h"
#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/platform/ledgra_url_launcher.h"
#include "core/persistence/ledgra_read_cache.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_hiding_stack.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_page_heading.h"
#include "core/widgets/ledgra_select_field.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/catalog/application/catalog_shop_editor_repository.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/presentation/catalog_correspondence_dialog.h"
#include "features/catalog/presentation/catalog_items_list.h"
#include "features/catalog/presentation/catalog_label_export_controls.h"
#include "features/catalog/presentation/catalog_shop_selector.h"
#include "features/catalog/presentation/shop_picker.h"
#include "features/catalog/presentation/catalog_status_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// Without a browser every address is refused, and said so.
class RefusingLauncher final : public LedgraUrlLauncher {
public:
    // False takes openShopCreation() down its failure path, so the user gets a message without a
    // null check at the call.
    bool openExternal(const QUrl &) override { return false; }
};

} // namespace

// Expects a bare host name: scheme and path are set here, and setHost() does not split a port or a
// path off the text it is given.
QUrl catalogShopCreationAddress(const QString &host) {
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    address.setHost(host);
    address.setPath(QStringLiteral("/app"));
    return address;
}

CatalogAdministrationPage::CatalogAdministrationPage(CatalogAdministrationPageInputs inputs,
                                                     CatalogAdministrationPagePorts ports, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_ports(std::move(ports)) {
    setObjectName(QStringLiteral("catalogAdministrationPage"));
    // Must come before the widgets are built: the items list takes *m_ports.launcher by reference,
    // and openShopCreation() calls it with no null check. m_noLauncher owns the replacement, while
    // the port itself stays a plain pointer.
    if (!m_ports.launcher) {
        m_noLauncher = std::make_unique<RefusingLauncher>();
        m_ports.launcher = m_noLauncher.get();
    }
    if (!m_ports.openEditor) {
        LedgraClock *clock = m_ports.clock ? m_ports.clock : &systemClock();
        SecureRandomSource *random = m_ports.random ? m_ports.random : &m_systemRandom;
        // The lambda holds plain pointers, one of them possibly to m_systemRandom. It is stored in
        // this page's own m_ports, and a copy kept longer than the page would point at a destroyed
        // member.
        m_ports.openEditor = [clock, random](CatalogItemEditor editor, QWidget *anchor) {
            return openCatalogItemEditor(std::move(editor), anchor, {*clock, *random});
        };
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new LedgraHidingStack(this);
    outer->addWidget(m_stack, 1);

    // The builder fills the widget members, which the header leaves uninitialised for the most
    // part. It has to have run before start() below, since render() uses them at once.
    m_stack->showPage(QStringLiteral("catalog"), [this](QWidget *host) {
        m_catalog = new QWidget(host);
        m_catalog->setObjectName(QStringLiteral("catalog-main"));
        auto *column = new QVBoxLayout(m_catalog);
        column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
        column->setSpacing(kGap);
        column->addWidget(new LedgraPageHeading(
            ledgraPlainLabel(QStringLiteral("Catalogue"), nullptr,
                             {.objectName = QStringLiteral("catalog-title"), .font = catalogPageHeadingFont()}),
            m_catalog));
        // Shown in place of m_body, not beside it: render() makes exactly one of the two visible.
        m_notice = ledgraPlainLabel(kNoBrand, m_catalog, {.objectName = QStringLiteral("catalog-no-brand")});
        column->addWidget(m_notice);

        m_body = new QWidget(m_catalog);
        auto *body = new QVBoxLayout(m_body);
        body->setContentsMargins(0, 0, 0, 0);
        body->setSpacing(kGap);
        column->addWidget(m_body, 1);

        m_context = new QWidget(m_body);
        // Left empty here. arrangeContext() puts the three controls in, because their cells depend
        // on the page's width.
        m_contextGrid = new QGridLayout(m_context);
        m_contextGrid->setContentsMargins(0, 0, 0, 0);
        m_contextGrid->setHorizontalSpacing(kGap);
        m_contextGrid->setVerticalSpacing(kGap);
        m_brand = new LedgraSelectField({.objectName = QStringLiteral("catalog-brand"), .label = QStringLiteral("Marque")},
                                        m_context);
        connect(m_brand, &LedgraSelectField::chosen, this, [this](const QString &key) { chooseBrand(key); });
        m_shop = new CatalogShopSelector({.images = m_ports.images, .offersCreation = true}, m_context);
        m_shop->setObjectName(QStringLiteral("catalog-shop"));
        connect(m_shop, &CatalogShopSelector::shopChosen, this,
                [this](const std::optional<CatalogShop> &shop) { chooseShop(shop); });
        connect(m_shop, &CatalogShopSelector::creationRequested, this, [this] { openShopCreation(); });
        m_search = new LedgraFieldRow({.objectName = QStringLiteral("catalog-search"),
                                       .label = QStringLiteral("Rechercher nom ou SKU"),
                                       .maxLength = kSearchLength},
                                      m_context);
        auto *searchButton = new QToolButton(m_search);
        searchButton->setObjectName(QStringLiteral("catalog-search-button"));
        searchButton->setIcon(ledgraIcon(QStringLiteral("search")));
        searchButton->setToolTip(QStringLiteral("Rechercher"));
        searchButton->setAutoRaise(true);
        connect(searchButton, &QToolButton::clicked, this, [this] { search(); });
        m_search->addTrailing(searchButton);
        // Enter searches even while a load runs.
        connect(m_search, &LedgraFieldRow::submitted, this, [this] { search(); });
        body->addWidget(m_context);

        m_actions = new LedgraActionBar(m_body, 8);
        m_actions->setObjectName(QStringLiteral("catalog-actions"));
        // Made with empty inputs only to take the first place in the bar. render() passes the
        // control back with the real inputs and stores what it gets, so read m_export again after
        // a render instead of keeping a copy of the pointer.
        m_export = placeCatalogLabelExport(nullptr, {}, m_ports.download, m_actions);
        m_actions->addWidget(m_export);
        m_refresh = new LedgraActionButton(ledgraIcon(QStringLiteral("search")),
                                           QStringLiteral("Rechercher / actualiser"), LedgraActionStyle::outlined,
                                           m_actions);
        m_refresh->setObjectName(QStringLiteral("catalog-refresh"));
        m_refresh->setOnPressed([this] { refresh(); });
        m_actions->addWidget(m_refresh);
        m_newArticle = new LedgraActionButton(ledgraIcon(QStringLiteral("add")), QStringLiteral("Nouvel article"),
                                              LedgraActionStyle::filled, m_actions);
        m_newArticle->setObjectName(QStringLiteral("catalog-new-article"));
        m_newArticle->setOnPressed([this] { newArticle(); });
        m_actions->addWidget(m_newArticle);
        m_correspondences = new LedgraActionButton(ledgraIcon(QStringLiteral("link")),
                                                   QStringLiteral("Correspondances boutiques"),
                                                   LedgraActionStyle::outlined, m_actions);
        m_correspondences->setObjectName(QStringLiteral("catalog-shop-correspondences"));
        m_correspondences->setOnPressed([this] { openShopCorrespondences(); });
        m_actions->addWidget(m_correspondences);
        m_physical = new LedgraActionButton(ledgraIcon(QStringLiteral("inventory")),
                                            QStringLiteral("Articles physiques"), LedgraActionStyle::outlined,
                                            m_actions);
        m_physical->setObjectName(QStringLiteral("catalog-physical-offers"));
        m_physical->setOnPressed([this] { openPhysicalOffers(); });
        m_actions->addWidget(m_physical);
        body->addWidget(m_actions);

        m_progress = new LedgraThinBar(m_body);
        body->addWidget(m_progress);
        m_error = ledgraPlainLabel({}, m_body, {.objectName = QStringLiteral("catalog-error"), .role = LedgraRole::error});
        body->addWidget(m_error);
        m_empty = ledgraPlainLabel(QStringLiteral("Aucun article trouvé."), m_body,
                                   {.objectName = QStringLiteral("catalog-empty")});
        body->addWidget(m_empty);

        // The list reports and the page decides: a selection change is stored in m_selected, then
        // render() hands it back to the list through setInputs(). The page's set is thus the one
        // the export and the list both work from.
        m_list = new CatalogItemsList({.nextPage = [this] { startLoad(true, {}); },
                                       .edit = [this](const CatalogRecord &record) { editArticle(record); },
                                       .status = [this](const CatalogRecord &record) { changeStatus(record); },
                                       .correspondence = [this](const CatalogRecord &record) { openCorrespondence(record); },
                                       .selectionChanged =
                                           [this](const QSet<QString> &selection) {
                                               m_selected = selection;
                                               render();
                                           }},
                                      *m_ports.launcher, m_body);
        m_list->setObjectName(QStringLiteral("catalog-items"));
        body->addWidget(m_list, 1);
        return m_catalog;
    });
    // Last, because it renders immediately and starts the first load.
    start();
}

// Disposed here, in the body, while the members and child widgets that render() would touch still
// exist; they go only after the body ends.
CatalogAdministrationPage::~CatalogAdministrationPage() {
    if (m_controller) {
        m_controller->dispose();
    }
}

void CatalogAdministrationPage::setInputs(CatalogAdministrationPageInputs inputs) {
    // The repository is compared by pointer, so an equal one in another object restarts the page.
    // Targets count by their keys alone: if something else in a target changes while the revision
    // stays the same, the new inputs are dropped and m_inputs keeps the old ones.
    if (inputs.repository == m_inputs.repository && catalogTargetKeys(inputs.targets) == catalogTargetKeys(m_inputs.targets) &&
        inputs.revision == m_inputs.revision) {
        return;
    }
    m_inputs = std::move(inputs);
    // The search field keeps its text; everything else starts again.
    m_selected.clear();
    start();
}

// Begins a page state: the old controller is disposed before it is replaced, and its connection to
// render() ends when it is destroyed. A null repository is accepted; render() then shows only the
// notice.
void CatalogAdministrationPage::start() {
    if (m_controller) {
        m_controller->dispose();
    }
    LedgraClock &clock = m_ports.clock ? *m_ports.clock : systemClock();
    m_controller = std::make_unique<CatalogAdministrationController>(m_inputs.repository, m_inputs.targets, clock);
    // Asked for once per state and not in render(), which runs on every change and would otherwise
    // hand the export control a different object each time.
    m_shopRepository = m_inputs.repository ? m_inputs.repository->catalogShops() : nullptr;
    m_stockRepository = m_inputs.repository ? m_inputs.repository->catalogStock() : nullptr;
    connect(m_controller.get(), &CatalogAdministrationController::changed, this, [this] { render(); });
    // Drawn before the load, so that the widgets already reflect the new controller and not the
    // one just destroyed.
    render();
    startLoad(false, {});
}

// Starts a load without waiting for it. `append` is true for the list's next page and false for a
// fresh reading; an error that escapes the load ends up in showFailure().
void CatalogAdministrationPage::startLoad(bool append, const QString &query) {
    if (!m_controller) {
        return;
    }
    spawnGuarded(m_alive.token(), m_controller->load(append, query),
                 ErrorSink([this](const QString &message) { showFailure(message); }));
}

void CatalogAdministrationPage::showFailure(const QString &message) {
    ledgraShowMessage(this, message);
}

// Both limits belong to the wider layout: 840 gives 3 columns and 839 gives 2, 560 gives 2 and 559
// gives 1. The result is at least 1, which arrangeContext() needs because it divides by it.
int CatalogAdministrationPage::contextColumns(int width) {
    if (width >= 840) {
        return 3;
    }
    return width >= 560 ? 2 : 1;
}

QString CatalogAdministrationPage::searchText() const {
    return m_search->text();
}

void CatalogAdministrationPage::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrangeContext();
}

void CatalogAdministrationPage::arrangeContext() {
    // The catalog column's left and right margins are taken off first, so a page 872 wide leaves
    // 840 and gets 3 columns, while 871 leaves 839 and gets 2.
    const int columns = contextColumns(width() - 2 * kMargin);
    // Keeps resizes and renders from rebuilding the grid for nothing. m_columns starts at 0, a
    // value contextColumns() does not return, so the first call lays the controls out.
    if (columns == m_columns) {
        return;
    }
    m_columns = columns;
    const QList<QWidget *> controls{m_brand, m_shop, m_search};
    for (QWidget *control : controls) {
        // Takes the control out of the grid only; it remains a child of m_context and keeps its
        // state.
        m_contextGrid->removeWidget(control);
    }
    for (int column = 0; column < 3; ++column) {
        // All three columns are set, not just those in use: after going from 3 columns to 1, the
        // two empty ones would otherwise keep their stretch and take width from the controls.
        m_contextGrid->setColumnStretch(column, column < columns ? 1 : 0);
    }
    for (int n = 0; n < controls.size(); ++n) {
        // Fills row by row. With 2 columns, the brand goes to (0,0), the shop to (0,1) and the
        // search to (1,0).
        m_contextGrid->addWidget(controls[n], n / columns, n % columns, Qt::AlignBottom);
    }
}

// Safe to repeat, as it computes each state again from the controller, the inputs and m_selected.
// It needs a controller, so start() creates one before calling it.
void CatalogAdministrationPage::render() {
    arrangeContext();
    const CatalogAdministrationController &c = *m_controller;
    const bool shown = c.selectedTarget() && m_inputs.repository;
    m_notice->setVisible(!shown);
    m_body->setVisible(shown);
    // What follows dereferences the selected target, so it must not be reached without one.
    if (!shown) {
        return;
    }
    const bool loading = c.isLoading();

    QList<LedgraSelectField::Entry> brands;
    for (const InvoiceDraftTarget &target : c.targets()) {
        // The same brandKey() makes the entries, the current value and, through chooseBrand(), the
        // argument of selectTarget(); a different key in one of these places would no longer match
        // the others.
        brands.push_back({CatalogAdministrationController::brandKey(target), target.businessProfileName()});
    }
    m_brand->setEntries(brands);
    m_brand->setCurrentValue(CatalogAdministrationController::brandKey(*c.selectedTarget()));
    m_shop->setShops(c.shops(), c.selectedShop());
    m_shop->setEnabled(!loading);
    // Found by object name: the string has to match the one set in the constructor, or the lookup
    // gives null and the call crashes.
    m_search->findChild<QToolButton *>(QStringLiteral("catalog-search-button"))->setEnabled(!loading);

    std::vector<CatalogItemId> selectedIds;
    for (const QString &id : m_selected) {
        selectedIds.emplace_back(id);
    }
    // A QSet has no fixed order, so the same selection could come out as b, a on one render and a,
    // b on another. Sorting gives the export the same list for the same selection.
    std::sort(selectedIds.begin(), selectedIds.end(),
              [](const CatalogItemId &a, const CatalogItemId &b) { return a.value() < b.value(); });
    m_export = placeCatalogLabelExport(m_export,
                                       {.repository = m_inputs.repository,
                                        .target = c.selectedTarget(),
                                        .shop = c.selectedShop(),
                                        .targets = m_inputs.targets,
                                        .enabled = !loading && !c.errorMessage(),
                                        .selectedIds = std::move(selectedIds),
                                        .shops = m_shopRepository,
                                        .stock = m_stockRepository},
                                       m_ports.download, m_actions);
    m_refresh->setEnabled(!loading);
    // A shop is required, as in edit(), which refuses a new article without one but accepts an
    // existing record.
    m_newArticle->setEnabled(!loading && !c.errorMessage() && c.selectedShop());
    // Both full pages need the Supabase repository itself; with another implementation their
    // buttons stay disabled even when their builders are set.
    const bool backend = backendCatalog() != nullptr;
    // The reason first: setting it enables the button again.
    m_correspondences->setDisabledReason(m_ports.shopCorrespondences ? std::nullopt
                                                                     : std::optional<QString>(kNoFullPage));
    m_correspondences->setEnabled(!loading && backend && m_ports.shopCorrespondences);
    m_physical->setDisabledReason(m_ports.physicalOffers ? std::nullopt : std::optional<QString>(kNoFullPage));
    m_physical->setEnabled(!loading && backend && m_ports.physicalOffers);

    m_progress->setVisible(loading);
    m_error->setText(c.errorMessage().value_or(QString()));
    m_error->setVisible(c.errorMessage().has_value());
    // Limited to a finished load without error, so that "no article" is not claimed while the
    // answer is still unknown.
    m_empty->setVisible(!loading && !c.errorMessage() && c.records().empty());
    m_list->setInputs(CatalogItemsList::inputsOf(c), m_selected);
}

// Null both for no repository and for one of another type. Callers treat the two alike and do
// nothing.
std::shared_ptr<SupabaseCatalogAdministrationRepository> CatalogAdministrationPage::backendCatalog() const {
    return std::dynamic_pointer_cast<SupabaseCatalogAdministrationRepository>(m_inputs.repository);
}

// With a shop selected, edits go through a repository made for that shop; for the whole catalog,
// the page's own repository is used directly.
std::shared_ptr<CatalogItemEditingRepository> CatalogAdministrationPage::editingRepository() const {
    const std::optional<CatalogShop> &shop = m_controller->selectedShop();
    if (!shop) {
        return m_inputs.repository;
    }
    return std::make_shared<CatalogShopEditorRepository>(m_inputs.repository, m_shopRepository, *shop);
}

void CatalogAdministrationPage::chooseBrand(const QString &brandKey) {
    // Cleared before the target changes, so that a render caused by selectTarget() cannot pair the
    // old brand's item ids with the new brand. Unlike chooseShop(), this does not wait for a
    // running load.
    m_selected.clear();
    m_controller->selectTarget(brandKey);
    m_search->setText({});
    startLoad(false, {});
}

void CatalogAdministrationPage::chooseShop(const std::optional<CatalogShop> &shop) {
    // Matches the selector, which render() disables during a load; the check also covers direct
    // calls to this public method.
    if (m_controller->isLoading()) {
        return;
    }
    m_selected.clear();
    m_controller->selectShop(shop);
    // The search text carries over to the new shop, whereas a change of brand empties it.
    startLoad(false, searchText());
}

void CatalogAdministrationPage::search() {
    startLoad(false, searchText());
}

void CatalogAdministrationPage::refresh() {
    // Checked before the cache is emptied, so a refused refresh has no effect at all. An accepted
    // one keeps the selection, unlike a change of brand or shop.
    if (m_controller->isLoading()) {
        return;
    }
    // The page must show the backend's data, not what a cache kept.
    LedgraReadCache::invalidateAll();
    startLoad(false, searchText());
}

void CatalogAdministrationPage::newArticle() {
    if (m_controller->errorMessage()) {
        return;
    }
    spawnGuarded(m_alive.token(), edit(m_alive.token(), std::nullopt),
                 ErrorSink([this](const QString &message) { showFailure(message); }));
}

void CatalogAdministrationPage::editArticle(const CatalogRecord &record) {
    spawnGuarded(m_alive.token(), edit(m_alive.token(), record),
                 ErrorSink([this](const QString &message) { showFailure(message); }));
}

// `record` is taken by value because the coroutine outlives the call: the reference given to
// editArticle() may be gone by the time the editor closes. No record means a new article.
QCoro::Task<void> CatalogAdministrationPage::edit(ResumeToken alive, std::optional<CatalogRecord> record) {
    // For use before the first co_await only. setInputs() can replace the controller while the
    // editor is open, which would leave this reference dangling.
    const CatalogAdministrationController &c = *m_controller;
    if (!c.selectedTarget() || !m_inputs.repository || c.isLoading() || (!record && !c.selectedShop())) {
        co_return;
    }
    CatalogItemEditor editor{.target = *c.selectedTarget(), .repository = editingRepository(), .record = record};
    QCoro::Task<std::optional<bool>> opening = m_ports.openEditor(std::move(editor), this);
    const std::optional<bool> saved = co_await resumeIn(alive, std::move(opening));
    // An empty answer and false both leave the list as it is; only true costs a reload.
    if (saved == true) {
        co_await resumeIn(alive, reload(alive, false));
    }
}

void CatalogAdministrationPage::changeStatus(const CatalogRecord &record) {
    spawnGuarded(m_alive.token(), status(m_alive.token(), record),
                 ErrorSink([this](const QString &message) { showFailure(message); }));
}

QCoro::Task<void> CatalogAdministrationPage::status(ResumeToken alive, CatalogRecord record) {
    const CatalogAdministrationController &c = *m_controller;
    // The record must belong to the selected brand on both ids. One from the same workspace but
    // another business profile is ignored, since the dialog would otherwise work on a brand the
    // page is not showing.
    if (!m_inputs.repository || !c.selectedTarget() || c.isLoading() ||
        record.item().workspaceId() != c.selectedTarget()->workspaceId() ||
        record.item().businessProfileId() != c.selectedTarget()->businessProfileId()) {
        co_return;
    }
    auto *dialog = new CatalogStatusDialog(record, editingRepository(), this,
                                           m_ports.clock ? *m_ports.clock : systemClock());
    QCoro::Task<bool> asking = CatalogStatusDialog::run(dialog);
    const bool attempted = co_await resumeIn(alive, std::move(asking));
    // The reload is announced here, and the message speaks only of the catalog being read again,
    // not of a change having succeeded.
    if (attempted) {
        co_await resumeIn(alive, reload(alive, true));
    }
}

void CatalogAdministrationPage::openCorrespondence(const CatalogRecord &record) {
    spawnGuarded(m_alive.token(), correspond(m_alive.token(), record),
                 ErrorSink([this](const QString &message) { showFailure(message); }));
}

QCoro::Task<void> CatalogAdministrationPage::correspond(ResumeToken alive, CatalogRecord record) {
    // This shared pointer lives in the coroutine's frame, so the repository outlasts the dialog
    // even if setInputs() puts another in its place meanwhile.
    const std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog = backendCatalog();
    const CatalogAdministrationController &c = *m_controller;
    if (!catalog || !c.selectedTarget() || c.isLoading()) {
        co_return;
    }
    std::shared_ptr<ShopProductLinksRepository> links = catalog->shopProductLinks();
    auto *dialog = new CatalogCorrespondenceDialog({.target = *c.selectedTarget(),
                                                    .targets = m_inputs.targets,
                                                    .record = std::move(record),
                                                    .links = links,
                                                    .configuration = links->configuration(),
                                                    .clock = m_ports.clock},
                                                   this);
    QCoro::Task<std::optional<bool>> asking = CatalogCorrespondenceDialog::run(dialog);
    const std::optional<bool> linked = co_await resumeIn(alive, std::move(asking));
    if (linked == true) {
        co_await resumeIn(alive, reload(alive, false));
    }
}

QCoro::Task<void> CatalogAdministrationPage::reload(ResumeToken alive, bool announceStatus) {
    // Reads m_controller and the search text when the dialog has closed, not when it was opened,
    // so it loads whatever state the page is in by then.
    QCoro::Task<void> loading = m_controller->load(false, searchText());
    co_await resumeIn(alive, std::move(loading));
    // After the wait, so that the message appears once the reading has ended and not while it
    // runs.
    if (announceStatus) {
        ledgraShowMessage(this, kStatusReread, std::chrono::seconds(4));
    }
}

void CatalogAdministrationPage::openShopCorrespondences() {
    const std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog = backendCatalog();
    if (!catalog || !m_ports.shopCorrespondences || m_controller->isLoading()) {
        return;
    }
    const std::optional<InvoiceDraftTarget> &selected = m_controller->selectedTarget();
    // A missing selection is allowed here, unlike in openPhysicalOffers(). With targets A, B, C
    // and B selected the request lists B, A, C; with none selected it lists A, B, C and its
    // `target` is empty.
    CatalogFullPageRequest request{.targets = {}, .target = selected, .catalog = catalog};
    if (selected) {
        request.targets << *selected;
    }
    for (const InvoiceDraftTarget &target : m_inputs.targets) {
        // Compared by key so that the selected brand, already added above, is not listed twice.
        if (!selected || target.key() != selected->key()) {
            request.targets << target;
        }
    }
    showFullPage(m_ports.shopCorrespondences, std::move(request));
}

void CatalogAdministrationPage::openPhysicalOffers() {
    const std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog = backendCatalog();
    const std::optional<InvoiceDraftTarget> &selected = m_controller->selectedTarget();
    if (!catalog || !selected || !m_ports.physicalOffers || m_controller->isLoading()) {
        return;
    }
    showFullPage(m_ports.physicalOffers, {.targets = {*selected}, .target = selected, .catalog = catalog});
}

void CatalogAdministrationPage::showFullPage(const CatalogFullPageBuilder &builder, CatalogFullPageRequest request) {
    closeFullPage();
    // The counter gives each opening its own key: "full-1", then "full-2". The page just closed is
    // deleted later, not at once, so a fixed key could meet the old page still in the stack.
    const QString key = QStringLiteral("full-%1").arg(++m_fullPages);
    // `builder` and `request` are captured by reference, which holds only as long as the lambda
    // runs before showPage() returns; it must not be stored for later.
    m_stack->showPage(key, [this, &builder, &request](QWidget *host) {
        auto *frame = new QWidget(host);
        frame->setObjectName(QStringLiteral("catalog-full-page"));
        auto *column = new QVBoxLayout(frame);
        column->setContentsMargins(kMargin, kMargin, kMargin, 0);
        column->setSpacing(8);
        auto *back = new LedgraActionButton(ledgraIcon(QStringLiteral("chevron_left")),
                                            QStringLiteral("Retour au catalogue"), LedgraActionStyle::text, frame);
        back->setObjectName(QStringLiteral("catalog-full-page-back"));
        back->setOnPressed([this] { closeFullPage(); });
        auto *row = new QHBoxLayout;
        row->addWidget(back);
        row->addStretch(1);
        column->addLayout(row);
        // Given the frame as parent, so closing the full page deletes the built page together with
        // its back button.
        QWidget *page = builder(request, frame);
        column->addWidget(page, 1);
        return frame;
    });
}

void CatalogAdministrationPage::closeFullPage() {
    if (!showsFullPage()) {
        return;
    }
    // Read before the switch, since afterwards the current page is the catalog.
    QWidget *leaving = m_stack->currentPage();
    // The catalog's page was made in the constructor under this key, so there is nothing to build
    // and the builder returns null.
    m_stack->showPage(QStringLiteral("catalog"), [](QWidget *) -> QWidget * { return nullptr; });
    if (leaving) {
        // Deferred because the back button calls this from its own press handler and is a child of
        // the leaving page; deleting at once would destroy the button while its handler is still
        // running.
        leaving->deleteLater();
    }
}

bool CatalogAdministrationPage::showsFullPage() const {
    // Derived from the stack's key and not from a flag of its own, so the answer cannot drift from
    // what is displayed.
    return m_stack->currentKey() != QStringLiteral("catalog");
}

QWidget *CatalogAdministrationPage::fullPage() const {
    return showsFullPage() ? m_stack->currentPage() : nullptr;
}

void CatalogAdministrationPage::openShopCreation() {
    bool opened = false;
    try {
        opened = m_ports.launcher->openExternal(catalogShopCreationAddress(m_ports.shopWebHost));
    } catch (...) {
        opened = false;
    }
    ledgraShowMessage(this, opened ? kCreationOpened : kCreationFailed);
}

} // namespace ledgra
