#pragma once

#include "core/async/alive_guard.h"
#include "core/async/shared_result.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <functional>

namespace ledgra {

// Makes the view that becomes the program's root, under the given parent.
using LedgraViewFactory = std::function<QWidget *(QWidget *parent)>;
// Runs the start-up work and yields, later, the factory of the root view.
using LedgraRuntimeBuilder = std::function<QCoro::Task<LedgraViewFactory>()>;

// Runs its runtime builder once and shows the loading screen until the builder
// answers; then the view it produced (for the rest of the run), or, when the
// builder failed, "runtime_start_failed".
class LedgraStartupApp : public QWidget {
    Q_OBJECT
public:
    enum class State { pending, failed, completed };

    explicit LedgraStartupApp(LedgraRuntimeBuilder builder, QWidget *parent = nullptr);

    State state() const { return m_state; }
    QWidget *currentView() const { return m_view; }

private:
    void start();
    QCoro::Task<void> follow();
    void settle();
    void show(QWidget *view);

    LedgraRuntimeBuilder m_builder;
    SharedResult<LedgraViewFactory> m_pending;
    bool m_started = false;
    State m_state = State::pending;
    QPointer<QWidget> m_view;
    AliveGuard m_alive;
};

} // namespace ledgra
