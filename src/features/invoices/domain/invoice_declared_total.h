#pragma once

namespace ledgra {

class InvoiceDraft;

// A form or historical draft of one catalogue line keeps the total it was
// declared at when its quantity or price changes: the price rises to cover
// the declared total and a discount takes off what exceeds it.
InvoiceDraft preserveDeclaredTotal(const InvoiceDraft &before, const InvoiceDraft &after);

// Whether the total is below the lines at their catalogue prices (their own
// price for free lines).
bool invoiceHasPriceReduction(const InvoiceDraft &draft);

} // namespace ledgra
