#pragma once

#include "core/domain/instant.h"

#include <QList>
#include <QString>
#include <QTimeZone>

namespace ledgra {

// One of the eight buttons under a date-time field: what it says and what it
// writes into the field. The row of buttons itself belongs to the dialogs.
class PaymentDateShortcut {
public:
    enum class Kind {
        shiftHours, // an exact duration
        shiftDays,  // calendar days in the local zone, wall-clock time kept
        now,
        clear,
    };

    // Left to right: "−24 h", "+24 h", "+7 jours", "+14 jours", "+21 jours",
    // "+30 jours", "Maintenant", "Effacer".
    static QList<PaymentDateShortcut> all();

    Kind kind() const noexcept { return m_kind; }
    // Hours or days; 0 for the other kinds.
    int amount() const noexcept { return m_amount; }
    QString label() const;

    // The field's new text. A field that does not read as a date-time (an
    // empty one too) counts as holding `now`; the result is dateText of the
    // shifted instant. A day step that lands in a time the zone skips takes
    // the reading after the gap.
    QString apply(const QString &fieldText, Instant now,
                  const QTimeZone &zone = QTimeZone::systemTimeZone()) const;

    friend bool operator==(const PaymentDateShortcut &, const PaymentDateShortcut &) = default;

private:
    PaymentDateShortcut(Kind kind, int amount) : m_kind(kind), m_amount(amount) {}

    Kind m_kind;
    int m_amount;
};

} // namespace ledgra
