// The settings destination of the signed-in program, from the composition root
// down to the backend client, with the backend played by the loopback server.
#include "app/runtime/presentation/ledgra_composition_root.h"

#include "app/runtime/ledgra_supabase_configuration.h"
#include "await_task.h"
#include "core/platform/ledgra_url_launcher.h"
#include "core/widgets/ledgra_action_button.h"
#include "dialog_answerer.h"
#include "fake_clock.h"
#include "features/meta_tracking/presentation/secure_capi_dialog.h"
#include "loopback_http_server.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace ledgra::test {
namespace {

const QString kUser = QStringLiteral("6f1c2d3e-0000-4000-8000-00000000abcd");
// A plain C string, unlike the constants around it, so it can go straight into the Json values
// below without a conversion.
const char *kWorkspace = "6a1f0c2e-3b4d-4e5f-8a9b-0c1d2e3f4a5b";
// Typed into the dialog and expected again in the request body; its distinct text makes it easy to
// recognise there.
const QString kKey = QStringLiteral("EAAG-loopback-capi-key-42");

// Keeps the run free of a real browser by declining each address it is given.
class NoBrowser final : public LedgraUrlLauncher {
public:
    bool openExternal(const QUrl &) override { return false; }
};

// Turns a Json value into the bytes of a reply body.
QByteArray text(const Json &value) {
    return QByteArray::fromStdString(value.dump());
}

// Builds the pixel record for both the first reading and the answer to the key. The sales flag
// follows from the state: pixel(3, "not_configured") has sales_ready false, pixel(4, "verified")
// has it true. The state is wrapped in std::string because comparing two C strings with == would
// compare their addresses.
Json pixel(int revision, const char *state) {
    return {{"workspace_id", kWorkspace}, {"can_manage", true},        {"enabled", true},
            {"cart_ready", true},         {"sales_ready", std::string(state) == "verified"},
            {"revision", revision},       {"connection_state", state}, {"dataset_id", "1234567890"},
            {"business_id", nullptr},     {"ad_account_id", "11111"},  {"ad_account_ids", {"11111"}}};
}

// Collects the requests whose path matches exactly, in the order the server lists them. The list
// holds copies, so it does not change when the server records more requests later.
QList<RecordedRequest> requestsTo(const LoopbackHttpServer &server, const QByteArray &path) {
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : server.requests()) {
        if (request.path == path) {
            found << request;
        }
    }
    return found;
}

// Signs in, opens the settings, waits for the pixel reading, enters a key in the dialog and then
// examines the one request that carried it. Each stage waits for a visible result or a recorded
// request before the next one begins.
TEST(SettingsEndToEndTest, TheSignedInProgramReadsThePixelAndHandsTheKeyToTheEdgeFunction) {
    LoopbackHttpServer server;
    FakeClock clock;
    // The expiry is taken from the fake clock that the runtime also uses, so the session is
    // current for it regardless of the machine's time.
    const Json session = {{"access_token", "e2e-access"},  {"token_type", "bearer"},
                          {"expires_in", 3600},            {"expires_at", clock.now().secondsSinceEpoch() + 3600},
                          {"refresh_token", "e2e-refresh"}, {"user", {{"id", kUser.toStdString()}}}};
    server.route("POST", "/auth/v1/otp", ScriptedReply::json(200, "{}"));
    server.route("POST", "/auth/v1/verify", ScriptedReply::json(200, text(session)));
    const Json workspaces = {{"contract_version", 1},
                             {"items",
                              {{{"id", kWorkspace},
                                {"name", "Groupe Ana"},
                                {"slug", "groupe-ana"},
                                {"owner_uid", nullptr},
                                {"is_active", true},
                                {"created_at", "2025-01-02T03:04:05Z"},
                                {"updated_at", "2025-01-02T03:04:05Z"}}}},
                             {"has_more", false},
                             {"next_cursor", nullptr}};
    // Settings for a workspace that has no commerce set up yet: the lists are empty and the
    // configuration is null, but can_manage is true.
    const Json commerce = {{"workspace_id", kWorkspace}, {"can_manage", true}, {"stores", Json::array()},
                           {"authors", Json::array()}, {"configuration", nullptr}};
    // One brand with one shop: the invoices phase gives the workspace its target.
    const Json brands = Json::array({{{"id", "7b2e1d3f-4c5e-4f60-9bac-1d2e3f4a5b6c"},
                                      {"workspace_id", kWorkspace},
                                      {"legal_name", "Ana SARL"},
                                      {"display_name", "Ana"},
                                      {"tax_identifier", nullptr},
                                      {"default_currency_code", "XAF"},
                                      {"email", nullptr},
                                      {"phone", nullptr},
                                      {"address", nullptr},
                                      {"is_active", true}}});
    const Json stores = Json::array({{{"id", "8c3f2e4a-5d6f-4a71-8cbd-2e3f4a5b6c7d"},
                                      {"workspace_id", kWorkspace},
                                      {"business_profile_id", "7b2e1d3f-4c5e-4f60-9bac-1d2e3f4a5b6c"},
                                      {"code", "dla1"},
                                      {"name", "Akwa"},
                                      {"timezone", "Africa/Douala"},
                                      {"address", nullptr},
                                      {"is_active", true}}});
    // The checks run from the specific to the general. Sign-in calls are answered by the two
    // routes above and do not depend on this handler.
    server.setHandler([&](const RecordedRequest &request) -> std::optional<ScriptedReply> {
        if (request.path == "/rest/v1/business_profiles") {
            return ScriptedReply::json(200, text(brands));
        }
        if (request.path == "/rest/v1/stores") {
            return ScriptedReply::json(200, text(stores));
        }
        if (request.path == "/rest/v1/rpc/list_accessible_workspaces_v1") {
            return ScriptedReply::json(200, text(workspaces));
        }
        // The reading reports revision 3 and an unconnected pixel. The same 3 must come back as
        // expected_revision when the key is sent.
        if (request.path == "/rest/v1/rpc/ledgra_pixel_read_v1") {
            return ScriptedReply::json(200, text(pixel(3, "not_configured")));
        }
        if (request.path == "/rest/v1/rpc/ledgra_vantro_settings_read_v1") {
            return ScriptedReply::json(200, text(commerce));
        }
        // The stock start-up reads the shop directory (no shop to bind here).
        if (request.path == "/rest/v1/rpc/read_stock_shops_v1") {
            return ScriptedReply::json(
                200, text(Json{{"workspace_id", kWorkspace}, {"no_send", true}, {"shops", Json::array()}}));
        }
        if (request.path == "/rest/v1/rpc/shop_store_catalog_workspace_v1") {
            return ScriptedReply::json(200, text(Json{{"workspace_id", kWorkspace},
                                                      {"no_send", true},
                                                      {"stores", Json::array()},
                                                      {"has_more", false},
                                                      {"next_after", nullptr}}));
        }
        // The answer to the key moves the record to revision 4 and verified, which is what the
        // status label is later expected to reflect.
        if (request.path == "/functions/v1/ledgra-meta-connection") {
            return ScriptedReply::json(200, text(pixel(4, "verified")));
        }
        // Covers the remaining tables and procedures with an empty list. Placed any higher, this
        // prefix would swallow the specific replies, which share it.
        if (request.path.startsWith("/rest/v1/")) {
            return ScriptedReply::json(200, "[]");
        }
        return std::nullopt;
    });

    const auto policy = LedgraSupabaseConfiguration::Policy::builtIn();
    const auto configuration = LedgraSupabaseConfiguration::resolve(policy.publishableKeyPrefix + QString(32, u'k'),
                                                                    QStringLiteral("https://") + policy.makerApiHost);
    SharedResult<LedgraSupabaseConfiguration> pending;
    pending.setValue(configuration);
    LedgraCompositionRootOptions options;
    options.clock = &clock;
    options.launcher = std::make_shared<NoBrowser>();
    // Sends the traffic to the loopback server but keeps the key that the runtime passes in, which
    // the apikey check at the end relies on.
    options.backendClient = [&](const QUrl &, const QString &publicKey, LedgraClock &rootClock) {
        return std::make_unique<SupabaseBackendClient>(server.baseUrl(), publicKey,
                                                       std::make_shared<InMemorySessionStore>(), rootClock);
    };
    // Discards the diagnostic lines, as this test makes no statement about them.
    options.diagnostics = LedgraBootstrapDiagnostics([](const QString &) {});
    const LedgraViewFactory factory =
        awaitTask(LedgraSupabaseRuntime::build(pending, QUrl(QStringLiteral("file:///work/")), options));
    std::unique_ptr<QWidget> root(factory(nullptr));
    auto *host = qobject_cast<LedgraAuthenticatedRuntimeHost *>(root.get());
    // The lambdas below use the host through this pointer, so a view of another kind has to end
    // the test here.
    ASSERT_NE(host, nullptr);
    root->resize(1280, 800);
    // Needed for the visibility wait below, since a child of a hidden window does not count as
    // visible.
    root->show();
    // Asks the gate anew on each call and gives null while there is no gate. A stored pointer
    // could refer to a screen that has since been replaced.
    const auto screen = [&]() -> QWidget * { return host->gate() ? host->gate()->currentScreen() : nullptr; };
    // Polls until the current screen has the given name; false means that it did not appear within
    // the wait.
    const auto named = [&](const QString &name) {
        return waitUntil([&] { return screen() && screen()->objectName() == name; });
    };

    ASSERT_TRUE(named(QStringLiteral("nativeLoginApp")));
    QTest::keyClicks(screen()->findChild<QLineEdit *>(QStringLiteral("loginEmailField")), QStringLiteral("ada@example.com"));
    screen()->findChild<QAbstractButton *>(QStringLiteral("loginSubmitButton"))->click();
    // Looked up once and kept across the wait, because asking for the code and entering it happen
    // on the same sign-in screen.
    auto *code = screen()->findChild<QLineEdit *>(QStringLiteral("loginCodeField"));
    ASSERT_TRUE(waitUntil([&] { return code->isVisible(); }));
    QTest::keyClicks(code, QStringLiteral("123456"));
    screen()->findChild<QAbstractButton *>(QStringLiteral("loginSubmitButton"))->click();
    ASSERT_TRUE(named(QStringLiteral("ledgraApp")));

    auto *settings = screen()->findChild<QAbstractButton *>(QStringLiteral("ledgra-nav-settings"));
    ASSERT_NE(settings, nullptr);
    QTest::mouseClick(settings, Qt::LeftButton);
    // The reading is asynchronous, so the test waits until the server has recorded it; this also
    // makes taking the first element below valid.
    ASSERT_TRUE(waitUntil([&] { return !requestsTo(server, "/rest/v1/rpc/ledgra_pixel_read_v1").isEmpty(); }));
    const RecordedRequest read = requestsTo(server, "/rest/v1/rpc/ledgra_pixel_read_v1").constFirst();
    // PostgREST uses this header to choose the schema of a call that carries a body.
    EXPECT_EQ(read.header("content-profile"), "public");
    // Compares the whole parsed body, so an additional or missing field fails as well as a wrong
    // workspace.
    EXPECT_EQ(parseJson(read.body, QStringLiteral("corps")), Json({{"p_workspace_id", kWorkspace}}));
    // Looked up again on each poll and kept from the last one, so after the wait it points to a
    // button that was seen enabled.
    QAbstractButton *connect = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        connect = screen()->findChild<QAbstractButton *>(QStringLiteral("pixel-connect"));
        return connect && connect->isEnabled();
    }));

    // Set up before the click that opens the dialog, so the answer is in place even if that click
    // does not return until the dialog closes.
    DialogAnswerer<SecureCapiDialog> answer([](SecureCapiDialog &dialog) {
        QTest::keyClicks(dialog.keyEdit(), kKey);
        dialog.connectButton()->click();
    });
    QTest::mouseClick(connect, Qt::LeftButton);
    ASSERT_TRUE(answer.wait());
    // The first reading had sales_ready false, and the answer to the key has it true. Waiting for
    // this text therefore shows that the new record reached the page, not just that the request
    // was sent.
    ASSERT_TRUE(waitUntil([&] {
        auto *status = screen()->findChild<QLabel *>(QStringLiteral("pixel-status"));
        return status && status->text() == QStringLiteral("Prêt pour ventes");
    }));
    const QList<RecordedRequest> handOffs = requestsTo(server, "/functions/v1/ledgra-meta-connection");
    // One click must lead to one request. The check is fatal because the first element is taken
    // next.
    ASSERT_EQ(handOffs.size(), 1);
    const RecordedRequest &handOff = handOffs.constFirst();
    EXPECT_EQ(handOff.method, "POST");
    // The bearer token is the access token from the verify answer, so the call is made as the
    // signed-in user, while the publishable key travels separately in apikey.
    EXPECT_EQ(handOff.header("authorization"), "Bearer e2e-access");
    EXPECT_EQ(handOff.header("apikey"), configuration.publishableKey()->toUtf8());
    // Compares only the start, which leaves room for a charset after the media type.
    EXPECT_TRUE(handOff.header("content-type").startsWith("application/json"));
    const Json body = parseJson(handOff.body, QStringLiteral("corps"));
    // The revision is the 3 from the reading and not the 4 of the reply, and the key must equal
    // the typed text exactly.
    EXPECT_EQ(body, Json({{"workspace_id", kWorkspace}, {"expected_revision", 3}, {"access_token", kKey.toStdString()}}));
    // The Json comparison above treats 3 and 3.0 as equal, so the integer form needs a check of
    // its own.
    EXPECT_TRUE(body.at("expected_revision").is_number_integer());
}

} // namespace
} // namespace ledgra::test
