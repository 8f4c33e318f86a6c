/*
 * Checks the split of an invoice between advance and remainder, counts the payments left and
 * carries the advance over a price change. The amounts come from the installment getters of
 * InvoiceDraft, so a draft outside declared mode counts as advance 0 with the whole total
 * remaining.
 */
#include "features/invoices/domain/invoice_declared_balance.h"

#include "core/domain/exact_integer.h"
#include "core/domain/ledgra_errors.h"
#include "features/invoices/domain/invoice_draft.h"

#include <algorithm>

namespace ledgra {

std::optional<QString> invoiceDeclaredAmountsError(const InvoiceDraft &draft) {
    const qint64 paid = draft.installmentPaidMinor();
    const qint64 remaining = draft.installmentRemainingMinor();
    // Without a message the sum comes back empty when out of range, so it ends in the same error
    // text as a wrong sum.
    const std::optional<qint64> sum = exactSum({paid, remaining});
    if (paid < 0 || remaining < 0 || !sum || *sum != draft.totalMinor()) {
        return QStringLiteral("L’avance + le reste doivent être égaux au total de la facture.");
    }
    const auto &next = draft.paymentTerms().nextAmountMinor();
    if (next && (*next < 0 || *next > remaining)) {
        return QStringLiteral("La prochaine tranche doit être comprise entre 0 et le reste total.");
    }
    return std::nullopt;
}

qint64 invoiceRemainingPaymentCount(const InvoiceDraft &draft) {
    const qint64 total = draft.totalMinor();
    const qint64 remaining = draft.installmentRemainingMinor();
    if (total < 1 || remaining < 1) {
        return 0;
    }
    const qint64 count = draft.installmentCount();
    // The product may exceed 64 bits. Adding total - 1 rounds up: 5 000 left of 12 000 in 3
    // payments gives 26 999 / 12 000 = 2.
    const Int128 ceiling = (Int128(remaining) * Int128(count) + total - 1) / total;
    return std::max<qint64>(1, qint64(std::min<Int128>(ceiling, count)));
}

InvoiceDraft preserveDeclaredAdvance(const InvoiceDraft &before, const InvoiceDraft &after) {
    if (!before.isDeclaredMode()) {
        return after;
    }
    const qint64 advance = before.installmentPaidMinor();
    const qint64 total = after.totalMinor();
    if (total < advance) {
        throw StateException(
            QStringLiteral("Un prix inférieur à l’avance exige une correction de paiement séparée."));
    }
    // An advance of 4 000 and a new total of 9 000 leave 5 000; count and payment terms stay as
    // they are in the new draft.
    return after.copyWith({.declaredPaidMinor = advance, .declaredRemainingMinor = total - advance});
}

} // namespace ledgra
