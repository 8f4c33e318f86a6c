/*
 * Drives a whole LedgraApp against a fake transport and checks what its routes, shells and
 * workspace controller do. A page factory hands out plain labels in place of the real invoice,
 * catalogue, shop, stock and tracking pages and keeps a record of what each was given, so a test
 * can navigate and then read back the arguments. The fixture builds an authenticated app with
 * workspaces A and B, shows it and lets queued work finish before the test body starts. Most tests
 * then replace the route or change the workspace, run the event loop where the effect is deferred,
 * and look at the current route again, because a navigation replaces the shell and its widgets.
 */
#include "core/platform/ledgra_safe_image_fetcher.h"
#include "core/platform/ledgra_url_launcher.h"
#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "app/root/presentation/ledgra_app.h"
#include "app/root/presentation/ledgra_keyed_page.h"
#include "workspace_test_fixtures.h"
#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "fake_clipboard.h"
#include "fake_ledgra_transport.h"
#include "fake_session_probe.h"
#include "fake_pickers.h"
#include "features/android_updates/presentation/ledgra_android_updates_page.h"
#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/data/supabase_shop_product_links_repository.h"
#include "features/imports/data/shop_invoice_source_repository.h"
#include "features/imports/data/shop_preparation_repository.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/placeholders/presentation/feature_placeholder_page.h"
#include "features/shell/presentation/ledgra_workspace_dialog.h"
#include "features/shell/presentation/ledgra_workspace_picker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>

namespace ledgra {

namespace {

using namespace Qt::Literals::StringLiterals;
using test::kWorkspaceA;
using test::kWorkspaceB;

// Records what each destination's page received.
class RecordingPages final : public LedgraDestinationPages {
public:
    // The arguments of one page creation, kept after the page itself is gone. Fields a page is not
    // given keep their defaults, so a null transport or an empty target can be told apart from a
    // real one.
    struct Made {
        QString name;
        // Turns null when Qt deletes the label, which is how tests see that a retired page was
        // really destroyed.
        QPointer<QWidget> widget;
        // The revision passed at creation; -1 means the page was given none. Later revisions go to
        // revisionsGiven, so the two ways of receiving one stay distinct.
        qint64 revision = -1;
        QList<InvoiceDraftTarget> targets;
        std::optional<InvoiceDraftTarget> target;
        std::shared_ptr<LedgraRemoteTransport> transport;
        std::optional<StockContextCatalog> stockCatalog;
        std::optional<LedgraInvoicePageInputs> invoiceInputs;
        QList<qint64> revisionsGiven;
    };
    // In order of creation. The records are shared because a test may hold one while later pages
    // are appended, and because the revision callback writes into it.
    QList<std::shared_ptr<Made>> made;
    // Set: every page fails to be made, with this message.
    std::optional<QString> failure;

    // Searches from the newest record back, so after a rebuild it returns the replacement. A test
    // that wants the earlier page must have kept its record.
    std::shared_ptr<Made> last(const QString &name) const {
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            if ((*it)->name == name) {
                return *it;
            }
        }
        return nullptr;
    }
    int count(const QString &name) const {
        return int(std::count_if(made.begin(), made.end(), [&](const auto &m) { return m->name == name; }));
    }

    LedgraBuiltPage invoiceManagement(const LedgraInvoicePageInputs &inputs, QWidget *parent) override {
        auto m = record(u"invoiceManagementPage"_s, parent);
        m->invoiceInputs = inputs;
        // The empty second member means this page takes no later revisions; any change it must see
        // has to come through a new page.
        return {m->widget, {}};
    }
    LedgraBuiltPage documentBrand(const QList<InvoiceDraftTarget> &targets, qint64 revision,
                                  const InvoiceIssueComposition *, QWidget *parent) override {
        return following(record(u"documentBrandPage"_s, parent, revision, targets));
    }
    LedgraBuiltPage telluraCustomers(const std::optional<InvoiceDraftTarget> &target,
                                     std::shared_ptr<LedgraRemoteTransport> transport, qint64 revision,
                                     QWidget *parent) override {
        auto m = record(u"telluraCustomersPage"_s, parent, revision);
        m->target = target;
        // Keeps the very pointer that was passed, so a test can compare it with the fixture's
        // transport or with null.
        m->transport = std::move(transport);
        return following(m);
    }
    LedgraBuiltPage catalogAdministration(const QList<InvoiceDraftTarget> &targets,
                                          std::shared_ptr<SupabaseCatalogAdministrationRepository>, qint64 revision,
                                          QWidget *parent) override {
        return following(record(u"catalogAdministrationPage"_s, parent, revision, targets));
    }
    LedgraBuiltPage catalogCategories(const QList<InvoiceDraftTarget> &targets,
                                      std::shared_ptr<SupabaseCatalogAdministrationRepository>, qint64 revision,
                                      QWidget *parent) override {
        return following(record(u"catalogCategoriesPage"_s, parent, revision, targets));
    }
    LedgraBuiltPage shopOperations(const StockPageComposition &stock, const QList<InvoiceDraftTarget> &targets,
                                   QWidget *parent) override {
        // This page receives no revision argument, hence the -1 ahead of the targets.
        auto m = record(u"shopOperationsPage"_s, parent, -1, targets);
        m->stockCatalog = stock.catalog();
        return {m->widget, {}};
    }
    LedgraBuiltPage stock(qint64 revision, bool, const StockPageComposition &stock, QWidget *parent) override {
        auto m = record(u"stockPage"_s, parent, revision);
        m->stockCatalog = stock.catalog();
        return following(m);
    }
    LedgraBuiltPage workspacePixel(LedgraWorkspaceController &, std::shared_ptr<WorkspacePixelRepository>,
                                   std::shared_ptr<WorkspaceCommerceRepository>, QWidget *parent) override {
        return {record(u"workspacePixelPage"_s, parent)->widget, {}};
    }
    LedgraBuiltPage metaTracking(const MetaTrackingPageComposition &, QWidget *parent) override {
        return {record(u"metaTrackingPage"_s, parent)->widget, {}};
    }

private:
    // Common path of all the page methods: it makes the label, stores the arguments and returns
    // the record for extra fields to be filled in.
    std::shared_ptr<Made> record(const QString &name, QWidget *parent, qint64 revision = -1,
                                 QList<InvoiceDraftTarget> targets = {}) {
        // Throws before anything is appended, so a page that could not be made does not raise
        // count() and last() still returns the one before it.
        if (failure) {
            throw StateException(*failure);
        }
        auto m = std::make_shared<Made>();
        m->name = name;
        // The parent owns the label; the record only watches it.
        m->widget = new QLabel(name, parent);
        // The object name is what find() looks for, so it must equal the name used in the record.
        m->widget->setObjectName(name);
        m->revision = revision;
        m->targets = std::move(targets);
        made << m;
        return m;
    }
    // Pairs the label with a callback that notes each revision delivered after creation. The
    // callback holds the record by shared pointer, so it stays valid even once the label is
    // deleted.
    static LedgraBuiltPage following(const std::shared_ptr<Made> &m) {
        return {m->widget, [m](qint64 revision) { m->revisionsGiven << revision; }};
    }
};

// Refuses each address, so no test can open a browser.
class NoLauncher final : public LedgraUrlLauncher {
public:
    bool openExternal(const QUrl &) override { return false; }
};

// Completes with an empty list without waiting for anything, which lets the downloads page open
// with no network.
QCoro::Task<QList<LedgraAndroidRelease>> noReleases() {
    co_return QList<LedgraAndroidRelease>{};
}

// Lets queued work run, retired pages included.
void settle() {
    // Events run first because they may retire a route. processEvents() does not carry out the
    // resulting deleteLater() calls, so these are sent explicitly, for all objects.
    test::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Owns the app and all it talks to. Members are destroyed in reverse order, so app must stay last:
// it goes before the transport, the probe and the page records that it uses. The read-only
// transport likewise has to follow the two objects it is built from.
struct AppFixture {
    std::shared_ptr<test::FakeLedgraTransport> transport = std::make_shared<test::FakeLedgraTransport>();
    test::FakeSessionProbe probe;
    ReadOnlyLedgraRemoteTransport readOnly{*transport, probe};
    std::shared_ptr<RecordingPages> pages = std::make_shared<RecordingPages>();
    QList<WorkspaceId> shopDialogs;
    std::optional<InvoiceDraft> shopDialogDraft;
    std::function<void()> duringShopDialog;
    std::unique_ptr<LedgraApp> app;

    explicit AppFixture(std::optional<QString> startRoute = std::nullopt, bool withInvoices = true,
                        bool withShopSource = false) {
        // Must be set before the app is shown, since the overview asks for owner access as it
        // opens. The default is a non-owner; a test that needs an owner replaces the answer and
        // navigates again.
        transport->answer(u"ledgra.owner_financial_access_v1"_s, "false");
        LedgraApp::Compositions compositions;
        // Two parallel chains, loc-a to shop-a to workspace A and loc-b to shop-b to workspace B,
        // so a catalogue narrowed to one workspace can be checked at all three levels.
        compositions.stock = StockPageComposition(
            StockContextCatalog({{u"loc-a"_s, u"shop-a"_s}, {u"loc-b"_s, u"shop-b"_s}},
                                {{u"shop-a"_s, kWorkspaceA}, {u"shop-b"_s, kWorkspaceB}}, {{kWorkspaceA}, {kWorkspaceB}}),
            nullptr, nullptr, StockPageRuntimeMode::remoteReadOnly);
        compositions.imports = ImportPageComposition{};
        // The shop source is what enables creating an invoice from a shop. Without it the import
        // composition exists but is empty, and the dashboard button is disabled.
        if (withShopSource) {
            compositions.imports->shopSources = std::make_shared<ShopInvoiceSourceRepository>(
                std::make_shared<SupabaseShopProductLinksRepository>(*transport),
                std::make_shared<ShopPreparationRepository>(*transport), readOnly, *transport);
        }
        if (withInvoices) {
            InvoiceIssueComposition invoices;
            // Two targets in A and one in B: the number of targets a page receives tells which
            // workspace it was narrowed to.
            invoices.targets = {test::targetIn(kWorkspaceA, u"Atelier"_s, u"1"_s),
                                test::targetIn(kWorkspaceA, u"Atelier"_s, u"2"_s),
                                test::targetIn(kWorkspaceB, u"Boutique"_s, u"3"_s)};
            invoices.workspaces = {test::workspaceNamed(kWorkspaceA, u"Atelier"_s),
                                   test::workspaceNamed(kWorkspaceB, u"Boutique"_s)};
            invoices.transport = transport;
            compositions.invoices = std::move(invoices);
        }
        compositions.tracking = MetaTrackingPageComposition::local();
        compositions.startRoute = std::move(startRoute);
        compositions.catalog = std::make_shared<SupabaseCatalogAdministrationRepository>(*transport, true);

        LedgraApp::Platform platform;
        platform.pages = pages;
        platform.urlLauncher = std::make_shared<NoLauncher>();
        platform.releases = noReleases;
        platform.readClipboardIdentifier = []() -> QCoro::Task<QString> { co_return u"Q-2024-17"_s; };
        // Takes the place of the modal shop dialog. It captures the fixture, which must therefore
        // outlive the app and stay at the same address.
        platform.showShopQuickInvoice = [this](QWidget *, const ImportPageComposition &,
                                               WorkspaceId workspace) -> QCoro::Task<std::optional<InvoiceDraft>> {
            // Noted before the hook runs, so a dialog that throws is still counted.
            shopDialogs << workspace;
            // Runs while the dialog counts as open, letting a test change the workspace or throw
            // at that moment. An exception here is stored in the task and reaches whoever awaits
            // it.
            if (duringShopDialog) {
                duringShopDialog();
            }
            co_return std::optional<InvoiceDraft>(shopDialogDraft); // a copy: co_return would move the member
        };
        platform.systemBrightness = LedgraBrightness::light;
        app = LedgraApp::authenticatedReadOnly(std::move(compositions), std::move(platform));
        app->resize(1280, 860);
        app->show();
        // The start route and its first requests are handled here, so test bodies begin from a
        // settled app.
        settle();
    }

    // Belongs to the current route. After a navigation the reference is stale and must be fetched
    // again.
    LedgraShell &shell() const { return *app->currentShell(); }
    // Looks inside the current route rather than the whole app, since a retired route awaiting
    // deletion may still contain a widget with the same name.
    QWidget *find(const QString &name) const { return app->currentRoute()->findChild<QWidget *>(name); }
    void go(LedgraDestination destination) {
        app->replaceRoute({ledgraDestinationRoute(destination), {}});
        settle();
    }
};

// Walks through the destinations and checks that the shell, its scaffold and the visible page
// agree on each one.
TEST(LedgraAppTest, EachDestinationOpensItsPage) {
    AppFixture f;
    EXPECT_EQ(f.shell().destination(), LedgraDestination::overview); // the working folder names no destination
    const std::pair<LedgraDestination, QString> cases[] = {
        {LedgraDestination::overview, u"dashboardPage"_s},
        {LedgraDestination::invoices, u"invoiceManagementPage"_s},
        {LedgraDestination::brand, u"documentBrandPage"_s},
        {LedgraDestination::customers, u"telluraCustomersPage"_s},
        {LedgraDestination::catalog, u"catalogAdministrationPage"_s},
        {LedgraDestination::categories, u"catalogCategoriesPage"_s},
        {LedgraDestination::shops, u"shopOperationsPage"_s},
        {LedgraDestination::stock, u"stockPage"_s},
        {LedgraDestination::imports, u"featurePlaceholderPage"_s},
        {LedgraDestination::downloads, u"androidUpdatesPage"_s},
        {LedgraDestination::settings, u"metaTrackingPage"_s},
    };
    for (const auto &[destination, page] : cases) {
        f.go(destination);
        EXPECT_EQ(f.shell().destination(), destination) << page.toStdString();
        EXPECT_EQ(f.shell().scaffold()->destination(), destination);
        QWidget *found = f.find(page);
        ASSERT_NE(found, nullptr) << page.toStdString();
        EXPECT_TRUE(found->isVisible()) << page.toStdString();
    }
    // Only one route lives at a time.
    test::processEvents();
    // go() has already run the deferred deletions, so the shells of the earlier destinations must
    // be gone and not merely hidden.
    EXPECT_EQ(f.app->findChildren<LedgraShell *>().size(), 1);

    f.go(LedgraDestination::customers);
    // The customers page is placed in a scroll area that the app provides, as the recorded page is
    // a bare label.
    EXPECT_NE(qobject_cast<QScrollArea *>(f.find(u"customersScroll"_s)), nullptr);
    const auto customers = f.pages->last(u"telluraCustomersPage"_s);
    EXPECT_EQ(customers->transport, f.transport);
    ASSERT_TRUE(customers->target);
    // The target built with "1" has the store id store-1. It comes first among the two of
    // workspace A, the one selected at start.
    EXPECT_EQ(customers->target->storeId(), StoreId(u"store-1"_s)); // the first scoped target
}

// The workspaces and the customers transport both come from the invoice composition. Leaving it
// out gives no choices, and the customers page gets null although the fixture does own a
// transport.
TEST(LedgraAppTest, WithoutInvoiceCompositionCustomersGetNoRepositoryAndNoWorkspace) {
    AppFixture f(std::nullopt, false);
    EXPECT_TRUE(f.app->workspaceController().choices().isEmpty());
    f.go(LedgraDestination::customers);
    const auto customers = f.pages->last(u"telluraCustomersPage"_s);
    EXPECT_EQ(customers->transport, nullptr);
    EXPECT_FALSE(customers->target);
    f.go(LedgraDestination::shops);
    // With no workspace selected the stock catalogue is passed on whole, so both A and B remain in
    // it.
    EXPECT_EQ(f.pages->last(u"shopOperationsPage"_s)->stockCatalog->workspaces().size(), 2); // not narrowed
}

// Tells apart three behaviours: pages keyed on the workspace, the page keyed on workspace and
// revision, and pages with no key. The revision is a running count that refresh() raises and
// select() leaves alone, so the order of the calls below determines the expected numbers.
TEST(LedgraAppTest, WorkspaceChangesRebuildKeyedPagesAndRevisionsReachThem) {
    AppFixture f;
    LedgraWorkspaceController &workspaces = f.app->workspaceController();
    ASSERT_EQ(workspaces.selectedWorkspaceId(), WorkspaceId(kWorkspaceA));

    f.go(LedgraDestination::brand);
    const auto first = f.pages->last(u"documentBrandPage"_s);
    EXPECT_EQ(first->targets.size(), 2);
    workspaces.refresh();
    EXPECT_EQ(f.pages->count(u"documentBrandPage"_s), 1); // same workspace: the page reloads itself
    // The first refresh gives revision 1, delivered through the callback to the page already on
    // screen.
    EXPECT_EQ(first->revisionsGiven, QList<qint64>{1});
    workspaces.select(WorkspaceId(kWorkspaceB));
    EXPECT_EQ(f.pages->count(u"documentBrandPage"_s), 2);
    const auto second = f.pages->last(u"documentBrandPage"_s);
    // Selecting B made a new page but did not raise the revision, so it starts at the 1 left by
    // the earlier refresh.
    EXPECT_EQ(second->revision, 1);
    ASSERT_EQ(second->targets.size(), 1);
    EXPECT_EQ(second->targets[0].workspaceId(), WorkspaceId(kWorkspaceB));
    settle();
    // settle() is needed first: the replaced page is deleted later, not during select().
    EXPECT_TRUE(first->widget.isNull()); // the old page is gone

    // The shops page is keyed on the pair: a refresh makes it again.
    f.go(LedgraDestination::shops);
    // Narrowing to B drops the location and shop of A too, not just the workspace entry.
    EXPECT_EQ(f.pages->last(u"shopOperationsPage"_s)->stockCatalog,
              StockContextCatalog({{u"loc-b"_s, u"shop-b"_s}}, {{u"shop-b"_s, kWorkspaceB}}, {{kWorkspaceB}}));
    workspaces.refresh();
    EXPECT_EQ(f.pages->count(u"shopOperationsPage"_s), 2);

    // The stock page follows the workspace, and the revision without rebuild.
    f.go(LedgraDestination::stock);
    workspaces.refresh();
    EXPECT_EQ(f.pages->count(u"stockPage"_s), 1);
    // The refreshes so far were one on the brand page, one on the shops page and one here, which
    // makes 3. This page saw only the last, so its list has a single entry.
    EXPECT_EQ(f.pages->last(u"stockPage"_s)->revisionsGiven, QList<qint64>{3});

    // Pages without key are never made again.
    f.go(LedgraDestination::invoices);
    workspaces.select(WorkspaceId(kWorkspaceA));
    workspaces.refresh();
    EXPECT_EQ(f.pages->count(u"invoiceManagementPage"_s), 1);
    f.go(LedgraDestination::imports);
    QWidget *placeholder = f.find(u"featurePlaceholderPage"_s);
    workspaces.select(WorkspaceId(kWorkspaceB));
    // Compares the widget itself, as a rebuilt placeholder would have the same name.
    EXPECT_EQ(f.find(u"featurePlaceholderPage"_s), placeholder);
}

// Covers a page factory that throws during a workspace change: the selection still moves to B, the
// error is shown on the route, and a later change recovers.
TEST(LedgraAppTest, AWorkspaceWhosePageCannotBeMadeSaysSoOverThePage) {
    AppFixture f;
    f.go(LedgraDestination::brand);
    auto *picker = f.app->currentRoute()->findChild<LedgraWorkspacePicker *>(u"ledgra-header-workspace"_s);
    ASSERT_NE(picker, nullptr);
    // Set only now, after the page for A exists, so the failure hits the rebuild and not the
    // navigation.
    f.pages->failure = u"Page indisponible."_s;
    picker->click();
    ASSERT_NE(picker->openDialog(), nullptr);
    // Goes through the picker's own dialog, where each choice button is named by a prefix followed
    // by the workspace id.
    picker->openDialog()->findChild<QPushButton *>(u"ledgra-workspace-choice-"_s + kWorkspaceB)->click();
    settle();
    EXPECT_EQ(f.app->currentRoute()->message(), u"Page indisponible."_s);
    EXPECT_EQ(picker->labelText(), u"Boutique"_s) << "the picker shows what is selected";

    // The retired page is not taken for the current one afterwards.
    f.pages->failure.reset();
    f.app->workspaceController().refresh();
    f.app->workspaceController().select(WorkspaceId(kWorkspaceA));
    settle();
    // One page for A at the start and one after returning to A. The failed attempt for B was never
    // recorded, and the refresh while B had no page did not make one, so the count is 2.
    EXPECT_EQ(f.pages->count(u"documentBrandPage"_s), 2);
    EXPECT_NE(f.find(u"documentBrandPage"_s), nullptr);
}

TEST(LedgraAppTest, OwnerOverviewAppearsOnlyForAnOwnerAndFollowsTheWorkspace) {
    AppFixture f;
    // Answers by the workspace in the call, so A is owned and B is not. This replaces the fixed
    // answer given by the fixture.
    f.transport->answerWith(u"ledgra.owner_financial_access_v1"_s, [](const test::FakeLedgraTransport::Call &call) {
        const bool owner = call.parameters.value("p_workspace_id", "") == kWorkspaceA.toStdString();
        return test::FakeLedgraTransport::Reply::text(owner ? "true" : "false");
    });
    // The first overview was opened under the old answer, so it has to be opened again to ask
    // anew.
    f.go(LedgraDestination::overview);
    const auto overviewShown = [&] {
        auto *content = f.find(u"dashboardOwnerOverviewContent"_s);
        return content && content->isVisible();
    };
    // The panel appears only once the access answer has come back, hence the wait rather than a
    // direct check.
    ASSERT_TRUE(test::waitUntil(overviewShown));
    QWidget *dashboard = f.find(u"dashboardPage"_s);

    f.app->workspaceController().select(WorkspaceId(kWorkspaceB));
    settle();
    EXPECT_NE(f.find(u"dashboardPage"_s), dashboard); // made again for the new workspace
    EXPECT_FALSE(overviewShown());

    const int asked = f.transport->callCount(u"ledgra.owner_financial_access_v1"_s);
    f.app->workspaceController().refresh();
    test::processEvents();
    // Exactly one more request: a refresh must ask again for the same workspace, but not twice.
    EXPECT_EQ(f.transport->callCount(u"ledgra.owner_financial_access_v1"_s), asked + 1);
}

TEST(LedgraAppTest, DashboardActionsNavigateWithTheirArguments) {
    AppFixture f;
    qobject_cast<LedgraActionButton *>(f.find(u"dashboardCreateInvoiceButton"_s))->click();
    // The click only takes effect once the event loop has run.
    test::processEvents();
    ASSERT_EQ(f.shell().destination(), LedgraDestination::invoices);
    EXPECT_EQ(f.shell().sections().section(), InvoiceSection::edit);

    f.go(LedgraDestination::overview);
    EXPECT_FALSE(f.find(u"dashboardCreateFromShopButton"_s)->isEnabled()); // no shop invoice source
    qobject_cast<LedgraActionButton *>(f.find(u"dashboardCreateFromFormButton"_s))->click();
    test::processEvents();
    ASSERT_EQ(f.shell().destination(), LedgraDestination::invoices);
    const auto inputs = f.pages->last(u"invoiceManagementPage"_s)->invoiceInputs;
    ASSERT_TRUE(inputs);
    EXPECT_TRUE(inputs->fastInvoice);
    ASSERT_TRUE(inputs->pendingIdentifier);
    // The page gets a task and not the text, so it can open before the clipboard has been read.
    // Awaiting it yields what the fixture's reader returns.
    EXPECT_EQ(test::awaitTask(inputs->pendingIdentifier->task()), u"Q-2024-17"_s);
    // Creating from a form starts on the history section with fastInvoice set, whereas the plain
    // create button above starts on edit.
    EXPECT_EQ(f.shell().sections().section(), InvoiceSection::history);
    EXPECT_EQ(inputs->createFromShop, nullptr);
}

// An intent names its section, a draft opens the editor, and a route with no argument falls back
// to history. The shell is read without running events, because replaceRoute() puts the new route
// in place at once.
TEST(LedgraAppTest, RouteArgumentsChooseTheInvoiceSection) {
    AppFixture f;
    f.app->replaceRoute({u"/invoices"_s, InvoiceNavigationIntent{InvoiceSection::numbering}});
    EXPECT_EQ(f.shell().sections().section(), InvoiceSection::numbering);
    const InvoiceDraft draft{InvoiceDraftFields{}};
    f.app->replaceRoute({u"/invoices"_s, draft});
    EXPECT_EQ(f.shell().sections().section(), InvoiceSection::edit);
    EXPECT_TRUE(f.pages->last(u"invoiceManagementPage"_s)->invoiceInputs->draft);
    // A missing leading slash and an extra trailing one still lead to the invoices page.
    f.app->replaceRoute({u"invoices/"_s, {}});
    EXPECT_EQ(f.shell().destination(), LedgraDestination::invoices);
    EXPECT_EQ(f.shell().sections().section(), InvoiceSection::history);
    // The draft belonged to the previous route only and must not carry over to this one.
    EXPECT_FALSE(f.pages->last(u"invoiceManagementPage"_s)->invoiceInputs->draft);
}

// Uses the operations handed to the invoices page to render a draft, proving that they are
// connected to a working renderer.
TEST(LedgraAppTest, TheInvoicesPageGetsTheDocumentCompositionsOperations) {
    AppFixture f;
    f.go(LedgraDestination::invoices);
    const LedgraDraftDocumentOperations documents = f.pages->last(u"invoiceManagementPage"_s)->invoiceInputs->documents;
    ASSERT_TRUE(documents.isAvailable());
    InvoiceDraftFields fields = InvoiceDraft::defaultDraft().fields();
    fields.target = test::targetIn(kWorkspaceA, u"Atelier"_s, u"1"_s);
    // A single line, quantity 1 at 15000 minor units, added to the default draft together with a
    // target.
    fields.lines = {InvoiceLineDraft({.id = 1,
                                      .description = u"Séance"_s,
                                      .quantity = 1,
                                      .unitPriceMinor = 15000,
                                      .catalogItemId = CatalogItemId(u"11111111-1111-4111-8111-111111111111"_s),
                                      .sku = u"S-1"_s})};
    // The real renderer, through the application's one composition.
    const QByteArray bytes = test::awaitTask(documents.previewPdf(InvoiceDraft(fields), std::nullopt));
    // A PDF file begins with these bytes, so this checks that a document came out, not what it
    // contains.
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    documents.invalidatePreview();
}

TEST(LedgraAppTest, DestinationChoicesAreIgnoredWhileBusyOrForTheCurrentDestination) {
    AppFixture f;
    f.go(LedgraDestination::invoices);
    LedgraShell *invoices = &f.shell();
    // Choosing the destination already shown must keep the same shell, since a new one would lose
    // the state of the page.
    invoices->select(LedgraDestination::invoices);
    test::processEvents();
    EXPECT_EQ(&f.shell(), invoices);
    // While the sections are busy a change of destination is refused, which the unchanged shell
    // address shows.
    invoices->sections().setBusy(true);
    invoices->select(LedgraDestination::catalog);
    test::processEvents();
    EXPECT_EQ(&f.shell(), invoices);
    invoices->sections().setBusy(false);
    invoices->selectInvoice(InvoiceSection::preview); // on the invoices page: no new route
    EXPECT_EQ(&f.shell(), invoices);
    EXPECT_EQ(invoices->sections().section(), InvoiceSection::preview);
    invoices->select(LedgraDestination::catalog);
    test::processEvents();
    EXPECT_EQ(f.shell().destination(), LedgraDestination::catalog);
    // The shell is fetched again here because the pointer above belongs to the invoices route that
    // has just been replaced.
    f.shell().selectInvoice(InvoiceSection::client); // elsewhere: a route to that section
    test::processEvents();
    EXPECT_EQ(f.shell().destination(), LedgraDestination::invoices);
    EXPECT_EQ(f.shell().sections().section(), InvoiceSection::client);
}

// Three start routes: an allowed workspace is selected, one outside the choices is refused with a
// message, and a malformed source makes the whole hand-off ignored without a message.
TEST(LedgraAppTest, ShopHandOffSelectsAnAllowedWorkspaceOnly) {
    const QString source = u"vantro:dddddddd-0000-4000-8000-000000000004"_s;
    {
        // The id is given in upper case and still selects B, so ids in the query match regardless
        // of case.
        AppFixture f(u"/invoices?shop_workspace=%1&shop_source=%2"_s.arg(kWorkspaceB.toUpper(), source));
        EXPECT_EQ(f.shell().destination(), LedgraDestination::invoices);
        EXPECT_EQ(f.app->workspaceController().selectedWorkspaceId(), WorkspaceId(kWorkspaceB));
        EXPECT_EQ(f.app->currentRoute()->message(), QString());
    }
    {
        // C is not among the composition's workspaces, so the selection stays on A.
        AppFixture f(u"/invoices?shop_workspace=%1"_s.arg(test::kWorkspaceC));
        EXPECT_EQ(f.app->workspaceController().selectedWorkspaceId(), WorkspaceId(kWorkspaceA));
        EXPECT_EQ(f.app->currentRoute()->message(), u"Vous n’avez pas accès à ce workspace Ledgra."_s);
    }
    {
        // B would be allowed by itself. The selection staying on A shows that the source is
        // checked before the workspace is applied.
        AppFixture f(u"/invoices?shop_workspace=%1&shop_source=javascript:alert(1)"_s.arg(kWorkspaceB));
        EXPECT_EQ(f.app->workspaceController().selectedWorkspaceId(), WorkspaceId(kWorkspaceA));
        EXPECT_EQ(f.app->currentRoute()->message(), QString());
    }
}

TEST(LedgraAppTest, DraftRouteIgnoresItsHandOffQuery) {
    AppFixture f;
    InvoiceDraftFields fields;
    fields.target = test::targetIn(kWorkspaceA, u"Atelier"_s, u"1"_s);
    // The draft is for A while the query names B; following the query would move the selection
    // away from the draft's own workspace.
    f.app->replaceRoute({u"/invoices?shop_workspace=%1"_s.arg(kWorkspaceB), InvoiceDraft(fields)});
    settle();
    EXPECT_EQ(f.shell().destination(), LedgraDestination::invoices);
    EXPECT_EQ(f.app->workspaceController().selectedWorkspaceId(), WorkspaceId(kWorkspaceA));
}

// Built by hand because the fixture makes an authenticated app. Local mode gets no compositions,
// so it must supply its own stock catalogue and tracking page.
TEST(LedgraAppTest, LocalModeHasNoWorkspaceAndKeepsTheDemonstrationStock) {
    auto pages = std::make_shared<RecordingPages>();
    LedgraApp::Platform platform;
    platform.pages = pages;
    platform.urlLauncher = std::make_shared<NoLauncher>();
    platform.releases = noReleases;
    platform.systemBrightness = LedgraBrightness::dark;
    auto app = LedgraApp::local(std::move(platform));
    app->show();
    settle();
    EXPECT_EQ(app->currentShell()->destination(), LedgraDestination::overview);
    EXPECT_FALSE(app->workspaceController().selectedWorkspaceId());
    EXPECT_FALSE(app->findChild<QWidget *>(u"dashboardCreateFromShopButton"_s)->isEnabled());
    app->replaceRoute({u"/stock"_s, {}});
    EXPECT_EQ(pages->last(u"stockPage"_s)->stockCatalog, StockPageComposition::localReadOnly().catalog());
    app->replaceRoute({u"/settings"_s, {}});
    EXPECT_EQ(pages->count(u"metaTrackingPage"_s), 1);
}

// Clicks the button three times: the dialog returns a draft, the workspace changes under it, and
// the dialog throws. Only the first may leave the overview.
TEST(LedgraAppTest, CreateFromShopOpensThePreparedDraftRoute) {
    AppFixture f(std::nullopt, true, true);
    InvoiceDraftFields fields;
    fields.target = test::targetIn(kWorkspaceA, u"Atelier"_s, u"1"_s);
    fields.sourceReference = u"vantro:dddddddd-0000-4000-8000-000000000004"_s;
    // Stays set for all three clicks, so in the second one the draft is dropped because of the
    // workspace change and not for want of a draft.
    f.shopDialogDraft = InvoiceDraft(fields);
    auto *shop = qobject_cast<LedgraActionButton *>(f.find(u"dashboardCreateFromShopButton"_s));
    ASSERT_TRUE(shop->isEnabled());
    shop->click();
    test::processEvents();
    EXPECT_EQ(f.shopDialogs, QList<WorkspaceId>{WorkspaceId(kWorkspaceA)});
    ASSERT_EQ(f.shell().destination(), LedgraDestination::invoices);
    EXPECT_EQ(f.app->currentRoute()->findChild<QWidget *>(u"invoiceManagementPage"_s) != nullptr, true);
    EXPECT_TRUE(f.pages->last(u"invoiceManagementPage"_s)->invoiceInputs->draft);
    EXPECT_EQ(f.shell().sections().section(), InvoiceSection::edit);
    EXPECT_NE(f.pages->last(u"invoiceManagementPage"_s)->invoiceInputs->createFromShop, nullptr);

    // Another workspace chosen while the dialog was open: the draft is dropped.
    f.go(LedgraDestination::overview);
    f.duringShopDialog = [&] { f.app->workspaceController().select(WorkspaceId(kWorkspaceB)); };
    qobject_cast<LedgraActionButton *>(f.find(u"dashboardCreateFromShopButton"_s))->click();
    settle();
    EXPECT_EQ(f.shopDialogs.size(), 2);
    EXPECT_EQ(f.shell().destination(), LedgraDestination::overview);

    // A dialog that fails says why over the page.
    f.duringShopDialog = [] { throw StateException(u"Sources boutique indisponibles."_s); };
    // The workspace change rebuilt the dashboard, so the button must be looked up again.
    qobject_cast<LedgraActionButton *>(f.find(u"dashboardCreateFromShopButton"_s))->click();
    settle();
    EXPECT_EQ(f.shopDialogs.size(), 3);
    EXPECT_EQ(f.shell().destination(), LedgraDestination::overview);
    EXPECT_EQ(f.app->currentRoute()->message(), u"Sources boutique indisponibles."_s);
}

} // namespace
} // namespace ledgra

namespace ledgra {
namespace {

// Destroys the app while retired routes still await deletion, then checks that no widget, visible
// window or late request survives.
TEST(LedgraAppTest, ClosingRightAfterANavigationLeavesNothingBehind) {
    AppFixture f;
    f.app->replaceRoute({u"/catalog"_s, {}});
    f.app->replaceRoute({u"/stock"_s, {}}); // two retired routes still waiting for deletion
    // Guarded pointers, because they are read after the app has been destroyed.
    QList<QPointer<ShopLaunchBootstrap>> routes;
    for (ShopLaunchBootstrap *route : f.app->findChildren<ShopLaunchBootstrap *>()) {
        routes << route;
    }
    // The start route plus the two replacements. Using go() instead would have deleted the retired
    // ones and defeated the test.
    ASSERT_EQ(routes.size(), 3);
    const int asked = f.transport->callCount(u"ledgra.owner_financial_access_v1"_s);
    // Only the app is destroyed; the fixture keeps the transport and page records alive for the
    // checks below.
    f.app.reset();
    // Gives any leftover queued work the chance to run, so a late request would be counted.
    settle();
    for (const auto &route : routes) {
        EXPECT_TRUE(route.isNull());
    }
    for (const auto &made : f.pages->made) {
        EXPECT_TRUE(made->widget.isNull()) << made->name.toStdString();
    }
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString() << " still shown";
    }
    EXPECT_EQ(f.transport->callCount(u"ledgra.owner_financial_access_v1"_s), asked) << "nothing asks after the close";
    EXPECT_TRUE(f.shopDialogs.isEmpty());
}

// readClipboardIdentifier is left unset here, so the identifier has to come through the clipboard
// port.
TEST(LedgraAppTest, ThePlatformPortsReachThePagesAndTheClipboardGivesTheFormIdentifier) {
    auto pages = std::make_shared<RecordingPages>();
    auto pickers = std::make_shared<test::FakePickers>();
    // The blanks and the line break around the text check that it is trimmed to Q-2024-17.
    auto clipboard = std::make_shared<test::FakeClipboard>(u"  Q-2024-17 \n"_s);
    LedgraApp::Platform platform;
    platform.pages = pages;
    platform.urlLauncher = std::make_shared<NoLauncher>();
    platform.releases = noReleases;
    platform.pickers = pickers;
    platform.clipboard = clipboard;
    auto images = std::make_shared<LedgraSafeImageFetcher>();
    platform.images = images;
    platform.systemBrightness = LedgraBrightness::light;
    auto app = LedgraApp::local(std::move(platform));
    app->show();
    test::processEvents();
    // Compares addresses: the pages must get the same objects that were put in the platform, not
    // replacements made by the app.
    EXPECT_EQ(pages->screenPorts().pickers, pickers.get());
    EXPECT_EQ(pages->screenPorts().clipboard, clipboard.get());
    EXPECT_EQ(pages->screenPorts().images, images.get());

    app->currentShell()->createFromForm();
    test::processEvents();
    const auto invoices = pages->last(u"invoiceManagementPage"_s);
    ASSERT_TRUE(invoices && invoices->invoiceInputs && invoices->invoiceInputs->pendingIdentifier);
    EXPECT_EQ(test::awaitTask(invoices->invoiceInputs->pendingIdentifier->task()), u"Q-2024-17"_s);
    // One form creation reads the clipboard once, even though the page awaits the result later.
    EXPECT_EQ(clipboard->reads, 1);
}

TEST(LedgraAppTest, TheShopHandOffSpeaksThroughThePageFramesMessageArea) {
    AppFixture f(u"/invoices?shop_workspace=%1"_s.arg(test::kWorkspaceC));
    LedgraMessageArea *area = f.shell().scaffold()->messageArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->message(), u"Vous n’avez pas accès à ce workspace Ledgra."_s);
    // Counts over the whole app, so a second area added by the route around the shell would be
    // noticed.
    EXPECT_EQ(f.app->findChildren<LedgraMessageArea *>().size(), 1) << "no message area of its own";
}

} // namespace
} // namespace ledgra
