/*
 * Turns session snapshots into the screen to show. Snapshots come from the probe's change
 * subscription and from explicit reads; both end in acceptSnapshot, which starts a load for a user
 * who is not loaded yet. The steps of a load resume through a ticket from m_loads, so a newer
 * ticket or a drop makes the older load stale. m_loadedUser names the user whose load is running
 * or done; it is cleared on failure so that the same user can be loaded again.
 */
#include "app/runtime/ledgra_startup_gate.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/async/shared_result.h"
#include "core/async/with_timeout.h"

namespace ledgra {

namespace {

const QString kTooLong = QStringLiteral("Le chargement a pris trop de temps.");

using ImportsResult = std::optional<ImportPageComposition>;
using InvoicesResult = std::optional<InvoiceIssueComposition>;
struct SideLoads {
    ImportsResult imports;
    InvoicesResult invoices;
};

// Settles `all` with the first failure, or once every watched result is in.
template <typename T>
QCoro::Task<void> watch(SharedResult<T> result, SharedResult<void> all, std::shared_ptr<int> remaining) {
    try {
        co_await result;
    } catch (...) {
        // Passed on through `all` rather than thrown, since loadSideBySide does not await this
        // task and waits on `all` alone.
        all.setError(std::current_exception());
        co_return;
    }
    // Counts down from 2: the first success leaves 1 and settles nothing, the second reaches 0 and
    // ends the wait. A failed load returns earlier, so after a failure the count cannot reach 0.
    if (--*remaining == 0) {
        all.setValue(std::monostate{});
    }
}

// Imports and invoices side by side; the first failure ends the wait and the
// other load's later answer is ignored.
QCoro::Task<SideLoads> loadSideBySide(LedgraBootstrapDiagnostics diagnostics, LedgraStartupLoads loads) {
    auto imports = SharedResult<ImportsResult>::start(
        diagnostics.run<ImportsResult>(LedgraBootstrapPhase::imports, loads.imports));
    auto invoices = SharedResult<InvoicesResult>::start(
        diagnostics.run<InvoicesResult>(LedgraBootstrapPhase::invoices, loads.invoices));
    SharedResult<void> all;
    // Shared, because one watcher may still be waiting after this coroutine has ended with the
    // other's failure.
    auto remaining = std::make_shared<int>(2);
    watch(imports, all, remaining);
    watch(invoices, all, remaining);
    co_await all;
    // Reached once both watchers have counted down, so both results are present.
    co_return SideLoads{imports.get(), invoices.get()};
}

// Read-only stock passes as it is; writable stock needs its retail repository as well. Other modes
// are refused.
bool isUsableStock(const StockPageComposition &stock) {
    return stock.runtimeMode() == StockPageRuntimeMode::remoteReadOnly ||
           (stock.runtimeMode() == StockPageRuntimeMode::remoteWritable && stock.hasRetailRepository());
}

// An exception_ptr cannot be inspected directly, so it is rethrown and sorted by the catch
// clauses. It must not be null.
bool isTimeout(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutException &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

LedgraStartupContent LedgraStartupContent::of(LedgraStartupScreen screen) {
    LedgraStartupContent content;
    content.screen = screen;
    return content;
}

// The screen stays at its default, `unavailable`, so the first thing shown is that screen with
// this code and no reconnect offer.
LedgraStartupContent LedgraStartupContent::checking() {
    LedgraStartupContent content;
    content.code = QStringLiteral("authenticated_session_checking");
    return content;
}

// m_clock is bound from m_services, not from the moved-from parameter, so m_services must stay
// declared before m_clock. A clock passed in has to outlive the gate, as just a reference is kept.
LedgraStartupGate::LedgraStartupGate(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_clock(m_services.clock ? *m_services.clock : systemClock()) {
    Q_ASSERT(m_services.probe);
}

LedgraStartupGate::~LedgraStartupGate() {
    m_loads.invalidate();
    QObject::disconnect(m_subscription);
    m_alive.invalidate();
}

void LedgraStartupGate::start() {
    // Subscribed before the first read, so a change in between is not missed. If both report the
    // same user, acceptSnapshot ignores the second report.
    m_subscription = m_services.probe->changes(this, [this](const LedgraSessionSnapshot &snapshot) {
        acceptSnapshot(snapshot);
    });
    refreshSession();
}

void LedgraStartupGate::setContent(LedgraStartupContent content) {
    // The sign-in screen keeps what the user typed when asked for again.
    if (content.screen == LedgraStartupScreen::signIn && m_content.screen == LedgraStartupScreen::signIn) {
        return;
    }
    m_content = std::move(content);
    // Emitted after the assignment, because listeners read content() from their slot.
    emit contentChanged();
}

void LedgraStartupGate::acceptSnapshot(const LedgraSessionSnapshot &snapshot) {
    // Signing out changes the session too. Those snapshots are ignored, so that runReconnect alone
    // decides the outcome from its own read.
    if (m_reconnecting) {
        return;
    }
    if (!snapshot.isValid()) {
        showSessionRequired();
        return;
    }
    // A repeated snapshot of the same user must not restart the load or replace the application on
    // screen.
    if (snapshot.userId() == m_loadedUser) {
        return;
    }
    // Recorded before the load starts, so that a second snapshot arriving meanwhile does not start
    // another one.
    m_loadedUser = snapshot.userId();
    const ResumeToken ticket = m_loads.next();
    // Shown before load() is called: the coroutine starts at once, and its outcome must not be
    // overwritten by the loading screen.
    setContent(LedgraStartupContent::of(LedgraStartupScreen::loading));
    load(ticket, *snapshot.userId());
}

void LedgraStartupGate::showSessionRequired() {
    m_loads.drop();
    // Forgotten, so that the same user signing in again gets a fresh load.
    m_loadedUser.reset();
    setContent(LedgraStartupContent::of(LedgraStartupScreen::signIn));
}

void LedgraStartupGate::showUnavailable(const QString &code, const std::optional<QString> &diagnostic) {
    m_loads.drop();
    m_loadedUser.reset();
    LedgraStartupContent content = LedgraStartupContent::of(LedgraStartupScreen::unavailable);
    content.code = code;
    content.diagnostic = diagnostic;
    // Read at the moment of the call, so callers set m_reconnecting first:
    // "local_logout_in_progress" appears without the offer, "local_logout_failed" with it.
    content.reconnectOffered = !m_reconnecting;
    setContent(std::move(content));
}

void LedgraStartupGate::retry() {
    refreshSession();
}

void LedgraStartupGate::refreshWorkspaces() {
    // The product discovery screen leaves m_loadedUser set. Without this reset acceptSnapshot
    // would see a known user and load nothing.
    m_loadedUser.reset();
    refreshSession();
}

void LedgraStartupGate::reconnect() {
    if (m_reconnecting) {
        return;
    }
    m_reconnecting = true;
    showUnavailable(QStringLiteral("local_logout_in_progress"));
    spawnGuarded(m_alive.token(), runReconnect(), [this](const std::exception_ptr &failure) {
        m_reconnecting = false;
        showUnavailable(QStringLiteral("local_logout_failed"),
                        LedgraBootstrapFailure::fromError(LedgraBootstrapPhase::reconnect, failure).diagnosticCode());
    });
}

QCoro::Task<void> LedgraStartupGate::logoutFromShell() {
    // Copied into the coroutine's own frame, since the gate may be destroyed while the sign-out
    // runs.
    auto signOut = m_services.signOut;
    co_await signOut();
}

void LedgraStartupGate::refreshSession() {
    spawnGuarded(m_alive.token(), readSession(), [this](const std::exception_ptr &failure) {
        showUnavailable(QStringLiteral("authenticated_session_failed"),
                        LedgraBootstrapFailure::fromError(LedgraBootstrapPhase::session, failure).diagnosticCode());
    });
}

QCoro::Task<void> LedgraStartupGate::readSession() {
    const ResumeToken alive = m_alive.token();
    LedgraSessionProbe *probe = m_services.probe;
    const std::function<QCoro::Task<LedgraSessionSnapshot>()> read = [probe] { return probe->snapshot(); };
    const LedgraSessionSnapshot snapshot = co_await resumeIn(
        alive, m_services.diagnostics.run<LedgraSessionSnapshot>(LedgraBootstrapPhase::session, read));
    acceptSnapshot(snapshot);
}

void LedgraStartupGate::load(const ResumeToken &ticket, const QString &userId) {
    // Guarded by the ticket, not by m_alive: a failure belongs to this one load, not to the gate's
    // whole lifetime.
    spawnGuarded(ticket, loadSteps(ticket, userId), [this](const std::exception_ptr &failure) { loadFailed(failure); });
}

// Takes its parameters by value because the coroutine outlives the call: references to the
// caller's locals would dangle after the first suspension.
QCoro::Task<void> LedgraStartupGate::loadSteps(ResumeToken ticket, QString userId) {
    // Copies: the steps run on when the gate is gone before they answer.
    LedgraSessionProbe *probe = m_services.probe;
    const LedgraStartupLoads loads = m_services.loads;
    const LedgraBootstrapDiagnostics diagnostics = m_services.diagnostics;
    const std::chrono::milliseconds limit = m_services.loadTimeout;
    LedgraClock &clock = m_clock;
    const std::function<QCoro::Task<void>()> require = [probe] { return probe->requireValidSession(); };
    const std::function<QCoro::Task<LedgraSessionSnapshot>()> read = [probe] { return probe->snapshot(); };
    co_await resumeIn(ticket, diagnostics.run<void>(LedgraBootstrapPhase::session, require));
    // The limit covers the stock load alone, and the side loads below get a fresh one. With the
    // default of 45 s the two stages may take up to 90 s together, session checks not counted.
    QCoro::Task<StockPageComposition> stockLoad = withTimeout(loads.stock(), limit, kTooLong, clock);
    StockPageComposition stock = co_await resumeIn(ticket, std::move(stockLoad));
    const LedgraSessionSnapshot afterStock = co_await resumeIn(ticket, probe->snapshot());
    // The session may have ended or changed hands during the stock load. Comparing with the user
    // the load began for keeps one user's data from being shown to another.
    if (!afterStock.isValid() || afterStock.userId() != userId) {
        showSessionRequired();
        co_return;
    }
    if (!isUsableStock(stock)) {
        showUnavailable(QStringLiteral("read_only_composition_required"));
        co_return;
    }
    // Imports and invoices are skipped here. refreshWorkspaces() starts over from this screen.
    if (stock.catalog().workspaces().isEmpty()) {
        setContent(LedgraStartupContent::of(LedgraStartupScreen::productDiscovery));
        co_return;
    }
    // One limit around the pair, as the two run side by side.
    QCoro::Task<SideLoads> sideLoads = withTimeout(loadSideBySide(diagnostics, loads), limit, kTooLong, clock);
    SideLoads side = co_await resumeIn(ticket, std::move(sideLoads));
    const LedgraSessionSnapshot recheck =
        co_await resumeIn(ticket, diagnostics.run<LedgraSessionSnapshot>(LedgraBootstrapPhase::sessionRecheck, read));
    // Checked again, because the side loads took time in which the session could change.
    if (!recheck.isValid() || recheck.userId() != userId) {
        showSessionRequired();
        co_return;
    }
    // The results are moved out as the last step, once no check needs them. The content shares
    // them, so copying it does not copy the compositions.
    auto compositions = std::make_shared<LedgraSignedInCompositions>(
        LedgraSignedInCompositions{std::move(stock), std::move(side.imports), std::move(side.invoices)});
    LedgraStartupContent application = LedgraStartupContent::of(LedgraStartupScreen::application);
    application.compositions = std::move(compositions);
    setContent(std::move(application));
}

void LedgraStartupGate::loadFailed(const std::exception_ptr &failure) {
    // A time-out gets its own screen, with a retry and no code. Clearing m_loadedUser is what lets
    // that retry load the same user again.
    if (isTimeout(failure)) {
        m_loads.drop();
        m_loadedUser.reset();
        setContent(LedgraStartupContent::of(LedgraStartupScreen::loadingTooLong));
        return;
    }
    showUnavailable(QStringLiteral("authenticated_bootstrap_failed"),
                    LedgraBootstrapFailure::fromError(LedgraBootstrapPhase::runtime, failure).diagnosticCode());
}

QCoro::Task<void> LedgraStartupGate::runReconnect() {
    const ResumeToken alive = m_alive.token();
    LedgraSessionProbe *probe = m_services.probe;
    auto signOut = m_services.signOut;
    // Sign-out and the read that follows run as one step, so a failure of either is reported under
    // the reconnect phase.
    const std::function<QCoro::Task<LedgraSessionSnapshot>()> signOutThenRead =
        [probe, signOut]() -> QCoro::Task<LedgraSessionSnapshot> {
        co_await signOut();
        co_return co_await probe->snapshot();
    };
    const LedgraSessionSnapshot after = co_await resumeIn(
        alive, m_services.diagnostics.run<LedgraSessionSnapshot>(LedgraBootstrapPhase::reconnect, signOutThenRead));
    // Cleared before the screen is chosen, so that showUnavailable offers the reconnect again.
    m_reconnecting = false;
    // A sign-out that returns without error is not taken as proof: if the session still reads as
    // valid, the user is told so.
    if (after.isValid()) {
        showUnavailable(QStringLiteral("local_logout_not_confirmed"));
    } else {
        showSessionRequired();
    }
}

} // namespace ledgra
