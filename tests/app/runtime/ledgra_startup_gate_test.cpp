/*
 * Checks which screen the start-up gate shows, and how often it loads, as sessions, answers, time
 * and clicks change. The tests prepare the fixture's fakes, build the gate, then act through the
 * backend, a held answer, the fake clock or a button and read the screen's name and the call
 * counters. A load asks for the stock first and goes on to imports and invoices only if the stock
 * lists a workspace. Order matters: an answer must be set or held before the gate, the sign-in or
 * the retry starts the load that takes it.
 */
#include "startup_gate_fixture.h"

#include "core/persistence/repository_errors.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace ledgra::test {
namespace {

using namespace std::chrono_literals;

TEST(StartupGateTest, StoredSessionLoadsThenShowsTheApplication) {
    StartupGateFixture f;
    f.signIn(kUserA); // restored from an earlier run before the gate starts
    auto stock = f.stock.hold();
    f.makeGate();

    EXPECT_EQ(f.shown(), QStringLiteral("ledgraContextLoadingApp"));
    EXPECT_EQ(f.labelText(QStringLiteral("ledgraLoadingMessage")), QStringLiteral("Chargement de vos espaces de facturation…"));
    EXPECT_EQ(f.imports.calls, 0); // imports wait for the stock composition

    // This one answer carries the gate to the application, since the fakes for imports and
    // invoices are not held and answer by themselves.
    stock.setValue(stockWithWorkspace());
    EXPECT_EQ(f.shown(), QStringLiteral("testApplication"));
    // Stops here if the list is empty, as the next lines read its first element.
    ASSERT_EQ(f.applications.size(), 1);
    EXPECT_TRUE(f.applications[0]->imports.has_value());
    EXPECT_TRUE(f.applications[0]->invoices.has_value());
    EXPECT_EQ(f.applications[0]->stock.catalog().workspaces().size(), 1);
    EXPECT_EQ(f.stock.calls, 1);
    EXPECT_EQ(f.imports.calls, 1);
    EXPECT_EQ(f.invoices.calls, 1);

    // The stream repeating the same user, a token refresh included, changes nothing.
    f.backend.refreshTo(f.sessionOf(kUserA));
    // Two different events for the same user, a new token and a repeated sign-in; a stock count
    // still at 1 shows that neither started a load.
    f.signIn(kUserA);
    EXPECT_EQ(f.shown(), QStringLiteral("testApplication"));
    EXPECT_EQ(f.stock.calls, 1);

    // Only phase lines, never a token or a user id.
    const QRegularExpression line(
        QStringLiteral("^ledgra\\.bootstrap\\.(session|imports|invoices|sessionRecheck)\\.(started|ready)$"));
    // An empty log would pass the loop below without one check, so it is ruled out first.
    EXPECT_FALSE(f.log.isEmpty());
    // The pattern is anchored at both ends: "ledgra.bootstrap.imports.ready" passes, while the
    // same line with a token or an error text behind it does not.
    for (const QString &entry : f.log) {
        EXPECT_TRUE(line.match(entry).hasMatch()) << entry.toStdString();
    }
    EXPECT_TRUE(f.log.contains(QStringLiteral("ledgra.bootstrap.imports.ready")));
    EXPECT_TRUE(f.log.contains(QStringLiteral("ledgra.bootstrap.invoices.ready")));
    EXPECT_TRUE(f.log.contains(QStringLiteral("ledgra.bootstrap.sessionRecheck.ready")));
}

TEST(StartupGateTest, WithoutSessionShowsSignInThenLoadsTheNewUser) {
    StartupGateFixture f;
    f.backend.announceSignedOut();
    f.makeGate();
    EXPECT_EQ(f.shown(), QStringLiteral("testSignIn"));
    // The stream and the first read both say "signed out": one sign-in screen.
    EXPECT_EQ(f.signInBuilds, 1);

    f.signIn(kUserA);
    EXPECT_EQ(f.shown(), QStringLiteral("testApplication"));

    // Another user replaces the application after a load of their own.
    auto stock = f.stock.hold();
    // The held stock keeps the second user's load open long enough to see that the first user's
    // application has already left the screen.
    f.signIn(kUserB);
    EXPECT_EQ(f.shown(), QStringLiteral("ledgraContextLoadingApp"));
    stock.setValue(stockWithWorkspace());
    EXPECT_EQ(f.shown(), QStringLiteral("testApplication"));
    // The list records each application built: one for the first user and one for the second.
    EXPECT_EQ(f.applications.size(), 2);
}

TEST(StartupGateTest, SignOutDuringLoadReturnsToSignInAndDropsTheLateAnswer) {
    // In the first round the sign-out comes while the stock is awaited, so the invoices are never
    // asked for. In the second the stock is answered first and the load waits at the held
    // invoices.
    for (const bool duringSideLoads : {false, true}) {
        SCOPED_TRACE(duringSideLoads ? "imports and invoices" : "stock");
        StartupGateFixture f;
        f.signIn(kUserA);
        auto stock = f.stock.hold();
        auto invoices = f.invoices.hold();
        f.makeGate();
        if (duringSideLoads) {
            stock.setValue(stockWithWorkspace());
            // Proves that the load has passed the stock; otherwise the second round would only
            // repeat the first.
            ASSERT_EQ(f.invoices.calls, 1);
        }
        EXPECT_EQ(f.shown(), QStringLiteral("ledgraContextLoadingApp"));

        f.backend.signOutLocally();
        EXPECT_EQ(f.shown(), QStringLiteral("testSignIn"));

        stock.setValue(stockWithWorkspace());
        invoices.setValue(someInvoices());
        // A load that outlived its session must not replace the sign-in screen, and the empty list
        // below shows that no application was built behind it either.
        EXPECT_EQ(f.shown(), QStringLiteral("testSignIn"));
        EXPECT_TRUE(f.applications.isEmpty());
    }
}

TEST(StartupGateTest, TimeOutOffersRetryWhichLoadsAgain) {
    for (const bool duringSideLoads : {false, true}) {
        SCOPED_TRACE(duringSideLoads ? "imports and invoices" : "stock");
        StartupGateFixture f;
        f.signIn(kUserA);
        // Each round holds one fake. The other variable is a result of its own that no fake waits
        // for, so both can be answered below without asking which round it is.
        auto late = duringSideLoads ? f.imports.hold() : SharedResult<std::optional<ImportPageComposition>>();
        auto stockLate = duringSideLoads ? SharedResult<StockPageComposition>() : f.stock.hold();
        f.makeGate();
        EXPECT_EQ(f.shown(), QStringLiteral("ledgraContextLoadingApp"));

        // The limit is 45 s and counts as reached at exactly that moment: 44,999 ms still shows
        // the spinner, and 1 ms more makes 45,000 ms and ends the load. The fake clock moves only
        // here, so both rounds measure from the gate's start.
        f.clock.advance(44'999ms);
        EXPECT_EQ(f.shown(), QStringLiteral("ledgraContextLoadingApp"));
        EXPECT_NE(f.find(QStringLiteral("ledgraLoadingSpinner")), nullptr);
        f.clock.advance(1ms);
        // The time-out keeps the same screen and changes what is on it, so the message and the
        // missing spinner tell the two states apart, not the name.
        EXPECT_EQ(f.shown(), QStringLiteral("ledgraContextLoadingApp"));
        EXPECT_EQ(f.labelText(QStringLiteral("ledgraLoadingMessage")), QStringLiteral("Le chargement a pris trop de temps."));
        EXPECT_EQ(f.find(QStringLiteral("ledgraLoadingSpinner")), nullptr);

        // The late answer of the timed-out load changes nothing.
        stockLate.setValue(stockWithWorkspace());
        late.setValue(ImportPageComposition{});
        EXPECT_EQ(f.labelText(QStringLiteral("ledgraLoadingMessage")), QStringLiteral("Le chargement a pris trop de temps."));
        EXPECT_TRUE(f.applications.isEmpty());

        f.click(QStringLiteral("ledgraLoadingRetryButton"));
        EXPECT_EQ(f.shown(), QStringLiteral("testApplication"));
        // Two calls in both rounds: the retry begins again at the stock, even where the first load
        // already had its stock and was waiting for the imports.
        EXPECT_EQ(f.stock.calls, 2);
        EXPECT_EQ(f.applications.size(), 1);
    }
}

// A diagnostic is built as "bootstrap", then the phase, then the kind of error. Imports and
// invoices name their own phase, while a stock failure comes out under "runtime". A backend code
// is added only if it is on the gate's list: 42501 gives "bootstrap.invoices.postgrest.42501", but
// P0001 is dropped and leaves "bootstrap.invoices.postgrest".
TEST(StartupGateTest, LoadFailuresShowTheirDiagnostic) {
    // One failure to run: arrange changes the fakes before the sign-in, and diagnostic is the
    // exact label text expected.
    struct Case {
        const char *name;
        std::function<void(StartupGateFixture &)> arrange;
        const char *diagnostic;
    };
    // Turns an exception into an arrange step. The exception_ptr keeps the error's real type,
    // which decides the diagnostic, and is copied into the closure because the fake throws it long
    // after this call has returned.
    const auto failingInvoices = [](std::exception_ptr error) {
        return [error](StartupGateFixture &f) {
            // The return type is written out because a lambda that only throws would be deduced as
            // void and would not fit the fake's answer.
            f.invoices.answer = [error]() -> std::optional<InvoiceIssueComposition> { std::rethrow_exception(error); };
        };
    };
    const std::vector<Case> cases{
        {"backend 42501 in invoices",
         failingInvoices(std::make_exception_ptr(
             BackendRestException(403, QStringLiteral("42501"), QStringLiteral("permission denied for kAccessToken")))),
         "bootstrap.invoices.postgrest.42501"},
        {"backend code outside the list",
         failingInvoices(std::make_exception_ptr(
             BackendRestException(400, QStringLiteral("P0001"), QStringLiteral("raise in user@example.com")))),
         "bootstrap.invoices.postgrest"},
        {"state error in imports",
         [](StartupGateFixture &f) {
             f.imports.answer = []() -> std::optional<ImportPageComposition> {
                 throw StateException(QStringLiteral("Aucune destination de facturation active."));
             };
         },
         "bootstrap.imports.state"},
        {"stock failure without phase",
         [](StartupGateFixture &f) {
             f.stock.answer = []() -> StockPageComposition {
                 throw RepositoryUnavailable(QStringLiteral("Le stock est temporairement indisponible."));
             };
         },
         "bootstrap.runtime.unavailable"},
    };
    // A new fixture for each case, so that neither a failing answer nor log lines carry over to
    // the next one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartupGateFixture f;
        c.arrange(f);
        f.signIn(kUserA);
        f.makeGate();
        EXPECT_EQ(f.shown(), QStringLiteral("ledgraUnavailableApp"));
        EXPECT_EQ(f.labelText(QStringLiteral("ledgraUnavailableCode")), QStringLiteral("authenticated_bootstrap_failed"));
        EXPECT_EQ(f.labelText(QStringLiteral("ledgraUnavailableDiagnostic")), QString::fromLatin1(c.diagnostic));
        EXPECT_NE(f.find(QStringLiteral("ledgraReconnectButton")), nullptr);
        EXPECT_TRUE(f.applications.isEmpty());
        // The messages above contain "permission" and an address with "@" on purpose: if the gate
        // logged an error's text, these checks would find it. The user id is looked for in every
        // case.
        for (const QString &entry : f.log) {
            EXPECT_FALSE(entry.contains(QLatin1String(kUserA)));
            EXPECT_FALSE(entry.contains(QStringLiteral("permission")));
            EXPECT_FALSE(entry.contains(QStringLiteral("@")));
        }
    }
}

TEST(StartupGateTest, UserWithoutWorkspaceReachesProductDiscoveryAndCanRefresh) {
    StartupGateFixture f;
    f.stock.answer = [] {
        return stockOf(StockContextCatalog());
    };
    f.signIn(kUserA);
    f.makeGate();
    EXPECT_EQ(f.shown(), QStringLiteral("testDiscovery"));
    // Without a workspace the load ends after the stock: there is nothing to import into or to
    // invoice from.
    EXPECT_EQ(f.imports.calls, 0);
    EXPECT_EQ(f.invoices.calls, 0);

    f.stock.answer = stockWithWorkspace; // a workspace was created meanwhile
    // Calling an empty std::function throws, so the test stops here if the discovery screen was
    // never given its refresh.
    ASSERT_TRUE(f.discoveryRefresh);
    f.discoveryRefresh();
    EXPECT_EQ(f.shown(), QStringLiteral("testApplication"));
    // One call found the empty catalog and one came from the refresh, which runs a whole load
    // again and so reaches the application.
    EXPECT_EQ(f.stock.calls, 2);
}

TEST(StartupGateTest, WorkspaceWithoutBrandOrShopIsNotBlocked) {
    StartupGateFixture f;
    // An empty optional is a regular answer, unlike an exception: the load counts as complete, and
    // the application is told by the missing value that this part is not available.
    f.imports.answer = [] { return std::optional<ImportPageComposition>(); };
    f.invoices.answer = [] { return std::optional<InvoiceIssueComposition>(); };
    f.signIn(kUserA);
    f.makeGate();
    EXPECT_EQ(f.shown(), QStringLiteral("testApplication"));
    ASSERT_EQ(f.applications.size(), 1);
    EXPECT_FALSE(f.applications[0]->imports.has_value());
    EXPECT_FALSE(f.applications[0]->invoices.has_value());
}

TEST(StartupGateTest, StockOfAnUnexpectedModeIsRefused) {
    StartupGateFixture f;
    f.stock.answer = [] {
        return stockWithWorkspaceIn(StockPageRuntimeMode::remoteWritable); // without a retail repository
    };
    f.signIn(kUserA);
    f.makeGate();
    EXPECT_EQ(f.labelText(QStringLiteral("ledgraUnavailableCode")), QStringLiteral("read_only_composition_required"));
    // The load itself threw nothing; the gate refused what it was given. So the code stands alone,
    // with no diagnostic for an error.
    EXPECT_EQ(f.find(QStringLiteral("ledgraUnavailableDiagnostic")), nullptr);
}

TEST(StartupGateTest, ReconnectSignsOutOnceAndReturnsToSignIn) {
    StartupGateFixture f;
    f.stock.answer = []() -> StockPageComposition { throw FormatException(QStringLiteral("Réponse invalide.")); };
    f.signIn(kUserA);
    f.makeGate();
    ASSERT_EQ(f.labelText(QStringLiteral("ledgraUnavailableDiagnostic")), QStringLiteral("bootstrap.runtime.format"));

    // A sign-out that has not answered yet: the button is gone meanwhile.
    SharedResult<void> signOutAnswer;
    auto services = f.services();
    // The first gate goes before the second is built, so that two gates never follow the same
    // backend at once and only the second can call the new sign-out.
    f.gate.reset();
    int signOuts = 0;
    services.signOut = [&]() -> QCoro::Task<void> {
        // Counted before the first wait, so a second call would show up in signOuts even if it
        // never got an answer.
        ++signOuts;
        co_await signOutAnswer;
        co_await f.backend.signOut();
    };
    // The user is still signed in and the stock still throws, so this gate comes straight to the
    // failure screen with its reconnect button.
    f.gate = std::make_unique<LedgraAuthenticatedRuntimeGate>(services, f.screens());
    f.click(QStringLiteral("ledgraReconnectButton"));
    EXPECT_EQ(f.labelText(QStringLiteral("ledgraUnavailableCode")), QStringLiteral("local_logout_in_progress"));
    EXPECT_EQ(f.find(QStringLiteral("ledgraReconnectButton")), nullptr);
    // With the button gone, a second request can only be made on the gate's logic directly. It
    // must be ignored while the first one waits.
    f.gate->gate().reconnect(); // a second request while the first runs
    // Lets the waiting sign-out go on to the backend; the signed-out session that follows is what
    // brings the sign-in screen.
    signOutAnswer.setValue(std::monostate{});
    EXPECT_EQ(f.shown(), QStringLiteral("testSignIn"));
    EXPECT_EQ(signOuts, 1);
}

// The two ways a reconnect can miss: the sign-out throws, or it returns normally while the session
// is still there. Each has its own code, and in both the button must come back, or the user would
// have no way on from this screen.
TEST(StartupGateTest, ReconnectFailureAndUnconfirmedSignOutKeepTheAction) {
    {
        StartupGateFixture f;
        f.stock.answer = []() -> StockPageComposition { throw FormatException(QStringLiteral("x")); };
        f.signOutFails = true;
        f.signIn(kUserA);
        f.makeGate();
        f.click(QStringLiteral("ledgraReconnectButton"));
        EXPECT_EQ(f.labelText(QStringLiteral("ledgraUnavailableCode")), QStringLiteral("local_logout_failed"));
        EXPECT_EQ(f.labelText(QStringLiteral("ledgraUnavailableDiagnostic")),
                  QStringLiteral("bootstrap.reconnect.unexpected"));
        EXPECT_NE(f.find(QStringLiteral("ledgraReconnectButton")), nullptr);
    }
    {
        StartupGateFixture f;
        f.stock.answer = []() -> StockPageComposition { throw FormatException(QStringLiteral("x")); };
        f.signIn(kUserA);
        auto services = f.services();
        services.signOut = []() -> QCoro::Task<void> { co_return; }; // the session stays
        // Built by hand and not with makeGate(), because the gate needs the changed services.
        f.gate = std::make_unique<LedgraAuthenticatedRuntimeGate>(services, f.screens());
        f.click(QStringLiteral("ledgraReconnectButton"));
        // A normal return is not enough for the gate: it goes by the session, which is still that
        // of the same user.
        EXPECT_EQ(f.labelText(QStringLiteral("ledgraUnavailableCode")), QStringLiteral("local_logout_not_confirmed"));
        EXPECT_NE(f.find(QStringLiteral("ledgraReconnectButton")), nullptr);
    }
}

TEST(StartupGateTest, DisposedGateIgnoresLateAnswers) {
    StartupGateFixture f;
    f.signIn(kUserA);
    auto stock = f.stock.hold();
    f.makeGate();
    // Destroys the gate while its load is waiting for the stock, so the answer below arrives with
    // no gate left to take it.
    f.gate.reset();
    stock.setValue(stockWithWorkspace());
    // Gives a queued continuation the chance to run before the checks, which could otherwise pass
    // too early.
    processEvents();
    EXPECT_TRUE(f.applications.isEmpty());
    // The load must stop at the late stock answer, not just keep its result from the screen: the
    // next phase is never asked for.
    EXPECT_EQ(f.imports.calls, 0);
}

} // namespace
} // namespace ledgra::test
