#pragma once

#include <QStringList>

namespace ledgra {

class InvoiceDraft;

// The customer address printed for a shop draft: the billing address's line1
// and city of the source answers' shop customer, trimmed, blanks and
// non-texts skipped; empty for any other draft. FormatException "Adresse Shop
// trop longue pour le document." for a line over 180 characters.
QStringList shopInvoiceAddressLines(const InvoiceDraft &draft);

} // namespace ledgra
