#pragma once

#include "core/json/canonical_json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace ledgra {

struct InvoicePaymentTermsFields {
    std::optional<QDateTime> paymentAt{};
    std::optional<QDateTime> documentAt{};
    std::optional<QDateTime> dueAt{};
    std::optional<qint64> nextAmountMinor{};
    bool noDeadline = false;
    QString displayCurrency = QStringLiteral("XAF");
    qint64 xafPerUsd = 567;
};

struct InvoicePaymentTermsChanges {
    bool clearDue = false;
    std::optional<QString> displayCurrency{};
    std::optional<QDateTime> documentAt{};
    std::optional<QDateTime> dueAt{};
    std::optional<qint64> nextAmountMinor{};
    std::optional<bool> noDeadline{};
    std::optional<QDateTime> paymentAt{};
    bool resetNext = false;
    std::optional<qint64> xafPerUsd{};
};

// The dates and money choices of a draft. Dates are local date-times: they
// keep the zone they were taken in, which the operating terms report as the
// seller's offset.
class InvoicePaymentTerms {
public:
    InvoicePaymentTerms() = default;
    explicit InvoicePaymentTerms(InvoicePaymentTermsFields fields);

    const std::optional<QDateTime> &paymentAt() const noexcept { return m.paymentAt; }
    const std::optional<QDateTime> &documentAt() const noexcept { return m.documentAt; }
    const std::optional<QDateTime> &dueAt() const noexcept { return m.dueAt; }
    const std::optional<qint64> &nextAmountMinor() const noexcept { return m.nextAmountMinor; }
    bool noDeadline() const noexcept { return m.noDeadline; }
    const QString &displayCurrency() const noexcept { return m.displayCurrency; }
    qint64 xafPerUsd() const noexcept { return m.xafPerUsd; }
    const InvoicePaymentTermsFields &fields() const noexcept { return m; }

    // A true clearDue / resetNext wins over a value given in the same call.
    InvoicePaymentTerms copyWith(const InvoicePaymentTermsChanges &changes) const;

    // The end of the due day (23:59:59.999 local); none without a deadline.
    std::optional<QDateTime> collectionDueAt() const;

    // The next instalment: the explicit amount clamped to [0, remaining], else
    // the instalment rule's share.
    qint64 nextAmount(qint64 paidMinor, qint64 remainingMinor, qint64 installmentCount) const;

    // The operating-terms object, version 1.
    Json toJson() const;

    // Dates compare as instants in the same offset, so that equal terms
    // always give the same operating terms.
    friend bool operator==(const InvoicePaymentTerms &a, const InvoicePaymentTerms &b);

private:
    InvoicePaymentTermsFields m;
};

// The same wall-clock day handling for every local date-time of a draft.
QDateTime startOfLocalDay(const QDate &date, const QDateTime &zoneOf);
QDateTime atLocalTime(const QDate &date, const QTime &time, const QDateTime &zoneOf);

} // namespace ledgra
