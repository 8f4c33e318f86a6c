#pragma once

#include "core/platform/ledgra_pickers.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace ledgra::test {

// Pickers answered by the test: each call is recorded with its request and
// gets the next scripted answer at once, or none (cancelled) when no answer
// is left.
//
//   FakePickers pickers;
//   pickers.dates.append(QDate(2026, 3, 14));
//   click(dateButton);
//   EXPECT_EQ(pickers.dateRequests.at(0).lastDate, QDate(2100, 1, 1));
class FakePickers final : public LedgraPickers {
public:
    QList<std::optional<QDate>> dates;
    QList<std::optional<QTime>> times;
    QList<std::optional<LedgraDateRange>> ranges;

    QList<LedgraDatePickerRequest> dateRequests;
    QList<LedgraTimePickerRequest> timeRequests;
    QList<LedgraDateRangePickerRequest> rangeRequests;
    QList<QPointer<QWidget>> anchors;

    QCoro::Task<std::optional<QDate>> pickDate(QWidget *anchor, LedgraDatePickerRequest request) override {
        anchors.append(anchor);
        dateRequests.append(request);
        co_return dates.isEmpty() ? std::nullopt : dates.takeFirst();
    }
    QCoro::Task<std::optional<QTime>> pickTime(QWidget *anchor, LedgraTimePickerRequest request) override {
        anchors.append(anchor);
        timeRequests.append(request);
        co_return times.isEmpty() ? std::nullopt : times.takeFirst();
    }
    QCoro::Task<std::optional<LedgraDateRange>> pickDateRange(QWidget *anchor,
                                                              LedgraDateRangePickerRequest request) override {
        anchors.append(anchor);
        rangeRequests.append(request);
        co_return ranges.isEmpty() ? std::nullopt : ranges.takeFirst();
    }
};

} // namespace ledgra::test
