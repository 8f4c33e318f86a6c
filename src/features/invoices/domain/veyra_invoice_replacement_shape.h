#pragma once

#include <QString>

namespace ledgra {

class InvoiceDraft;

// The identity of a draft opened from a historical bill: its customer fields,
// source answers and lines (text, quantity, article and SKU), without prices,
// discount, terms or author, which a replacement may change.
struct VeyraInvoiceReplacementShape {
    VeyraInvoiceReplacementShape() = delete;

    // The fingerprint of that identity (64 lower-case hexadecimal digits).
    static QString fromDraft(const InvoiceDraft &draft);
    // The draft still has the identity recorded in its replacement shape; a
    // draft that never had one does not.
    static bool isOriginal(const InvoiceDraft &draft);
};

} // namespace ledgra
