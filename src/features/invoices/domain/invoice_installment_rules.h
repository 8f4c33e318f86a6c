#pragma once

#include "core/domain/exact_integer.h"
#include "features/invoices/domain/invoice_payment_terms.h"

#include <QDateTime>

namespace ledgra {

class InvoiceDraft;

// Instalment arithmetic on exact integers: products and sums are taken in 128
// bits and only the results come back to 64 bits.
struct InvoiceInstallmentRules {
    // Allowed payment delay: 30 days for one payment, 21 more per payment.
    static qint64 maximumDays(qint64 count);
    // numerator / denominator rounded half to even; "Ratio invalide" unless
    // numerator >= 0 and denominator > 0.
    static qint64 roundRatio(Int128 numerator, Int128 denominator);
    // Days granted for the next payment, in proportion to what is paid.
    static qint64 advanceDays(qint64 count, qint64 paid, qint64 total);
    // The next instalment: an equal share of the whole, less what the advance
    // already covers.
    static qint64 nextAmount(qint64 count, qint64 paid, qint64 remaining);
};

// The terms normalised after an edit, at the given local time: dates filled,
// the due date kept within what the advance allows.
InvoicePaymentTerms resolveInvoiceTerms(const InvoiceDraft &draft, const QDateTime &now);

// Terms the user sets on a training draft in XAF: a next instalment within
// 10 000 of the whole remainder becomes the whole remainder.
InvoicePaymentTerms applyInvoiceDueAmountRule(const InvoiceDraft &draft, const InvoicePaymentTerms &terms);

} // namespace ledgra
