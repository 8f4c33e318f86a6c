/*
 * Wraps the services of one run in a widget that shows one screen at a time: a status screen
 * during a sign-out or after a refusal, otherwise a start-up gate. The auth intent picks the first
 * state; later changes go through setState, which stores the state and lets render build the
 * matching screen. A logout intent starts in loading, runs the sign-out, then moves on to the gate
 * or to a failure. Screens are children that may refer into m_services, so they have to be
 * destroyed before it.
 */
#include "app/runtime/presentation/ledgra_authenticated_runtime_host.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/widgets/ledgra_screen_slot.h"

#include "app/runtime/presentation/ledgra_sso_status_app.h"

#include <QTimer>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// Only an ordinary intent gets the default state, whose kind is runtime and whose code is empty. A
// callback intent starts as a failure, and a rejected one without its own code shows
// auth_handoff_rejected.
RuntimeHostState initialState(const LedgraInitialAuthIntent &intent) {
    switch (intent.kind()) {
    case LedgraInitialAuthIntentKind::rejected:
        return {RuntimeHostKind::failed, intent.code().value_or(QStringLiteral("auth_handoff_rejected"))};
    case LedgraInitialAuthIntentKind::logout:
        return {RuntimeHostKind::loading, QStringLiteral("local_logout_in_progress")};
    case LedgraInitialAuthIntentKind::callback:
        return {RuntimeHostKind::failed, QStringLiteral("handoff_already_consumed")};
    case LedgraInitialAuthIntentKind::ordinary:
        break;
    }
    return {};
}

} // namespace

// The state and the start route are read from m_services, not from the moved-from parameter; this
// works because m_services is declared before them in the class.
LedgraAuthenticatedRuntimeHost::LedgraAuthenticatedRuntimeHost(LedgraRuntimeHostServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_state(initialState(m_services.intent)),
      m_startRoute(m_services.startRoute),
      m_shopEntries(std::make_shared<LedgraBrowserSessionStorage>()) {
    setObjectName(QStringLiteral("ledgraAuthenticatedRuntimeHost"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    render();
    // With the host as its context, the timer is dropped if the host dies first. A sign-out that
    // throws ends in the failed state.
    if (m_services.intent.kind() == LedgraInitialAuthIntentKind::logout) {
        // After the first frame, as the hand-off route asks.
        QTimer::singleShot(0, this, [this] {
            spawnGuarded(m_alive.token(), logoutRoute(), [this](const std::exception_ptr &) {
                setState({RuntimeHostKind::failed, QStringLiteral("local_logout_failed")});
            });
        });
    }
}

LedgraAuthenticatedRuntimeHost::~LedgraAuthenticatedRuntimeHost() {
    // Stops logoutRoute from resuming into a host that is being torn down. Children left to the
    // QWidget destructor would die only after m_services, hence the explicit deletion below.
    m_alive.invalidate();
    // The gates first (a replaced one may still wait for its deletion): none
    // may outlive the services it was handed.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    if (m_services.exchangeClient) {
        m_services.exchangeClient->dispose();
    }
}

LedgraAuthenticatedRuntimeGate *LedgraAuthenticatedRuntimeHost::gate() const {
    return qobject_cast<LedgraAuthenticatedRuntimeGate *>(m_current.data());
}

void LedgraAuthenticatedRuntimeHost::setState(RuntimeHostState state) {
    m_state = std::move(state);
    render();
}

void LedgraAuthenticatedRuntimeHost::render() {
    QWidget *next = nullptr;
    switch (m_state.kind) {
    case RuntimeHostKind::failed: {
        LedgraSsoStatusApp::Options options;
        options.icon = LedgraAppIcon::lock;
        options.title = QStringLiteral("Connexion Ledgra refusée");
        options.message = m_state.messageCode;
        // The status screen is a child of this host: it never outlives it.
        options.restart = [this] { retry(); };
        options.back = [this] { recover(); };
        next = new LedgraSsoStatusApp(std::move(options), this);
        break;
    }
    case RuntimeHostKind::loading: {
        LedgraSsoStatusApp::Options options;
        options.icon = LedgraAppIcon::refresh;
        options.title = QStringLiteral("Connexion Ledgra en cours");
        options.message = QStringLiteral("Vérification de votre connexion…");
        next = new LedgraSsoStatusApp(std::move(options), this);
        break;
    }
    case RuntimeHostKind::runtime:
        next = buildGate();
        break;
    }
    ledgraReplaceScreen(*layout(), m_current, next);
}

// Mixes two lifetimes: catalog, customers and tracking belong to the host and last for the run,
// while imports, invoices and stock come from the compositions of the signed-in user.
QWidget *LedgraAuthenticatedRuntimeHost::buildGate() {
    LedgraStartupGate::Services gate;
    gate.probe = m_services.probe;
    gate.loads = m_services.loads;
    gate.signOut = m_services.signOut;
    gate.clock = m_services.clock;
    gate.diagnostics = m_services.diagnostics;

    LedgraStartupScreens screens;
    screens.signIn = m_services.signInScreen;
    screens.productDiscovery = m_services.productDiscovery;
    // The factory below keeps this reference, which holds because the destructor deletes every
    // gate while m_services still exists.
    const LedgraRuntimeHostServices &host = m_services;
    screens.application = [&host, startRoute = m_startRoute](
                              std::shared_ptr<const LedgraSignedInCompositions> compositions, QWidget *parent) {
        LedgraSignedInApplication application;
        application.catalog = host.catalog;
        application.customers = host.customers;
        application.imports = compositions->imports;
        application.startRoute = startRoute;
        application.invoices = compositions->invoices;
        application.tracking = host.tracking;
        application.signOut = host.signOut;
        application.stock = compositions->stock;
        return host.application(std::move(application), parent);
    };
    auto *view = new LedgraAuthenticatedRuntimeGate(std::move(gate), std::move(screens), this);
    view->setProperty("ledgraGateGeneration", m_gateGeneration);
    return view;
}

// Success leaves the failure screen in place while the sign-on address opens; a refusal rebuilds
// the screen with the new code.
void LedgraAuthenticatedRuntimeHost::retry() {
    // A browser sign-on needs a state bound to this tab; without storage for it
    // the binding refuses, and its code is what the screen shows.
    try {
        if (!m_services.stateBinding) {
            throw LedgraSsoStateException(QStringLiteral("sso_state_storage_unavailable"));
        }
        const QString state = m_services.stateBinding->issue();
        if (m_services.openExternal) {
            m_services.openExternal(LedgraSsoContract::startUri(state));
        }
    } catch (const LedgraSsoStateException &refused) {
        setState({RuntimeHostKind::failed, refused.code()});
    } catch (const LedgraSsoContractException &refused) {
        setState({RuntimeHostKind::failed, refused.code()});
    } catch (...) {
        setState({RuntimeHostKind::failed, QStringLiteral("sso_start_failed")});
    }
}

void LedgraAuthenticatedRuntimeHost::recover() {
    // Raised before setState, which builds the gate at once and stamps this number on it: the
    // first recovery yields a gate marked 1.
    ++m_gateGeneration;
    setState({});
}

QCoro::Task<void> LedgraAuthenticatedRuntimeHost::logoutRoute() {
    const ResumeToken alive = m_alive.token();
    auto signOut = m_services.signOut;
    // A throw here skips the move to the gate and reaches the handler given in the constructor.
    co_await resumeIn(alive, signOut());
    setState({});
}

} // namespace ledgra
