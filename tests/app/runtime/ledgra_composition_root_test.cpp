/*
 * Builds the runtime through LedgraSupabaseRuntime::build from a configuration result, a start
 * address and injected options, then inspects the widget made by the view factory it returns. The
 * build is awaited first, and the factory is then called with a null parent, so the test owns the
 * view. Refused or failed starts are read through the labels and buttons of the resulting page, a
 * successful start through the start route of the host widget. One test skips the build and calls
 * the two static route readers directly with shop hand-off addresses.
 */
#include "app/runtime/presentation/ledgra_composition_root.h"

#include "app/presentation/ledgra_unavailable_app.h"
#include "app/runtime/ledgra_supabase_configuration.h"
#include "await_task.h"
#include "fake_clock.h"
#include "loopback_http_server.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace ledgra::test {
namespace {

const QString kWorkspace = QStringLiteral("6a1f0c2e-3b4d-4e5f-8a9b-0c1d2e3f4a5b");
const QString kSource = QStringLiteral("vantro:1b2c3d4e-5f60-4718-9a0b-1c2d3e4f5a6b");

// Takes the key prefix and the host from the built-in policy, so the result keeps matching that
// policy if its values change; the 32 filler characters only give the key a body.
LedgraSupabaseConfiguration usableConfiguration() {
    const auto policy = LedgraSupabaseConfiguration::Policy::builtIn();
    return LedgraSupabaseConfiguration::resolve(policy.publishableKeyPrefix + QString(32, u'k'),
                                                QStringLiteral("https://") + policy.makerApiHost);
}

// The value is set before the result is handed over, so a build that awaits it has nothing left to
// wait for.
SharedResult<LedgraSupabaseConfiguration> ready(const LedgraSupabaseConfiguration &configuration) {
    SharedResult<LedgraSupabaseConfiguration> result;
    result.setValue(configuration);
    return result;
}

QString labelIn(QWidget *view, const QString &name) {
    auto *label = view->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<none>");
}

TEST(CompositionRootTest, RefusalsEndTheStartBeforeTheBackendClient) {
    struct Case {
        const char *address;
        // Picks the configuration the case runs with: true leaves the result unset for the whole
        // build, false supplies the built-in configuration already set.
        bool usable;
        const char *code;
        bool reconnect;
    };
    const std::vector<Case> cases{
        {"file:///work/?access_token=1", true, "auth_payload_rejected", true},
        {"file:///work/#refresh_token=1", true, "auth_payload_rejected", true},
        {"file:///work/", false, "supabase_url_invalid", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        // Counts calls of the client factory. The factory may return null because a refused start
        // must end before calling it, which the zero check below confirms.
        int clients = 0;
        LedgraCompositionRootOptions options;
        options.backendClient = [&](const QUrl &, const QString &, LedgraClock &) -> std::unique_ptr<SupabaseBackendClient> {
            ++clients;
            return nullptr;
        };
        // A refused address never waits for the configuration.
        SharedResult<LedgraSupabaseConfiguration> pending =
            c.usable ? SharedResult<LedgraSupabaseConfiguration>() : ready(LedgraSupabaseConfiguration::builtIn());
        // In the first two cases nobody sets the configuration result, so this await can finish
        // only if the address is judged before the configuration is needed.
        const LedgraViewFactory factory =
            awaitTask(LedgraSupabaseRuntime::build(pending, QUrl(QString::fromLatin1(c.address)), options));
        std::unique_ptr<QWidget> view(factory(nullptr));
        EXPECT_EQ(labelIn(view.get(), QStringLiteral("ledgraUnavailableCode")), QString::fromLatin1(c.code));
        // A refusal shows its code alone; the diagnostic label belongs to a failed initialization,
        // as in the next test.
        EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("ledgraUnavailableDiagnostic")), nullptr);
        // Comparing the presence of the button with the expected flag checks both directions: it
        // must exist for a rejected payload and be absent for an invalid URL.
        EXPECT_EQ(view->findChild<QAbstractButton *>(QStringLiteral("ledgraReconnectButton")) != nullptr, c.reconnect);
        EXPECT_EQ(clients, 0);
    }
}

TEST(CompositionRootTest, BackendStartFailureShowsTheInitializationDiagnostic) {
    LedgraCompositionRootOptions options;
    options.backendClient = [](const QUrl &, const QString &, LedgraClock &) -> std::unique_ptr<SupabaseBackendClient> {
        // The exception type decides the diagnostic: an ArgumentException ends as
        // bootstrap.initialization.argument, with neither its message nor its parameter name in
        // the label.
        throw ArgumentException(QStringLiteral("Adresse invalide."), QStringLiteral("baseUrl"));
    };
    const LedgraViewFactory factory = awaitTask(
        LedgraSupabaseRuntime::build(ready(usableConfiguration()), QUrl(QStringLiteral("file:///work/")), options));
    std::unique_ptr<QWidget> view(factory(nullptr));
    EXPECT_EQ(labelIn(view.get(), QStringLiteral("ledgraUnavailableCode")), QStringLiteral("supabase_initialization_failed"));
    EXPECT_EQ(labelIn(view.get(), QStringLiteral("ledgraUnavailableDiagnostic")),
              QStringLiteral("bootstrap.initialization.argument"));
}

TEST(CompositionRootTest, ShopHandOffValuesAreCheckedBeforeUse) {
    const QString workspace = QStringLiteral("shop_workspace=") + kWorkspace;
    const QString source = QStringLiteral("shop_source=") + kSource;
    const QString handOff = QStringLiteral("/invoices?shop_workspace=") + kWorkspace;
    struct Case {
        QString address;
        std::optional<QString> resumed;
        std::optional<QString> handOff;
    };
    // The second address carries its route in the fragment and gets it back with the colon of the
    // source written as %3A. The third has the pair in a plain path with an extra x=1 and gives
    // nothing. A hand-off needs from_shop to be 1, so the last case with 2 gives nothing, and a
    // malformed source also discards the valid workspace beside it.
    const std::vector<Case> cases{
        {QStringLiteral("file:///work/"), std::nullopt, std::nullopt},
        {QStringLiteral("https://app.example/#/invoices?") + workspace + u'&' + source,
         handOff + QStringLiteral("&shop_source=vantro%3A1b2c3d4e-5f60-4718-9a0b-1c2d3e4f5a6b"), std::nullopt},
        {QStringLiteral("https://app.example/invoices?") + workspace + u'&' + source + QStringLiteral("&x=1"),
         std::nullopt, std::nullopt},
        {QStringLiteral("https://app.example/?from_shop=1&") + workspace, std::nullopt, handOff},
        // Absent, empty or malformed values are ignored, not passed on.
        {QStringLiteral("https://app.example/?from_shop=1"), std::nullopt, std::nullopt},
        {QStringLiteral("https://app.example/?from_shop=1&shop_workspace="), std::nullopt, std::nullopt},
        {QStringLiteral("https://app.example/?from_shop=1&shop_workspace=../../etc"), std::nullopt, std::nullopt},
        {QStringLiteral("https://app.example/?from_shop=1&") + workspace + QStringLiteral("&shop_source=drop%20table"),
         std::nullopt, std::nullopt},
        {QStringLiteral("https://app.example/?from_shop=2&") + workspace, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // Both readers run on each address, so an address meant for one is also checked to give
        // nothing from the other.
        EXPECT_EQ(LedgraSupabaseRuntime::resumedShopPreparationRoute(QUrl(c.address)), c.resumed);
        EXPECT_EQ(LedgraSupabaseRuntime::shopHandOffRoute(QUrl(c.address)), c.handOff);
    }
}

TEST(CompositionRootTest, StartRouteFollowsTheStartAddress) {
    LoopbackHttpServer server;
    FakeClock clock;
    const QString handOff = QStringLiteral("/invoices?shop_workspace=") + kWorkspace;
    // An ordinary fragment becomes the route as it stands, so #/stock starts at /stock. A hand-off
    // with the malformed workspace nope falls back to the root route. In the last case
    // QString(kSource) makes a copy, because replace changes the string it is called on.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("file:///work/"), QStringLiteral("/")},
        {QStringLiteral("file:///work/#/stock"), QStringLiteral("/stock")},
        {QStringLiteral("file:///work/?from_shop=1&shop_workspace=") + kWorkspace, handOff},
        {QStringLiteral("file:///work/?from_shop=1&shop_workspace=nope"), QStringLiteral("/")},
        {QStringLiteral("file:///work/#/invoices?shop_workspace=") + kWorkspace + QStringLiteral("&shop_source=") + kSource,
         handOff + QStringLiteral("&shop_source=") + QString(kSource).replace(u':', QStringLiteral("%3A"))},
    };
    for (const auto &[address, route] : cases) {
        SCOPED_TRACE(address.toStdString());
        LedgraCompositionRootOptions options;
        // The options keep a pointer, so the clock is declared outside the loop and outlives the
        // view of each pass.
        options.clock = &clock;
        // The address passed in is ignored in favour of the loopback server, while the key and
        // clock still come from the runtime.
        options.backendClient = [&](const QUrl &, const QString &key, LedgraClock &rootClock) {
            return std::make_unique<SupabaseBackendClient>(server.baseUrl(), key,
                                                           std::make_shared<InMemorySessionStore>(), rootClock);
        };
        options.application = [](LedgraSignedInApplication, QWidget *parent) { return new QWidget(parent); };
        options.productDiscovery = [](std::function<void()>, QWidget *parent) { return new QWidget(parent); };
        const LedgraViewFactory factory =
            awaitTask(LedgraSupabaseRuntime::build(ready(usableConfiguration()), QUrl(address), options));
        std::unique_ptr<QWidget> view(factory(nullptr));
        // The cast gives null when the build ended in another kind of view, so the assertion must
        // come before the route is read.
        auto *host = qobject_cast<LedgraAuthenticatedRuntimeHost *>(view.get());
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->startRoute(), route);
    }
}

} // namespace
} // namespace ledgra::test
