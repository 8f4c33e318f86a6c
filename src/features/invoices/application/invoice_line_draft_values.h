#pragma once

#include <QtGlobal>

namespace ledgra {

class InvoiceDraft;

// The bounds of a line: what its quantity and price may be, and how much room
// the other lines leave it before the draft loses exact precision.
struct InvoiceLineDraftValues {
    static constexpr qint64 kMaxQuantity = 999999;
    static constexpr qint64 kMaxUnitPrice = 999999999999;

    // The largest line id + 1; 2 for a draft without lines.
    static qint64 nextId(const InvoiceDraft &draft);
    // 2^53 − 1 less the totals of every other line.
    static qint64 remainingFor(const InvoiceDraft &draft, qint64 lineId);
    // The quantity the line's price still allows. StateException for an
    // unknown line.
    static qint64 maximumQuantity(const InvoiceDraft &draft, qint64 lineId);
    // The unit price the line's quantity still allows. StateException for an
    // unknown line, ArgumentException naming "quantity" below 1.
    static qint64 maximumUnitPrice(const InvoiceDraft &draft, qint64 lineId);
    // Below 1 gives 1; above 999999 is an ArgumentException naming "quantity".
    static qint64 quantity(qint64 value);
    // Below 0 gives 0; above 999999999999 is an ArgumentException naming
    // "unitPriceMinor".
    static qint64 unitPrice(qint64 value);
};

} // namespace ledgra
