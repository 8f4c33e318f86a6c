/*
 * Drives the program from the composition root through sign-in to the first screen after it, with
 * a loopback server answering the backend calls. A test scripts the server, builds the root view
 * with a fake clock and a client pointed at that server, shows it and signs in by typing and
 * clicking as a user would. From there the screens follow from what the server answers: one
 * workspace leads to the shell, none to product discovery. The waits poll screens and recorded
 * requests, because the work between them is asynchronous.
 */
#include "app/runtime/presentation/ledgra_composition_root.h"

#include "core/platform/ledgra_url_launcher.h"
#include "app/root/presentation/ledgra_app.h"
#include "app/runtime/ledgra_supabase_configuration.h"
#include "features/shell/presentation/ledgra_workspace_picker.h"
#include "features/workspace_selection/application/ledgra_workspace_controller.h"
#include "await_task.h"
#include "fake_clock.h"
#include "loopback_http_server.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

namespace ledgra::test {
namespace {

const QString kUser = QStringLiteral("6f1c2d3e-0000-4000-8000-00000000abcd");

// Reports failure for each address, so a test run never hands one to a browser.
class NoBrowser final : public LedgraUrlLauncher {
public:
    bool openExternal(const QUrl &) override { return false; }
};

// Gives null while the host has no gate, which lets the polling callers treat that stage as not
// yet ready.
QWidget *currentScreen(LedgraAuthenticatedRuntimeHost &host) {
    LedgraAuthenticatedRuntimeGate *gate = host.gate();
    return gate ? gate->currentScreen() : nullptr;
}

// Looks the screen up again on each poll, because the gate changes its current screen as the
// session changes and an older pointer would miss that.
bool showsScreen(LedgraAuthenticatedRuntimeHost &host, const QString &name) {
    return waitUntil([&] {
        QWidget *screen = currentScreen(host);
        return screen && screen->objectName() == name;
    });
}

// The authentication service's answers to an e-mail code sign-in as Ada.
void routeEmailCodeSignIn(LoopbackHttpServer &server, FakeClock &clock) {
    // Counted from the fake clock, which is also the clock the runtime gets, so the session lasts
    // 3600 seconds on that clock whatever the real date is.
    const qint64 expiresAt = clock.now().secondsSinceEpoch() + 3600;
    const Json session = {{"access_token", "e2e-access"},  {"token_type", "bearer"},
                          {"expires_in", 3600},            {"expires_at", expiresAt},
                          {"refresh_token", "e2e-refresh"}, {"user", {{"id", kUser.toStdString()}}}};
    // Requesting the code needs only a successful reply; the session itself comes with the answer
    // to the verify call below.
    server.route("POST", "/auth/v1/otp", ScriptedReply::json(200, "{}"));
    server.route("POST", "/auth/v1/verify", ScriptedReply::json(200, QByteArray::fromStdString(session.dump())));
}

// From the sign-in screen, an e-mail code sign-in as Ada.
void signInWithCode(LedgraAuthenticatedRuntimeHost &host, LoopbackHttpServer &server) {
    // A failed ASSERT returns from this helper alone, not from the test that called it, so callers
    // must check HasFatalFailure before they go on.
    ASSERT_TRUE(showsScreen(host, QStringLiteral("nativeLoginApp")));
    QWidget *signIn = currentScreen(host);
    auto *email = signIn->findChild<QLineEdit *>(QStringLiteral("loginEmailField"));
    ASSERT_NE(email, nullptr);
    QTest::keyClicks(email, QStringLiteral("ada@example.com"));
    signIn->findChild<QAbstractButton *>(QStringLiteral("loginSubmitButton"))->click();
    // The code request must have reached the server before the second step begins.
    ASSERT_TRUE(server.waitForRequests(1));
    // The code field is looked up in the same screen as the e-mail field. It may exist while still
    // hidden, so the test waits for visibility, not existence, before typing.
    auto *code = signIn->findChild<QLineEdit *>(QStringLiteral("loginCodeField"));
    ASSERT_TRUE(waitUntil([&] { return code->isVisible(); }));
    QTest::keyClicks(code, QStringLiteral("123456"));
    // The same button serves both steps: the first click asked for the code, this one submits it.
    signIn->findChild<QAbstractButton *>(QStringLiteral("loginSubmitButton"))->click();
}

// The real program stack from the composition root down to the backend
// client, with the backend played by the loopback server.
TEST(ProgramEndToEndTest, SignsInWithAnEmailCodeLoadsShowsTheShellAndSignsOut) {
    // Declared before the options and the root view, so the server and the clock are destroyed
    // after the widgets that use them.
    LoopbackHttpServer server;
    FakeClock clock;
    routeEmailCodeSignIn(server, clock);
    server.route("POST", "/auth/v1/logout", ScriptedReply::json(204, ""));
    // A single page: has_more is false and next_cursor is null, so this one workspace is the whole
    // list.
    const Json workspaces = {{"contract_version", 1},
                             {"items",
                              {{{"id", "6a1f0c2e-3b4d-4e5f-8a9b-0c1d2e3f4a5b"},
                                {"name", "Groupe Ana"},
                                {"slug", "groupe-ana"},
                                {"owner_uid", nullptr},
                                {"is_active", true},
                                {"created_at", "2025-01-02T03:04:05Z"},
                                {"updated_at", "2025-01-02T03:04:05Z"}}}},
                             {"has_more", false},
                             {"next_cursor", nullptr}};
    // One brand with one shop: the invoices phase gives the workspace a target.
    const Json brands = Json::array({{{"id", "7b2e1d3f-4c5e-4f60-9bac-1d2e3f4a5b6c"},
                                      {"workspace_id", "6a1f0c2e-3b4d-4e5f-8a9b-0c1d2e3f4a5b"},
                                      {"legal_name", "Ana SARL"},
                                      {"display_name", "Ana"},
                                      {"tax_identifier", nullptr},
                                      {"default_currency_code", "XAF"},
                                      {"email", nullptr},
                                      {"phone", nullptr},
                                      {"address", nullptr},
                                      {"is_active", true}}});
    // The shop points at the brand through business_profile_id and at the workspace through
    // workspace_id. These ids must stay equal to the ones above and below, or the records no
    // longer describe one connected workspace.
    const Json stores = Json::array({{{"id", "8c3f2e4a-5d6f-4a71-8cbd-2e3f4a5b6c7d"},
                                      {"workspace_id", "6a1f0c2e-3b4d-4e5f-8a9b-0c1d2e3f4a5b"},
                                      {"business_profile_id", "7b2e1d3f-4c5e-4f60-9bac-1d2e3f4a5b6c"},
                                      {"code", "dla1"},
                                      {"name", "Akwa"},
                                      {"timezone", "Africa/Douala"},
                                      {"address", nullptr},
                                      {"is_active", true}}});
    const Json authors = Json::array({{{"membership_id", "9d4a3f5b-6e7a-4b82-9dce-3f4a5b6c7d8e"},
                                       {"workspace_id", "6a1f0c2e-3b4d-4e5f-8a9b-0c1d2e3f4a5b"},
                                       {"display_name", "Ada Nkoulou"},
                                       {"role", "owner"},
                                       {"avatar_url", nullptr},
                                       {"author_code", "AN-1"},
                                       {"can_edit_code", true}}});
    const std::string kWorkspace = "6a1f0c2e-3b4d-4e5f-8a9b-0c1d2e3f4a5b";
    const std::string kStore = "8c3f2e4a-5d6f-4a71-8cbd-2e3f4a5b6c7d";
    const std::string kYoucanShop = "5e6f7a8b-9c0d-4e1f-8a2b-3c4d5e6f7a8b";
    // Counts the bind calls and also steers the directory answer, so the server behaves as if it
    // remembered the binding.
    int ensured = 0;
    // Serves the data calls, while the sign-in and sign-out paths have routes of their own. The
    // captures are references, so a reply sees the value of the counter at the time of the
    // request.
    server.setHandler([&](const RecordedRequest &request) -> std::optional<ScriptedReply> {
        if (request.path == "/rest/v1/business_profiles") {
            return ScriptedReply::json(200, QByteArray::fromStdString(brands.dump()));
        }
        if (request.path == "/rest/v1/stores") {
            return ScriptedReply::json(200, QByteArray::fromStdString(stores.dump()));
        }
        // The stock start-up reads the shop's locations and the stock-kept articles.
        if (request.path == "/rest/v1/locations" || request.path == "/rest/v1/catalog_items") {
            // An empty list is a valid answer here: the shop has no locations and no stock-kept
            // articles.
            return ScriptedReply::json(200, "[]");
        }
        if (request.path.startsWith("/rest/v1/rpc/")) {
            // The stock directory names the shop unbound until it is bound once.
            if (request.path == "/rest/v1/rpc/read_stock_shops_v1") {
                // Before the bind call the counter is 0 and ledgra_store_id is null. After one
                // call it is 1, and a later read names kStore, while source_store_id stays
                // kYoucanShop throughout.
                Json shop{{"source", "youcan"},
                          {"source_store_id", kYoucanShop},
                          {"ledgra_store_id", ensured > 0 ? Json(kStore) : Json(nullptr)},
                          {"business_profile_id", "7b2e1d3f-4c5e-4f60-9bac-1d2e3f4a5b6c"},
                          {"name", "Akwa en ligne"},
                          {"can_sync", true},
                          {"logo_url", nullptr}};
                return ScriptedReply::json(200, QByteArray::fromStdString(
                                                    Json{{"workspace_id", kWorkspace}, {"no_send", true},
                                                         {"shops", Json::array({shop})}}
                                                        .dump()));
            }
            if (request.path == "/rest/v1/rpc/ensure_stock_shop_v1") {
                ++ensured;
                return ScriptedReply::json(200, QByteArray::fromStdString(
                                                    Json{{"workspace_id", kWorkspace}, {"source", "youcan"},
                                                         {"source_store_id", kYoucanShop}}
                                                        .dump()));
            }
            if (request.path == "/rest/v1/rpc/shop_store_catalog_workspace_v1") {
                return ScriptedReply::json(200, QByteArray::fromStdString(
                                                    Json{{"workspace_id", kWorkspace}, {"no_send", true},
                                                         {"stores", Json::array()}, {"has_more", false},
                                                         {"next_after", nullptr}}
                                                        .dump()));
            }
            if (request.path == "/rest/v1/rpc/list_accessible_workspaces_v1") {
                return ScriptedReply::json(200, QByteArray::fromStdString(workspaces.dump()));
            }
            if (request.path == "/rest/v1/rpc/list_invoice_authors_v3") {
                return ScriptedReply::json(200, QByteArray::fromStdString(authors.dump()));
            }
            // The fallback for procedures not named above. It must stay last in this block, or it
            // would answer the specific calls with an empty list.
            return ScriptedReply::json(200, "[]");
        }
        // Paths outside the ones above get no reply from this handler.
        return std::nullopt;
    });

    const auto policy = LedgraSupabaseConfiguration::Policy::builtIn();
    const auto configuration = LedgraSupabaseConfiguration::resolve(policy.publishableKeyPrefix + QString(32, u'k'),
                                                                    QStringLiteral("https://") + policy.makerApiHost);
    // Checked here so that a configuration the policy refuses fails at its cause and not later as
    // a missing host widget.
    ASSERT_TRUE(configuration.isUsable());
    SharedResult<LedgraSupabaseConfiguration> pending;
    pending.setValue(configuration);

    LedgraCompositionRootOptions options;
    options.clock = &clock;
    options.launcher = std::make_shared<NoBrowser>();
    // Filled in by the client factory during the build and compared afterwards with the configured
    // key, to show that the key arrives unchanged.
    QString startedWithKey;
    options.backendClient = [&](const QUrl &, const QString &publicKey, LedgraClock &rootClock) {
        startedWithKey = publicKey;
        // The client talks to the loopback server instead of the configured host, and a new
        // in-memory store means that no earlier session can be picked up.
        return std::make_unique<SupabaseBackendClient>(server.baseUrl(), publicKey,
                                                       std::make_shared<InMemorySessionStore>(), rootClock);
    };
    QStringList log;
    // Keeps each diagnostic line, so the end of the test can look for the expected phases and for
    // values that must not be logged.
    options.diagnostics = LedgraBootstrapDiagnostics([&](const QString &line) { log << line; });

    const LedgraViewFactory factory =
        awaitTask(LedgraSupabaseRuntime::build(pending, QUrl(QStringLiteral("file:///work/")), options));
    std::unique_ptr<QWidget> root(factory(nullptr));
    auto *host = qobject_cast<LedgraAuthenticatedRuntimeHost *>(root.get());
    // Null means the build ended in some other view, such as an unavailable page; the steps after
    // this need the host.
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(startedWithKey, configuration.publishableKey());
    root->resize(1280, 800);
    // Qt counts a widget as visible only when its ancestors are shown too, so without this the
    // wait for the code field would not succeed.
    root->show();

    // No stored session: the sign-in screen.
    signInWithCode(*host, server);
    // Stops the test when the sign-in helper failed, since its assertions could only leave the
    // helper.
    if (HasFatalFailure()) {
        return;
    }

    // The session change alone leads through the loading to the application.
    ASSERT_TRUE(waitUntil([&] {
        QWidget *screen = currentScreen(*host);
        return screen && screen->objectName() != QStringLiteral("nativeLoginApp") &&
               screen->objectName() != QStringLiteral("ledgraContextLoadingApp");
    }));
    QWidget *shell = currentScreen(*host);
    ASSERT_EQ(shell->objectName(), QStringLiteral("ledgraApp"));
    EXPECT_NE(shell->findChild<QWidget *>(QStringLiteral("ledgraShell")), nullptr);
    // The loaded workspace is the picker's selection.
    auto *picker = shell->findChild<LedgraWorkspacePicker *>(QStringLiteral("ledgra-header-workspace"));
    // The picker is found by object name and type together, so a renamed or replaced widget stops
    // the test here instead of at a null pointer.
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->labelText(), QStringLiteral("Groupe Ana"));
    EXPECT_EQ(qobject_cast<LedgraApp *>(shell)->workspaceController().choices().size(), 1);
    // Both compositions came from the backend: its one target and its author.
    const LedgraApp::Compositions &loaded = qobject_cast<LedgraApp *>(shell)->compositions();
    // The presence and size checks are fatal because the lines after them open the optional and
    // read element 0.
    ASSERT_TRUE(loaded.invoices.has_value());
    ASSERT_EQ(loaded.invoices->targets.size(), 1);
    EXPECT_EQ(loaded.invoices->targets[0].storeName(), QStringLiteral("Akwa"));
    ASSERT_EQ(loaded.invoices->authors.size(), 1);
    EXPECT_EQ(loaded.invoices->authors[0].displayName(), QStringLiteral("Ada Nkoulou"));
    // These four parts are tested only for being set; none of them is called here.
    EXPECT_TRUE(loaded.invoices->issue && loaded.invoices->financialRepository &&
                loaded.invoices->paymentStatementActions && loaded.invoices->presentationRepository);
    ASSERT_TRUE(loaded.imports.has_value());
    EXPECT_EQ(loaded.imports->targets.size(), 1);
    EXPECT_TRUE(loaded.imports->loadCatalog);
    // The writable stock composition: its one workspace and the bound shop.
    EXPECT_EQ(loaded.stock.runtimeMode(), StockPageRuntimeMode::remoteWritable);
    EXPECT_TRUE(loaded.stock.hasRetailRepository());
    EXPECT_EQ(loaded.stock.catalog().workspaces().size(), 1);
    ASSERT_EQ(loaded.stock.catalog().stores().size(), 1);
    // The id is the one the directory gives after binding, kStore, and not kYoucanShop, the id the
    // shop has at its source.
    EXPECT_EQ(loaded.stock.catalog().stores()[0].id, QString::fromStdString(kStore));
    // Exactly one bind call: zero would leave the shop unbound, and a second would mean that the
    // bound directory answer was not respected.
    EXPECT_EQ(ensured, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("ledgra.bootstrap.initialization.ready")));
    EXPECT_TRUE(log.contains(QStringLiteral("ledgra.bootstrap.sessionRecheck.ready")));
    // Neither the access token nor the user id may appear in a diagnostic line, and both did pass
    // through the program during sign-in.
    for (const QString &line : log) {
        EXPECT_FALSE(line.contains(QStringLiteral("e2e-access")) || line.contains(kUser)) << line.toStdString();
    }
    // Lets pending layout and paint events run before a picture of the window may be taken.
    processEvents();
    // The picture is saved only when the environment variable names a folder; an ordinary run
    // writes no file.
    if (const QByteArray shot = qgetenv("LEDGRA_SCREENSHOT_DIR"); !shot.isEmpty()) {
        root->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("/gate-shell.png"));
    }

    // The shell's local sign-out control brings back the sign-in screen.
    auto *logout = shell->findChild<QAbstractButton *>(QStringLiteral("ledgra-header-logout"));
    ASSERT_NE(logout, nullptr);
    // Sent as a mouse event to the button itself, so the sign-out runs through the same path as a
    // user's click.
    QTest::mouseClick(logout, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return showsScreen(*host, QStringLiteral("nativeLoginApp")); }));
    // The sign-in screen may return before the server has recorded the sign-out call, so the
    // request list is polled instead of read once.
    EXPECT_TRUE(waitUntil([&] {
        for (const RecordedRequest &request : server.requests()) {
            if (request.path == "/auth/v1/logout") {
                return true;
            }
        }
        return false;
    }));
}

// A user without any workspace: the stock load gives an empty catalog and the
// gate opens the product discovery page instead of the shell.
TEST(ProgramEndToEndTest, AUserWithoutWorkspaceReachesTheProductDiscoveryPage) {
    LoopbackHttpServer server;
    FakeClock clock;
    routeEmailCodeSignIn(server, clock);
    // A valid answer with no items, which differs from a failed call: the load succeeds and simply
    // finds no workspace.
    const Json none = {{"contract_version", 1}, {"items", Json::array()}, {"has_more", false}, {"next_cursor", nullptr}};
    // Answers the workspace list alone; for other data calls this handler gives no reply.
    server.setHandler([&](const RecordedRequest &request) -> std::optional<ScriptedReply> {
        if (request.path == "/rest/v1/rpc/list_accessible_workspaces_v1") {
            return ScriptedReply::json(200, QByteArray::fromStdString(none.dump()));
        }
        return std::nullopt;
    });

    const auto policy = LedgraSupabaseConfiguration::Policy::builtIn();
    const auto configuration = LedgraSupabaseConfiguration::resolve(policy.publishableKeyPrefix + QString(32, u'k'),
                                                                    QStringLiteral("https://") + policy.makerApiHost);
    SharedResult<LedgraSupabaseConfiguration> pending;
    // Set before the build starts, so the build finds its configuration ready.
    pending.setValue(configuration);
    LedgraCompositionRootOptions options;
    options.clock = &clock;
    options.launcher = std::make_shared<NoBrowser>();
    options.backendClient = [&](const QUrl &, const QString &publicKey, LedgraClock &rootClock) {
        return std::make_unique<SupabaseBackendClient>(server.baseUrl(), publicKey,
                                                       std::make_shared<InMemorySessionStore>(), rootClock);
    };
    const LedgraViewFactory factory =
        awaitTask(LedgraSupabaseRuntime::build(pending, QUrl(QStringLiteral("file:///work/")), options));
    std::unique_ptr<QWidget> root(factory(nullptr));
    auto *host = qobject_cast<LedgraAuthenticatedRuntimeHost *>(root.get());
    ASSERT_NE(host, nullptr);
    root->resize(1280, 800);
    root->show();

    signInWithCode(*host, server);
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(waitUntil([&] {
        QWidget *screen = currentScreen(*host);
        const QString discovery = QStringLiteral("productDiscoveryRedirect");
        // Accepts the discovery widget either as the current screen or nested inside it, so the
        // test does not depend on how the page is wrapped.
        return screen && (screen->objectName() == discovery || screen->findChild<QWidget *>(discovery) != nullptr);
    }));
    // Read only after the discovery page is up, when the start-up that could have asked for the
    // shop directory has already led to its screen.
    for (const RecordedRequest &request : server.requests()) {
        EXPECT_NE(request.path, "/rest/v1/rpc/read_stock_shops_v1") << "no workspace, no directory";
    }
}

} // namespace
} // namespace ledgra::test
