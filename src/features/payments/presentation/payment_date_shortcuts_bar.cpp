/*
 * Lays out one button per shortcut and, on a press, replaces the field's text with what the
 * shortcut makes of it and of the clock's time. The shortcut and button lists are filled in step,
 * so one index serves both. Enabling the row installs the press handlers, and disabling it
 * replaces them with empty ones.
 */
#include "features/payments/presentation/payment_date_shortcuts_bar.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_flow_layout.h"

#include <QLineEdit>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

// The clock is kept by address and not owned, so it must outlive this widget.
PaymentDateShortcuts::PaymentDateShortcuts(LedgraFieldRow *field, QWidget *parent, LedgraClock &clock)
    : QWidget(parent), m_field(field), m_clock(&clock), m_shortcuts(PaymentDateShortcut::all()) {
    const QString base = field ? field->editor()->objectName() : QString();
    setObjectName(base + u"-shortcuts"_s);
    auto *row = new LedgraFlowLayout(this, 4);
    for (const PaymentDateShortcut &shortcut : std::as_const(m_shortcuts)) {
        auto *button =
            new LedgraActionButton(ledgraIcon(u"touch_app"_s), shortcut.label(), LedgraActionStyle::text, this);
        button->setObjectName(base + u"-shortcut-"_s + keyOf(shortcut));
        row->addWidget(button);
        m_buttons.append(button);
    }
    // m_enabled starts false, so this call gets past the early return and wires the buttons. It
    // has to follow the loop, because it reaches only buttons already in m_buttons.
    setShortcutsEnabled(true);
}

QString PaymentDateShortcuts::keyOf(const PaymentDateShortcut &shortcut) {
    switch (shortcut.kind()) {
    case PaymentDateShortcut::Kind::shiftHours:
        return (shortcut.amount() < 0 ? u"minus"_s : u"plus"_s) + QString::number(qAbs(shortcut.amount())) + u"h"_s;
    case PaymentDateShortcut::Kind::shiftDays:
        return u"plus"_s + QString::number(shortcut.amount()) + u"d"_s;
    case PaymentDateShortcut::Kind::now:
        return u"now"_s;
    case PaymentDateShortcut::Kind::clear:
        return u"clear"_s;
    }
    return {};
}

void PaymentDateShortcuts::setShortcutsEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    for (qsizetype index = 0; index < m_buttons.size(); ++index) {
        if (enabled) {
            // The handler captures its own copy, so it does not refer back to the list.
            const PaymentDateShortcut shortcut = m_shortcuts.at(index);
            m_buttons.at(index)->setOnPressed([this, shortcut] { press(shortcut); });
        } else {
            m_buttons.at(index)->setOnPressed({});
        }
    }
}

void PaymentDateShortcuts::press(const PaymentDateShortcut &shortcut) {
    // m_field is a QPointer and becomes null once the field is destroyed; a late press then does
    // nothing.
    if (!m_enabled || !m_field) {
        return;
    }
    m_field->setText(shortcut.apply(m_field->text(), m_clock->now()));
    // Puts the cursor after the last character with nothing selected, so further typing adds to
    // the new text instead of replacing it.
    if (QLineEdit *line = m_field->lineEdit()) {
        line->deselect();
        line->end(false);
    }
}

} // namespace ledgra
