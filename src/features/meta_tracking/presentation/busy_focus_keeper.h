#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace ledgra {

// Controls are disabled while a card's work runs, which would drop the
// keyboard focus; this keeps it on the card and gives it back to the control
// that had it once the controls are enabled again.
class BusyFocusKeeper {
public:
    explicit BusyFocusKeeper(QWidget *scope) : m_scope(scope) {}

    // Before the controls are disabled.
    void starting() {
        if (m_busy) {
            return;
        }
        m_busy = true;
        QWidget *focus = QApplication::focusWidget();
        m_previous = focus && m_scope->isAncestorOf(focus) ? focus : nullptr;
        if (m_previous) {
            m_scope->setFocus(Qt::OtherFocusReason);
        }
    }
    // After the controls are enabled again.
    void ended() {
        if (!m_busy) {
            return;
        }
        m_busy = false;
        QWidget *focus = QApplication::focusWidget();
        if (m_previous && m_previous->isEnabled() && m_previous->isVisible() && (!focus || focus == m_scope)) {
            m_previous->setFocus(Qt::OtherFocusReason);
        }
        m_previous = nullptr;
    }

private:
    QWidget *m_scope;
    QPointer<QWidget> m_previous;
    bool m_busy = false;
};

} // namespace ledgra
