/*
 * Shows one screen at a time for the start-up gate's current content. contentChanged leads to
 * render(), which builds the matching widget and swaps it in for the previous one. Buttons on the
 * screens lead back through callbacks to the gate, whose next content change renders again.
 */
#include "app/runtime/presentation/ledgra_authenticated_runtime_gate.h"

#include "core/widgets/ledgra_screen_slot.h"

#include "app/presentation/ledgra_context_loading_app.h"
#include "app/presentation/ledgra_unavailable_app.h"

#include <QPointer>
#include <QVBoxLayout>

namespace ledgra {

LedgraAuthenticatedRuntimeGate::LedgraAuthenticatedRuntimeGate(LedgraStartupGate::Services services,
                                                               LedgraStartupScreens screens, QWidget *parent)
    : QWidget(parent), m_screens(std::move(screens)), m_gate(new LedgraStartupGate(std::move(services), this)) {
    setObjectName(QStringLiteral("ledgraAuthenticatedRuntimeGate"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(m_gate, &LedgraStartupGate::contentChanged, this, &LedgraAuthenticatedRuntimeGate::render);
    // The gate's initial content emits no signal, so it is drawn by hand. start() comes last, with
    // the connection in place, so that changes it causes are rendered.
    render();
    m_gate->start();
}

LedgraAuthenticatedRuntimeGate::~LedgraAuthenticatedRuntimeGate() {
    // The gate goes first, so that no running load reaches a half-destroyed view.
    disconnect(m_gate, nullptr, this, nullptr);
    // Left to the QObject parent, the gate would be deleted after this class's own members were
    // gone.
    delete m_gate;
}

void LedgraAuthenticatedRuntimeGate::render() {
    ledgraReplaceScreen(*layout(), m_current, build(m_gate->content()));
}

QWidget *LedgraAuthenticatedRuntimeGate::build(const LedgraStartupContent &content) {
    QPointer<LedgraStartupGate> gate = m_gate;
    // Wraps a gate action for a screen to keep. The QPointer turns null when the gate is deleted,
    // so a late click does nothing.
    const auto later = [gate](void (LedgraStartupGate::*action)()) {
        return [gate, action] {
            if (gate) {
                (gate.data()->*action)();
            }
        };
    };
    switch (content.screen) {
    case LedgraStartupScreen::signIn:
        return m_screens.signIn(this);
    case LedgraStartupScreen::loading:
        // An empty callback: the retry is passed just for the time-out case below.
        return new LedgraContextLoadingApp({}, this);
    case LedgraStartupScreen::loadingTooLong:
        return new LedgraContextLoadingApp(later(&LedgraStartupGate::retry), this);
    case LedgraStartupScreen::productDiscovery:
        return m_screens.productDiscovery(later(&LedgraStartupGate::refreshWorkspaces), this);
    case LedgraStartupScreen::application:
        return m_screens.application(content.compositions, this);
    case LedgraStartupScreen::unavailable:
        break;
    }
    LedgraUnavailableApp::Options options;
    options.code = content.code;
    options.diagnostic = content.diagnostic;
    if (content.reconnectOffered) {
        // Left unset otherwise, for example while a reconnect is already running.
        options.reconnect = later(&LedgraStartupGate::reconnect);
    }
    return new LedgraUnavailableApp(std::move(options), this);
}

} // namespace ledgra
