#pragma once

#include "core/platform/ledgra_pickers.h"

namespace ledgra {

// The date, time and period choices of the stock dialogs, asked through the
// program's pickers; none when the user cancelled.
struct StockPickers {
    StockPickers() = delete;

    // A day from `first` to `last`, opening on `initial`.
    static QCoro::Task<std::optional<QDate>> day(LedgraPickers &pickers, QWidget *anchor, QDate initial, QDate first,
                                                 QDate last);
    // An hour and minute, opening on the given ones.
    static QCoro::Task<std::optional<QTime>> time(LedgraPickers &pickers, QWidget *anchor, int hour, int minute);

    struct Period {
        QDate first;
        QDate last;
        std::optional<LedgraDateRange> initial;
        QString help;
        QString confirm;
        QString cancel;
    };
    static QCoro::Task<std::optional<LedgraDateRange>> period(LedgraPickers &pickers, QWidget *anchor, Period period);

    // The time as the French locale's short format shows it: "14:07".
    static QString timeLabel(int hour, int minute);
};

} // namespace ledgra
