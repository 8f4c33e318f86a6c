/*
 * Computes payment delays, instalment amounts and the dates that follow from them. Resolving terms
 * fills missing dates, then holds the due date in a window starting on the payment day; the
 * window's length is the maximum delay scaled by the share already paid. A separate rule absorbs a
 * small leftover into the next instalment.
 */
#include "features/invoices/domain/invoice_installment_rules.h"

#include "core/domain/ledgra_errors.h"
#include "features/invoices/domain/invoice_declared_balance.h"
#include "features/invoices/domain/invoice_draft.h"

#include <algorithm>
#include <limits>

namespace ledgra {

namespace {

constexpr qint64 kLastInstalmentMargin = 10000;

[[noreturn]] void invalidDelay() {
    throw ArgumentException(QStringLiteral("Délai invalide"));
}

// Days to the default due date: the payment day itself when nothing is paid, then 7 for a single
// payment and 14 for several. The caller caps this by the allowed delay.
qint64 defaultGapDays(qint64 paid, qint64 count) {
    if (paid == 0) {
        return 0;
    }
    return count == 1 ? 7 : 14;
}

} // namespace

qint64 InvoiceInstallmentRules::maximumDays(qint64 count) {
    // The upper bound keeps 21 * count + 9 within the exact integer limit, so the result below
    // cannot overflow. One payment gives 30 days, three give 72.
    if (count < 1 || count > (kMaxExactInteger - 9) / 21) {
        invalidDelay();
    }
    return 21 * count + 9;
}

qint64 InvoiceInstallmentRules::roundRatio(Int128 numerator, Int128 denominator) {
    if (numerator < 0 || denominator <= 0) {
        throw ArgumentException(QStringLiteral("Ratio invalide"));
    }
    // Ties go to the even neighbour: 5 / 2 gives 2 and 7 / 2 gives 4. The range is checked before
    // the cast, which would otherwise drop high bits.
    const Int128 quotient = divideRoundHalfEven(numerator, denominator);
    if (quotient > std::numeric_limits<qint64>::max()) {
        throw ArgumentException(QStringLiteral("Ratio invalide"));
    }
    return qint64(quotient);
}

qint64 InvoiceInstallmentRules::advanceDays(qint64 count, qint64 paid, qint64 total) {
    if (paid < 0 || total < 0 || count < 1) {
        invalidDelay();
    }
    // A zero total would be refused as a denominator, so it gets the minimum delay directly.
    if (total == 0) {
        return 7;
    }
    // Capping paid at the total keeps the result within maximumDays. Three payments with 25,000
    // paid of 100,000 give 72 * 25,000 / 100,000 = 18 days; with 5,000 paid, 3.6 rounds to 4 and
    // is raised to 7.
    const Int128 covered = Int128(maximumDays(count)) * Int128(std::min(paid, total));
    return std::max<qint64>(7, roundRatio(covered, total));
}

qint64 InvoiceInstallmentRules::nextAmount(qint64 count, qint64 paid, qint64 remaining) {
    if (paid < 0 || remaining < 0 || count < 1) {
        throw ArgumentException(QStringLiteral("Montants ou tranches invalides"));
    }
    if (remaining == 0) {
        return 0;
    }
    if (count == 1 || (paid == 1 && count == 2)) {
        return remaining;
    }
    // With 3 payments, 10,000 paid and 80,000 left, the share is 30,000 and the next amount
    // 20,000. Once paid reaches the share, a full share is asked, capped at what remains.
    const qint64 share = roundRatio(Int128(paid) + Int128(remaining), count);
    const qint64 next = paid < share ? share - paid : share;
    return std::clamp<qint64>(next, 0, remaining);
}

InvoicePaymentTerms resolveInvoiceTerms(const InvoiceDraft &draft, const QDateTime &now) {
    const InvoicePaymentTerms &terms = draft.paymentTerms();
    // Shop orders carry their own dates.
    if (draft.hasSourcePrefix(QLatin1String("vantro:")) || draft.hasSourcePrefix(QLatin1String("shop_order:"))) {
        return terms.documentAt() ? terms : terms.copyWith({.documentAt = now});
    }
    const QDateTime paymentAt = terms.paymentAt().value_or(now);
    const QDateTime documentAt = terms.documentAt().value_or(now);
    // Amounts in error cannot drive a delay, so only the two dates are filled and the due date is
    // left alone.
    if (invoiceDeclaredAmountsError(draft)) {
        return terms.copyWith({.documentAt = documentAt, .paymentAt = paymentAt});
    }
    const qint64 count = draft.installmentCount();
    const qint64 paid = draft.installmentPaidMinor();
    const qint64 remaining = draft.installmentRemainingMinor();
    // Without an error, paid + remaining is the total and stays exact.
    const qint64 delay = InvoiceInstallmentRules::advanceDays(count, paid, paid + remaining);
    // Calendar days in the payment's own zone, so that a change of clock
    // never moves a due date off midnight.
    const QDate day = paymentAt.date();
    const QDateTime dayStart = startOfLocalDay(day, paymentAt);
    const QDateTime latest = startOfLocalDay(day.addDays(delay), paymentAt);
    QDateTime due = terms.dueAt().value_or(
        startOfLocalDay(day.addDays(std::min(delay, defaultGapDays(paid, count))), paymentAt));
    // The limits are starts of days, so a due date at 10:00 on the last allowed day is moved back
    // to the start of that day.
    if (due < dayStart) {
        due = dayStart;
    } else if (due > latest) {
        due = latest;
    }
    return terms.copyWith({.documentAt = documentAt, .dueAt = due, .paymentAt = paymentAt});
}

InvoicePaymentTerms applyInvoiceDueAmountRule(const InvoiceDraft &draft, const InvoicePaymentTerms &terms) {
    // The rule acts only when the due date differs from the draft's; other edits keep their next
    // amount.
    if (terms.noDeadline() || !terms.dueAt() || terms.dueAt() == draft.paymentTerms().dueAt() ||
        draft.templateType() != InvoiceTemplateType::training || draft.currencyCode() != QLatin1String("XAF")) {
        return terms;
    }
    const qint64 remaining = draft.installmentRemainingMinor();
    const qint64 next = terms.nextAmount(draft.installmentPaidMinor(), remaining, draft.installmentCount());
    // The bound is strict: with 50,000 remaining, 40,001 becomes 50,000 but 40,000 stays.
    if (next > 0 && next < remaining && next > remaining - kLastInstalmentMargin) {
        return terms.copyWith({.nextAmountMinor = remaining});
    }
    return terms;
}

} // namespace ledgra
