#pragma once

#include "core/domain/clock.h"
#include "features/payments/presentation/payment_date_shortcuts.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace ledgra {

class LedgraActionButton;
class LedgraFieldRow;

// The eight shortcuts under a date-time field, left to right "−24 h", "+24 h",
// "+7 jours", "+14 jours", "+21 jours", "+30 jours", "Maintenant", "Effacer":
// each rewrites the whole field (PaymentDateShortcut::apply). Disabled, none
// has an action. The buttons are named after the field: "<field>-shortcut-"
// followed by minus24h, plus24h, plus7d, plus14d, plus21d, plus30d, now, clear.
//
// The row wraps rather than scrolling: under a field it is never wide enough
// for all eight, and an action bar would narrow them to eight identical icons.
class PaymentDateShortcuts : public QWidget {
    Q_OBJECT
public:
    PaymentDateShortcuts(LedgraFieldRow *field, QWidget *parent = nullptr, LedgraClock &clock = systemClock());

    void setShortcutsEnabled(bool enabled);
    bool shortcutsEnabled() const noexcept { return m_enabled; }
    const QList<LedgraActionButton *> &buttons() const noexcept { return m_buttons; }

    // The suffix of a shortcut's button name.
    static QString keyOf(const PaymentDateShortcut &shortcut);

private:
    void press(const PaymentDateShortcut &shortcut);

    QPointer<LedgraFieldRow> m_field;
    LedgraClock *m_clock;
    QList<PaymentDateShortcut> m_shortcuts;
    QList<LedgraActionButton *> m_buttons;
    bool m_enabled = false;
};

} // namespace ledgra
