/*
 * Runs the builder from the constructor and swaps the widget's single child view as the outcome
 * becomes known. A result that is ready at once goes straight to settle(); otherwise the loading
 * screen is shown and follow() waits for it. The state leaves pending in settle(), for completed
 * or failed.
 */
#include "app/presentation/ledgra_startup_app.h"

#include "app/presentation/ledgra_context_loading_app.h"
#include "app/presentation/ledgra_unavailable_app.h"
#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"

#include <QVBoxLayout>

namespace ledgra {

LedgraStartupApp::LedgraStartupApp(LedgraRuntimeBuilder builder, QWidget *parent)
    : QWidget(parent), m_builder(std::move(builder)) {
    setObjectName(QStringLiteral("ledgraStartupApp"));
    setWindowTitle(QStringLiteral("Ledgra"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Must come after the layout is set, because start() can reach show(), which uses it.
    start();
}

void LedgraStartupApp::start() {
    if (m_started) {
        return;
    }
    m_started = true;
    try {
        if (!m_builder) {
            throw std::logic_error("no runtime builder");
        }
        m_pending = SharedResult<LedgraViewFactory>::start(m_builder());
    } catch (...) {
        // An empty builder, or one that throws before returning its task, is stored as a failed
        // result, so settle() treats it like a later failure.
        m_pending.setError(std::current_exception());
    }
    if (m_pending.isDone()) {
        settle();
        return;
    }
    show(new LedgraContextLoadingApp());
    // settle() reads the failure itself and shows "runtime_start_failed".
    spawnGuarded(m_alive.token(), follow(), [this](const std::exception_ptr &) { settle(); });
}

QCoro::Task<void> LedgraStartupApp::follow() {
    const ResumeToken alive = m_alive.token();
    co_await resumeIn(alive, m_pending.task());
    settle();
}

// An error from the builder, an empty factory, a factory that throws and a null view all end on
// the same failure screen.
void LedgraStartupApp::settle() {
    QWidget *view = nullptr;
    try {
        const LedgraViewFactory factory = m_pending.get();
        view = factory ? factory(this) : nullptr;
    } catch (...) {
        view = nullptr;
    }
    if (view) {
        m_state = State::completed;
        show(view);
        return;
    }
    m_state = State::failed;
    show(new LedgraUnavailableApp(QStringLiteral("runtime_start_failed")));
}

void LedgraStartupApp::show(QWidget *view) {
    if (m_view) {
        layout()->removeWidget(m_view);
        delete m_view;
    }
    m_view = view;
    view->setParent(this);
    layout()->addWidget(view);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    view->show();
}

} // namespace ledgra
