#pragma once

#include <QString>

#include <optional>

namespace ledgra {

class InvoiceDraft;

// Why the declared advance and remainder cannot be issued, or none.
std::optional<QString> invoiceDeclaredAmountsError(const InvoiceDraft &draft);

// How many payments the remainder still takes: ceil(remaining × count / total)
// within [1, count]; 0 when nothing remains.
qint64 invoiceRemainingPaymentCount(const InvoiceDraft &draft);

// Keeps the advance of a declared draft across a price change and gives the
// remainder the rest of the new total. StateException when the new total is
// below the advance.
InvoiceDraft preserveDeclaredAdvance(const InvoiceDraft &before, const InvoiceDraft &after);

} // namespace ledgra
