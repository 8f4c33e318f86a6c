#include "app/presentation/ledgra_startup_app.h"

#include "app/presentation/ledgra_context_loading_app.h"
#include "app/presentation/ledgra_unavailable_app.h"

#include <QVBoxLayout>

namespace ledgra {

LedgraStartupApp::LedgraStartupApp(LedgraRuntimeBuilder builder, QWidget *parent)
    : QWidget(parent), m_builder(std::move(builder)) {
    setObjectName(QStringLiteral("ledgraStartupApp"));
    setWindowTitle(QStringLiteral("Ledgra"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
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
        m_pending.setError(std::current_exception());
    }
    if (m_pending.isDone()) {
        settle();
        return;
    }
    show(new LedgraContextLoadingApp());
    auto following = follow(m_alive.token());
    Q_UNUSED(following);
}

QCoro::Task<void> LedgraStartupApp::follow(AliveGuard::Token alive) {
    SharedResult<LedgraViewFactory> pending = m_pending;
    try {
        co_await pending;
    } catch (...) {
    }
    if (!alive) {
        co_return;
    }
    settle();
}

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
    view->show();
}

} // namespace ledgra
