#include "app/runtime/ledgra_startup_gate.h"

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
        all.setError(std::current_exception());
        co_return;
    }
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
    auto remaining = std::make_shared<int>(2);
    watch(imports, all, remaining);
    watch(invoices, all, remaining);
    co_await all;
    co_return SideLoads{imports.get(), invoices.get()};
}

bool isUsableStock(const StockPageComposition &stock) {
    return stock.mode == StockPageRuntimeMode::remoteReadOnly ||
           (stock.mode == StockPageRuntimeMode::remoteWritable && stock.hasRetailRepository());
}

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

LedgraStartupContent LedgraStartupContent::checking() {
    LedgraStartupContent content;
    content.code = QStringLiteral("authenticated_session_checking");
    return content;
}

LedgraStartupGate::LedgraStartupGate(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_clock(m_services.clock ? *m_services.clock : systemClock()) {
    Q_ASSERT(m_services.probe);
}

LedgraStartupGate::~LedgraStartupGate() {
    ++m_generation;
    QObject::disconnect(m_subscription);
    m_alive.invalidate();
}

void LedgraStartupGate::start() {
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
    emit contentChanged();
}

void LedgraStartupGate::acceptSnapshot(const LedgraSessionSnapshot &snapshot) {
    if (m_reconnecting) {
        return;
    }
    if (!snapshot.isValid()) {
        showSessionRequired();
        return;
    }
    if (snapshot.userId() == m_loadedUser) {
        return;
    }
    m_loadedUser = snapshot.userId();
    const quint64 generation = ++m_generation;
    setContent(LedgraStartupContent::of(LedgraStartupScreen::loading));
    load(generation, *snapshot.userId());
}

void LedgraStartupGate::showSessionRequired() {
    ++m_generation;
    m_loadedUser.reset();
    setContent(LedgraStartupContent::of(LedgraStartupScreen::signIn));
}

void LedgraStartupGate::showUnavailable(const QString &code, const std::optional<QString> &diagnostic) {
    ++m_generation;
    m_loadedUser.reset();
    LedgraStartupContent content = LedgraStartupContent::of(LedgraStartupScreen::unavailable);
    content.code = code;
    content.diagnostic = diagnostic;
    content.reconnectOffered = !m_reconnecting;
    setContent(std::move(content));
}

void LedgraStartupGate::retry() {
    refreshSession();
}

void LedgraStartupGate::refreshWorkspaces() {
    m_loadedUser.reset();
    refreshSession();
}

void LedgraStartupGate::reconnect() {
    if (m_reconnecting) {
        return;
    }
    m_reconnecting = true;
    showUnavailable(QStringLiteral("local_logout_in_progress"));
    runReconnect();
}

QCoro::Task<void> LedgraStartupGate::logoutFromShell() {
    auto signOut = m_services.signOut;
    co_await signOut();
}

QCoro::Task<void> LedgraStartupGate::refreshSession() {
    const auto alive = m_alive.token();
    LedgraSessionProbe *probe = m_services.probe;
    try {
        const std::function<QCoro::Task<LedgraSessionSnapshot>()> read = [probe] { return probe->snapshot(); };
        const LedgraSessionSnapshot snapshot =
            co_await m_services.diagnostics.run<LedgraSessionSnapshot>(LedgraBootstrapPhase::session, read);
        if (!alive) {
            co_return;
        }
        acceptSnapshot(snapshot);
    } catch (...) {
        if (!alive) {
            co_return;
        }
        showUnavailable(QStringLiteral("authenticated_session_failed"),
                        LedgraBootstrapFailure::fromError(LedgraBootstrapPhase::session, std::current_exception())
                            .diagnosticCode());
    }
}

QCoro::Task<void> LedgraStartupGate::load(quint64 generation, QString userId) {
    const auto alive = m_alive.token();
    // Copies: the gate may be gone when a step answers.
    LedgraSessionProbe *probe = m_services.probe;
    const LedgraStartupLoads loads = m_services.loads;
    const LedgraBootstrapDiagnostics diagnostics = m_services.diagnostics;
    const std::chrono::milliseconds limit = m_services.loadTimeout;
    LedgraClock &clock = m_clock;
    std::exception_ptr failure;
    try {
        const std::function<QCoro::Task<void>()> require = [probe] { return probe->requireValidSession(); };
        const std::function<QCoro::Task<LedgraSessionSnapshot>()> read = [probe] { return probe->snapshot(); };
        co_await diagnostics.run<void>(LedgraBootstrapPhase::session, require);
        if (!alive || m_generation != generation) {
            co_return;
        }
        QCoro::Task<StockPageComposition> stockLoad = withTimeout(loads.stock(), limit, kTooLong, clock);
        StockPageComposition stock = co_await std::move(stockLoad);
        if (!alive || m_generation != generation) {
            co_return;
        }
        const LedgraSessionSnapshot afterStock = co_await probe->snapshot();
        if (!alive || m_generation != generation) {
            co_return;
        }
        if (!afterStock.isValid() || afterStock.userId() != userId) {
            showSessionRequired();
            co_return;
        }
        if (!isUsableStock(stock)) {
            showUnavailable(QStringLiteral("read_only_composition_required"));
            co_return;
        }
        if (stock.catalog.workspaces().isEmpty()) {
            setContent(LedgraStartupContent::of(LedgraStartupScreen::productDiscovery));
            co_return;
        }
        QCoro::Task<SideLoads> sideLoads = withTimeout(loadSideBySide(diagnostics, loads), limit, kTooLong, clock);
        SideLoads side = co_await std::move(sideLoads);
        if (!alive || m_generation != generation) {
            co_return;
        }
        const LedgraSessionSnapshot recheck =
            co_await diagnostics.run<LedgraSessionSnapshot>(LedgraBootstrapPhase::sessionRecheck, read);
        if (!alive || m_generation != generation) {
            co_return;
        }
        if (!recheck.isValid() || recheck.userId() != userId) {
            showSessionRequired();
            co_return;
        }
        auto compositions = std::make_shared<LedgraSignedInCompositions>(
            LedgraSignedInCompositions{std::move(stock), std::move(side.imports), std::move(side.invoices)});
        LedgraStartupContent application = LedgraStartupContent::of(LedgraStartupScreen::application);
        application.compositions = std::move(compositions);
        setContent(std::move(application));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive || m_generation != generation) {
        co_return;
    }
    if (isTimeout(failure)) {
        ++m_generation;
        m_loadedUser.reset();
        setContent(LedgraStartupContent::of(LedgraStartupScreen::loadingTooLong));
        co_return;
    }
    showUnavailable(QStringLiteral("authenticated_bootstrap_failed"),
                    LedgraBootstrapFailure::fromError(LedgraBootstrapPhase::runtime, failure).diagnosticCode());
}

QCoro::Task<void> LedgraStartupGate::runReconnect() {
    const auto alive = m_alive.token();
    LedgraSessionProbe *probe = m_services.probe;
    auto signOut = m_services.signOut;
    std::exception_ptr failure;
    try {
        const std::function<QCoro::Task<LedgraSessionSnapshot>()> signOutThenRead =
            [probe, signOut]() -> QCoro::Task<LedgraSessionSnapshot> {
            co_await signOut();
            co_return co_await probe->snapshot();
        };
        const LedgraSessionSnapshot after =
            co_await m_services.diagnostics.run<LedgraSessionSnapshot>(LedgraBootstrapPhase::reconnect, signOutThenRead);
        if (!alive) {
            co_return;
        }
        m_reconnecting = false;
        if (after.isValid()) {
            showUnavailable(QStringLiteral("local_logout_not_confirmed"));
        } else {
            showSessionRequired();
        }
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) {
        co_return;
    }
    m_reconnecting = false;
    showUnavailable(QStringLiteral("local_logout_failed"),
                    LedgraBootstrapFailure::fromError(LedgraBootstrapPhase::reconnect, failure).diagnosticCode());
}

} // namespace ledgra
