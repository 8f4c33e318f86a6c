#pragma once

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

class QWidget;

namespace ledgra {

// A period of whole days, both ends included.
struct LedgraDateRange {
    QDate first;
    QDate last;
    friend bool operator==(const LedgraDateRange &, const LedgraDateRange &) = default;
};

// What a date picker offers: the days from `firstDate` to `lastDate`, opening
// on `initialDate` (brought inside those bounds), under `title` ("Date de
// naissance"; empty: "Sélectionner une date").
struct LedgraDatePickerRequest {
    QDate initialDate;
    QDate firstDate;
    QDate lastDate;
    QString title;
    friend bool operator==(const LedgraDatePickerRequest &, const LedgraDatePickerRequest &) = default;
};

struct LedgraTimePickerRequest {
    QTime initialTime;
    QString title; // empty: "Sélectionner l’heure"
    friend bool operator==(const LedgraTimePickerRequest &, const LedgraTimePickerRequest &) = default;
};

// A period picker: its first and last day each within the bounds, the last
// never before the first; it opens on `initialRange` when given.
struct LedgraDateRangePickerRequest {
    std::optional<LedgraDateRange> initialRange;
    QDate firstDate;
    QDate lastDate;
    QString title; // empty: "Sélectionner une période"
    QString helpText;    // a line under the title; empty: none
    QString confirmText; // empty: "Valider"
    QString cancelText;  // empty: "Annuler"
    friend bool operator==(const LedgraDateRangePickerRequest &, const LedgraDateRangePickerRequest &) = default;
};

// The toolkit's date, time and period pickers. Each opens over the window of
// `anchor` and gives what the user chose, or none when the picker was
// cancelled or closed. Screens get the pickers from their owner, so that tests
// answer them without a window.
class LedgraPickers {
public:
    virtual ~LedgraPickers() = default;
    virtual QCoro::Task<std::optional<QDate>> pickDate(QWidget *anchor, LedgraDatePickerRequest request) = 0;
    virtual QCoro::Task<std::optional<QTime>> pickTime(QWidget *anchor, LedgraTimePickerRequest request) = 0;
    virtual QCoro::Task<std::optional<LedgraDateRange>> pickDateRange(QWidget *anchor,
                                                                      LedgraDateRangePickerRequest request) = 0;
};

} // namespace ledgra
