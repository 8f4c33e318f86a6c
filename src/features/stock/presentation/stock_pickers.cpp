/*
 * Turns the stock dialogs' plain values into request objects for the shared pickers, then waits
 * for the answer and passes it on unchanged, an empty optional included.
 */
#include "features/stock/presentation/stock_pickers.h"

#include <QLocale>

namespace ledgra {

QCoro::Task<std::optional<QDate>> StockPickers::day(LedgraPickers &pickers, QWidget *anchor, QDate initial,
                                                    QDate first, QDate last) {
    LedgraDatePickerRequest request{initial, first, last, {}};
    QCoro::Task<std::optional<QDate>> picking = pickers.pickDate(anchor, std::move(request));
    co_return co_await std::move(picking);
}

QCoro::Task<std::optional<QTime>> StockPickers::time(LedgraPickers &pickers, QWidget *anchor, int hour, int minute) {
    // QTime takes hours 0 to 23 and minutes 0 to 59; 24 and 0, for instance, make an invalid time,
    // not midnight.
    LedgraTimePickerRequest request{QTime(hour, minute), {}};
    QCoro::Task<std::optional<QTime>> picking = pickers.pickTime(anchor, std::move(request));
    co_return co_await std::move(picking);
}

QCoro::Task<std::optional<LedgraDateRange>> StockPickers::period(LedgraPickers &pickers, QWidget *anchor,
                                                                 Period period) {
    LedgraDateRangePickerRequest request;
    request.initialRange = period.initial;
    request.firstDate = period.first;
    request.lastDate = period.last;
    request.helpText = period.help;
    request.confirmText = period.confirm;
    request.cancelText = period.cancel;
    QCoro::Task<std::optional<LedgraDateRange>> picking = pickers.pickDateRange(anchor, std::move(request));
    co_return co_await std::move(picking);
}

QString StockPickers::timeLabel(int hour, int minute) {
    // The locale is fixed, so the label does not follow the system's language. An hour or minute
    // out of range gives an invalid QTime, which formats as an empty string.
    return QLocale(QLocale::French, QLocale::France).toString(QTime(hour, minute), QLocale::ShortFormat);
}

} // namespace ledgra
