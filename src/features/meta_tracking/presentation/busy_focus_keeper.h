#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace ledgra {

// Controls are disabled while a card's work runs, which would drop the
// keyboard focus; this keeps it on the card and gives it back to the control
// that had it once the controls are enabled again, or to the control that
// took its name when the work rebuilt it (an ad account field after a save).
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
        m_previousName = m_previous ? m_previous->objectName() : QString();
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
        QWidget *target = m_previous && m_previous->isVisible() ? m_previous.data() : nullptr;
        if (!target && !m_previousName.isEmpty()) {
            for (QWidget *named : m_scope->findChildren<QWidget *>(m_previousName)) {
                if (named->isVisible()) {
                    target = named;
                    break;
                }
            }
        }
        if (target && target->isEnabled() && target->isVisible() && (!focus || focus == m_scope)) {
            target->setFocus(Qt::OtherFocusReason);
        }
        m_previous = nullptr;
        m_previousName.clear();
    }

private:
    QWidget *m_scope;
    QPointer<QWidget> m_previous;
    QString m_previousName;
    bool m_busy = false;
};

} // namespace ledgra
