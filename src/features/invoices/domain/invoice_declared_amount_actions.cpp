/*
 * Turns an edit of the declared advance or remainder into a new draft, moving the installment
 * count, the payment terms and, where the price drops, the discount along with the amounts. The
 * three whole-draft actions first require advance plus remainder to equal the total. The two
 * setters check only the typed amount, so they still work while the amounts disagree;
 * invoiceDeclaredAmountsError is what reports a mismatch.
 */
#include "features/invoices/domain/invoice_declared_amount_actions.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "features/invoices/domain/invoice_draft.h"

#include <algorithm>

namespace ledgra {

namespace {

constexpr qint64 kMaxInstallments = 5;

// The declared advance and remainder, which must add up to the total.
qint64 checkedDeclaredTotal(const InvoiceDraft &draft) {
    const QString incompatible = QStringLiteral("Avance et reste incompatibles avec le prix total.");
    const qint64 paid = draft.installmentPaidMinor();
    const qint64 remaining = draft.installmentRemainingMinor();
    if (paid < 0 || remaining < 0) {
        throw StateException(incompatible);
    }
    const qint64 sum = exactSum({paid, remaining}, incompatible);
    if (sum != draft.totalMinor()) {
        throw StateException(incompatible);
    }
    return sum;
}

// Keeps typed amounts in the exact range, so that total - amount in setAdvance cannot overflow.
void checkAmount(qint64 amount) {
    if (amount < 0 || amount > kMaxExactInteger) {
        throw ArgumentException(QStringLiteral("Montant invalide"), QStringLiteral("amount"),
                                QString::number(amount));
    }
}

// Training gets an explicit 1 because installmentCount would otherwise fall back on the quantity:
// a settled line of quantity 4 would still read as 4 payments. Other templates keep their declared
// count, absent or not.
std::optional<qint64> countWhenSettled(const InvoiceDraft &draft) {
    return draft.templateType() == InvoiceTemplateType::training ? std::optional<qint64>(1)
                                                                  : draft.declaredInstallmentCount();
}

// The next amount goes to 0 along with the remainder, since a larger one left behind would fail
// invoiceDeclaredAmountsError.
InvoicePaymentTerms settledTerms(const InvoiceDraft &draft) {
    return draft.paymentTerms().copyWith({.clearDue = true, .nextAmountMinor = 0, .noDeadline = true});
}

// copyWith takes an absent value as "keep", so an absent count has to be passed on as the clear
// flag.
InvoiceDraft withCount(const InvoiceDraft &draft, const std::optional<qint64> &count) {
    return draft.copyWith({.declaredInstallmentCount = count, .clearDeclaredInstallmentCount = !count});
}

} // namespace

InvoiceDraft InvoiceDeclaredAmountActions::totalFill(const InvoiceDraft &draft) {
    const qint64 total = checkedDeclaredTotal(draft);
    return withCount(draft, countWhenSettled(draft))
        .copyWith({.declaredPaidMinor = total, .declaredRemainingMinor = 0, .paymentTerms = settledTerms(draft)});
}

InvoiceDraft InvoiceDeclaredAmountActions::cleanLeft(const InvoiceDraft &draft, const QString &reason) {
    // Called for its check alone; an inconsistent split fails here before the reason is looked at.
    checkedDeclaredTotal(draft);
    const QString trimmed = reason.trimmed();
    if (trimmed.size() < 3) {
        throw StateException(QStringLiteral("Modification du prix réservée au propriétaire."));
    }
    const qint64 advance = draft.installmentPaidMinor();
    return withCount(draft, countWhenSettled(draft))
        .copyWith({.declaredPaidMinor = advance,
                   .declaredRemainingMinor = 0,
                   .discountMinor = draft.subtotalMinor() - advance,
                   .paymentTerms = settledTerms(draft),
                   .priceAdjustmentReason = trimmed});
}

InvoiceDraft InvoiceDeclaredAmountActions::newInvoiceWithoutAdvance(const InvoiceDraft &draft,
                                                                   const QDateTime &now) {
    const qint64 total = checkedDeclaredTotal(draft);
    // A single line proposes its quantity, several lines propose 2. After the clamp, quantity 1
    // gives 2 payments, 4 gives 4 and 8 gives 5.
    const qint64 wanted = draft.lines().size() == 1 ? draft.lines().first().quantity() : 2;
    const qint64 count = std::clamp<qint64>(wanted, 2, kMaxInstallments);
    const InvoicePaymentTerms terms = draft.paymentTerms().copyWith(
        {.clearDue = true, .documentAt = now, .noDeadline = false, .paymentAt = now, .resetNext = true});
    return draft.copyWith({.declaredInstallmentCount = count,
                           .declaredPaidMinor = 0,
                           .declaredRemainingMinor = total,
                           .paymentTerms = terms});
}

InvoiceDraft InvoiceDeclaredAmountActions::setAdvance(const InvoiceDraft &draft, qint64 amount) {
    checkAmount(amount);
    const qint64 total = draft.totalMinor();
    // An advance above the total leaves remainder 0 but is stored as typed: 12 000 on a total of
    // 10 000 gives 12 000 and 0, which invoiceDeclaredAmountsError then refuses.
    const qint64 remaining = std::clamp<qint64>(total - amount, 0, total);
    std::optional<qint64> count = draft.declaredInstallmentCount();
    if (draft.templateType() == InvoiceTemplateType::training) {
        // An unsettled training draft from this source keeps at least 2 payments, so a count of 1
        // becomes 2; from other sources 1 stands.
        const qint64 fewest = draft.hasSourcePrefix(QLatin1String("tellura:")) ? 2 : 1;
        count = remaining == 0 ? 1 : std::clamp<qint64>(draft.installmentCount(), fewest, kMaxInstallments);
    }
    const InvoicePaymentTerms terms =
        remaining == 0 ? draft.paymentTerms().copyWith({.clearDue = true, .noDeadline = true, .resetNext = true})
                       : draft.paymentTerms().copyWith({.noDeadline = false, .resetNext = true});
    return withCount(draft, count).copyWith(
        {.declaredPaidMinor = amount, .declaredRemainingMinor = remaining, .paymentTerms = terms});
}

// The amount is not compared with the total, so the split may disagree until the other amount is
// edited too.
InvoiceDraft InvoiceDeclaredAmountActions::setRemaining(const InvoiceDraft &draft, qint64 amount) {
    checkAmount(amount);
    return draft.copyWith({.declaredPaidMinor = draft.installmentPaidMinor(),
                           .declaredRemainingMinor = amount,
                           .paymentTerms = draft.paymentTerms().copyWith({.resetNext = true})});
}

} // namespace ledgra
