#pragma once

#include <QDateTime>
#include <QString>

namespace ledgra {

class InvoiceDraft;

// Edits of the declared advance and remainder. Each returns a new draft and
// leaves the given one as it was when it fails.
struct InvoiceDeclaredAmountActions {
    // The whole total declared as paid, no deadline.
    static InvoiceDraft totalFill(const InvoiceDraft &draft);
    // The price lowered to the advance, with the owner's reason (3 characters
    // or more once trimmed).
    static InvoiceDraft cleanLeft(const InvoiceDraft &draft, const QString &reason);
    // Nothing paid yet: the total falls due in 2 to 5 payments from now.
    static InvoiceDraft newInvoiceWithoutAdvance(const InvoiceDraft &draft, const QDateTime &now);

    // The advance the user typed; the remainder becomes what is left of the total.
    static InvoiceDraft setAdvance(const InvoiceDraft &draft, qint64 amount);
    // The remainder the user typed; the advance stays.
    static InvoiceDraft setRemaining(const InvoiceDraft &draft, qint64 amount);
};

} // namespace ledgra
