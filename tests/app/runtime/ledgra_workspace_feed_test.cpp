/*
 * Runs the program's composition loaders over a fake backend and checks that the workspaces,
 * brands and shops they read reach the picker, the invoices and the imports. Organisation makes
 * the backend's rows from a workspace number, so that ids and links between rows agree. Feed puts
 * these answers behind the probe, the transports and the loaders and lets a gate build the real
 * LedgraApp from the result; its open() signs in, starts the gate and waits for that application.
 * A test that wants other rows has to change the organisation before the load reads it.
 */
#include "app/root/presentation/ledgra_app.h"
#include "app/runtime/ledgra_composition_loaders.h"
#include "app/runtime/presentation/ledgra_authenticated_runtime_gate.h"
#include "../root/document_dialog_fakes.h"
#include "await_task.h"
#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "core/platform/ledgra_url_launcher.h"
#include "fake_backend_client.h"
#include "fake_clock.h"
#include "features/imports/application/connected_import_controller.h"
#include "features/shell/presentation/ledgra_workspace_picker.h"
#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "integrations/supabase/supabase_ledgra_session_probe.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Reports every URL as not opened, so that the application under test starts no browser.
class NoLauncher final : public LedgraUrlLauncher {
public:
    bool openExternal(const QUrl &) override { return false; }
};

// Makes an id in the shape of a UUID: idOf('a', 2) is "aaaaaaaa-0000-4000-8000-000000000002". The
// kind must be a hexadecimal digit and n a single digit from 0 to 9, or the groups no longer have
// their lengths. numberOf() also reads back just the last character.
std::string idOf(char kind, int n) {
    return std::string(8, kind) + "-0000-4000-8000-00000000000" + std::to_string(n);
}

// Three workspaces, each with one brand and one shop, as the backend answers
// the organisation reads.
struct Organisation {
    // The length of this list decides how many workspaces exist, and a name's place, counted from
    // 1, is its workspace number. An empty list means a user without any workspace.
    std::vector<std::string> names{"Atelier Nord", "Boutique Sud", "Comptoir Est"};
    // When false, the brands are still answered but their shops are not.
    bool withShops = true;

    Json rpc(const FakeBackendClient::RpcCall &call) const {
        // The stock load's shop directory: no shop of any source yet.
        if (call.function.name == u"read_stock_shops_v1"_s) {
            // Repeats the workspace id it was asked about, so the answer fits the request
            // whichever workspace is being loaded.
            return Json{{"workspace_id", call.arguments.at("p_workspace_id")}, {"no_send", true}, {"shops", Json::array()}};
        }
        // A function not known here gets an empty list and not an error, so other reads of the
        // load find no data and go on.
        if (call.function.name != u"list_accessible_workspaces_v1"_s) {
            return Json::array();
        }
        Json items = Json::array();
        // Counts from 1, which leaves 0 free for numberOf() to mean that no workspace was asked
        // for; hence the n - 1 for the name.
        for (int n = 1; n <= int(names.size()); ++n) {
            items.push_back(Json{{"id", idOf('a', n)},
                                 {"name", names[n - 1]},
                                 {"slug", "espace-" + std::to_string(n)},
                                 {"owner_uid", nullptr},
                                 {"is_active", true},
                                 {"created_at", "2025-01-02T03:04:05Z"},
                                 {"updated_at", "2025-01-02T03:04:05Z"}});
        }
        // Everything fits on one page: no more items and no cursor, so the reader has no second
        // page to ask for.
        return Json{{"contract_version", 1}, {"items", items}, {"has_more", false}, {"next_cursor", nullptr}};
    }

    // Finds the workspace number in a request: a filter on the column with the value
    // "aaaaaaaa-0000-4000-8000-000000000002" gives 2. Without such a filter the result is 0, which
    // matches no workspace listed by rpc().
    static int numberOf(const BackendSelectRequest &request, const char *column) {
        for (const BackendFilter &filter : request.filters) {
            if (filter.column == QLatin1String(column)) {
                return filter.value.right(1).toInt();
            }
        }
        return 0;
    }

    // Answers with one brand or one shop of the workspace asked for. For number 2 the brand is
    // idOf('b', 2), "Marque 2", and the shop is idOf('c', 2), "Boutique 2"; the shop's
    // business_profile_id repeats the brand's id, which is what ties the two together.
    Json select(const BackendSelectRequest &request) const {
        const int n = numberOf(request, "workspace_id");
        if (request.relation == u"business_profiles"_s) {
            return Json::array({Json{{"id", idOf('b', n)},
                                     {"workspace_id", idOf('a', n)},
                                     {"legal_name", "Marque " + std::to_string(n)},
                                     {"display_name", "Marque " + std::to_string(n)},
                                     {"tax_identifier", nullptr},
                                     {"default_currency_code", "XAF"},
                                     {"email", nullptr},
                                     {"phone", nullptr},
                                     {"address", nullptr},
                                     {"is_active", true}}});
        }
        // Without shops this falls through to the empty list below, the same answer as for a
        // relation that is not known here.
        if (request.relation == u"stores"_s && withShops) {
            return Json::array({Json{{"id", idOf('c', n)},
                                     {"workspace_id", idOf('a', n)},
                                     {"business_profile_id", idOf('b', n)},
                                     {"code", "b" + std::to_string(n)},
                                     {"name", "Boutique " + std::to_string(n)},
                                     {"timezone", "Africa/Douala"},
                                     {"address", nullptr},
                                     {"is_active", true}}});
        }
        return Json::array();
    }
};

// The start-up gate with the program's composition loaders over a fake
// backend, showing the real signed-in application.
struct Feed {
    FakeClock clock;
    FakeBackendClient backend;
    Organisation organisation;
    // Held by pointer because open() builds them, each over objects declared above it. Members are
    // destroyed from the last to the first, so the read-only transport goes before the transport
    // and the probe, and these go before the backend and the clock; a new member has to keep that
    // order.
    std::unique_ptr<SupabaseLedgraSessionProbe> probeHolder;
    std::unique_ptr<SupabaseLedgraTransport> transportHolder;
    std::unique_ptr<ReadOnlyLedgraRemoteTransport> readOnlyHolder;
    LedgraCompositionLoaders loaders;
    std::unique_ptr<LedgraAuthenticatedRuntimeGate> gate; // goes first

    // The gate's signed-in application, once it shows.
    LedgraApp *open();
};

// Wires everything up, signs in and returns the application, or null if it does not show in the
// time waitUntil() allows. The gate keeps the widget, so the pointer must not be deleted or used
// after the gate is gone. The callbacks hold this, so the Feed must stay where it is.
LedgraApp *Feed::open() {
    // The organisation is read at each call, not copied, so a change made before open() is in the
    // answers.
    backend.onRpc = [this](const FakeBackendClient::RpcCall &call) { return organisation.rpc(call); };
    backend.onSelect = [this](const BackendSelectRequest &request) { return organisation.select(request); };
    probeHolder = std::make_unique<SupabaseLedgraSessionProbe>(backend, clock);
    transportHolder = std::make_unique<SupabaseLedgraTransport>(backend, clock);
    readOnlyHolder = std::make_unique<ReadOnlyLedgraRemoteTransport>(*transportHolder, *probeHolder);
    SupabaseLedgraSessionProbe &probe = *probeHolder;
    SupabaseLedgraTransport &transport = *transportHolder;
    ReadOnlyLedgraRemoteTransport &readOnly = *readOnlyHolder;
    LedgraCompositionPlatform loaderPlatform;
    loaderPlatform.documents.printDialog = std::make_shared<AnsweringPrintDialog>();
    loaderPlatform.documents.saveDialog = std::make_shared<AnsweringSaveDialog>();
    loaderPlatform.documents.clock = &clock;
    loaders = ledgraCompositionLoaders(transport, probe, readOnly, loaderPlatform);

    LedgraStartupGate::Services services;
    services.probe = &probe;
    services.loads = loaders.loads;
    services.signOut = [this]() -> QCoro::Task<void> { co_await backend.signOut(); };
    services.clock = &clock;
    LedgraStartupScreens screens;
    screens.signIn = [](QWidget *parent) { return new QWidget(parent); };
    screens.productDiscovery = [](std::function<void()>, QWidget *parent) { return new QWidget(parent); };
    screens.application = [](std::shared_ptr<const LedgraSignedInCompositions> loaded, QWidget *parent) -> QWidget * {
        LedgraApp::Compositions compositions;
        // The loaded set is shared and const, so the application gets copies of its parts.
        // Tracking is not among what the gate loads and is made on the spot.
        compositions.stock = loaded->stock;
        compositions.imports = loaded->imports;
        compositions.invoices = loaded->invoices;
        compositions.tracking = MetaTrackingPageComposition::local();
        LedgraApp::Platform platform;
        platform.urlLauncher = std::make_shared<NoLauncher>();
        platform.releases = []() -> QCoro::Task<QList<LedgraAndroidRelease>> { co_return {}; };
        platform.systemBrightness = LedgraBrightness::light;
        std::unique_ptr<LedgraApp> app = LedgraApp::authenticatedReadOnly(std::move(compositions), std::move(platform));
        // The parent takes the widget over before release() lets go of it, so it has an owner all
        // the time and is deleted once.
        app->setParent(parent);
        return app.release();
    };

    // The session ends 3600 seconds after the fake clock's now. The probe is given the same clock,
    // so an expiry taken from the real time could look long past or far away to it. The sign-in
    // comes before the gate is built, so the gate starts loading at once.
    backend.signInAs(BackendSession{u"0b7c2d1e-4f3a-4b5c-8d6e-7f8091a2b3c4"_s, u"access"_s, u"refresh"_s,
                                    clock.now().secondsSinceEpoch() + 3600});
    gate = std::make_unique<LedgraAuthenticatedRuntimeGate>(std::move(services), std::move(screens));
    gate->resize(1280, 800);
    gate->show();
    // The loads go through the real loaders and need several turns of the event loop, so the
    // screen is polled; early on it may be absent or another one.
    if (!waitUntil([&] { return gate->currentScreen() && gate->currentScreen()->objectName() == u"ledgraApp"_s; })) {
        return nullptr;
    }
    return qobject_cast<LedgraApp *>(gate->currentScreen());
}

TEST(WorkspaceFeedTest, ThePickerListsTheWorkspacesTheGateLoaded) {
    Feed feed;
    LedgraApp *app = feed.open();

    // Null means that the application never showed, and each line below needs it.
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->compositions().invoices.has_value());
    EXPECT_TRUE(app->compositions().imports.has_value());
    const LedgraWorkspaceController &workspaces = app->workspaceController();
    ASSERT_EQ(workspaces.choices().size(), 3);
    EXPECT_EQ(workspaces.targets().size(), 3);
    // No one has chosen a workspace yet, so the first one listed is selected.
    EXPECT_EQ(workspaces.selectedWorkspaceId(), WorkspaceId(QString::fromStdString(idOf('a', 1))));

    // The header names the selected workspace and its dialog lists all three.
    auto *picker = app->findChild<LedgraWorkspacePicker *>(u"ledgra-header-workspace"_s);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->labelText(), u"Atelier Nord"_s);
    QTest::mouseClick(picker, Qt::LeftButton);
    QStringList rows;
    // The dialog's rows are looked for among all widgets of the process, and hidden ones are not
    // counted. The list is emptied on each try: 2 rows found once and 3 the next time would
    // otherwise add up to 5, and the wait would never see 3.
    ASSERT_TRUE(waitUntil([&] {
        rows.clear();
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *row = qobject_cast<QPushButton *>(widget);
            if (row && row->isVisible() && row->objectName().startsWith(u"ledgra-workspace-choice-"_s)) {
                rows << row->accessibleName();
            }
        }
        return rows.size() == 3;
    }));
    // Taken here because the dialog is known to be open with all its rows.
    if (const QByteArray shot = qgetenv("LEDGRA_SCREENSHOT_DIR"); !shot.isEmpty()) {
        for (QWidget *widget : QApplication::allWidgets()) {
            if (widget->objectName() == u"ledgra-workspace-dialog"_s) {
                widget->grab().save(QString::fromLocal8Bit(shot) + u"/workspace-feed-dialog.png"_s);
            }
        }
    }
    // allWidgets() promises no order, so the names are sorted before they are compared.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{u"Atelier Nord"_s, u"Boutique Sud"_s, u"Comptoir Est"_s}));
}

// The import composition: the form half and the shop sources over the user's targets.
TEST(WorkspaceFeedTest, TheImportCompositionSearchesFormsInTheUsersShops) {
    FakeClock clock;
    FakeBackendClient backend;
    Organisation organisation;
    backend.onRpc = [&](const FakeBackendClient::RpcCall &call) { return organisation.rpc(call); };
    backend.onSelect = [&](const BackendSelectRequest &request) { return organisation.select(request); };
    backend.signInAs(BackendSession{u"0b7c2d1e-4f3a-4b5c-8d6e-7f8091a2b3c4"_s, u"access"_s, u"refresh"_s,
                                    clock.now().secondsSinceEpoch() + 3600});
    // The same chain as in Feed, but the loader is called directly, with no gate or window between
    // it and the checks.
    SupabaseLedgraSessionProbe probe(backend, clock);
    SupabaseLedgraTransport transport(backend, clock);
    ReadOnlyLedgraRemoteTransport readOnly(transport, probe);
    LedgraCompositionPlatform platform;
    platform.documents.clock = &clock;
    const LedgraCompositionLoaders loaders = ledgraCompositionLoaders(transport, probe, readOnly, platform);

    // Drives the coroutine to its end, so the result can be checked like that of a plain call.
    const std::optional<ImportPageComposition> imports = awaitTask(loaders.loads.imports());
    ASSERT_TRUE(imports);
    EXPECT_EQ(imports->targets.size(), 3);
    EXPECT_EQ(imports->workspaceId, WorkspaceId(QString::fromStdString(idOf('a', 1))));
    EXPECT_TRUE(imports->loadCatalog);
    EXPECT_TRUE(imports->hasShopInvoiceSource());
    EXPECT_EQ(imports->clock, &clock);
    ASSERT_TRUE(imports->hasFormImport());
    const std::unique_ptr<ConnectedImportController> one = imports->createQuorelImportController();
    const std::unique_ptr<ConnectedImportController> two = imports->createQuorelImportController();
    // Both controllers are alive at this point, so different addresses do mean two objects; if the
    // first were already freed, the second could get its address.
    EXPECT_NE(one.get(), two.get()) << "a new controller for each dialog";
    EXPECT_EQ(one->targets().size(), 3);

    // Without any shop: no composition.
    organisation.names.clear();
    // The loader asks the backend again on this call, so it sees the emptied list and does not
    // repeat the earlier result.
    EXPECT_FALSE(awaitTask(loaders.loads.imports()));
}

// Brands without any shop give no target: neither invoicing nor imports has a
// composition, and the shell opens all the same.
TEST(WorkspaceFeedTest, WithoutAnyShopTheShellOpensWithoutInvoicesOrImports) {
    Feed feed;
    // Must come before open(), which runs the whole load.
    feed.organisation.withShops = false;
    LedgraApp *app = feed.open();
    // The workspaces are still listed, so the gate goes on to the application and not to product
    // discovery; only what needs a shop is left out.
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(app->compositions().invoices.has_value());
    EXPECT_FALSE(app->compositions().imports.has_value());
    EXPECT_EQ(app->workspaceController().targets().size(), 0);
}

} // namespace
} // namespace ledgra::test
