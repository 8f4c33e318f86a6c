#pragma once

#include "features/invoices/domain/invoice_line_draft.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace ledgra {

class InvoiceDraft;

// The draft's lines with each line of `lineId` replaced by `change` of it.
QList<InvoiceLineDraft> replacedInvoiceLines(const InvoiceDraft &draft, qint64 lineId,
                                             const std::function<InvoiceLineDraft(const InvoiceLineDraft &)> &change);

// What an edit of a line gives; an omitted value keeps the line's own.
struct InvoiceLineEdit {
    std::optional<QString> description{};
    std::optional<qint64> quantity{};
    std::optional<qint64> unitPriceMinor{};
};

// The line with `lineId` edited within its bounds, its catalogue binding kept.
// A change of quantity or price keeps the declared total of a sourced
// single-line draft and the declared advance. ArgumentException "Montant de
// ligne hors précision exacte" when the line would pass 2^53 − 1 with the
// other lines.
InvoiceDraft updateInvoiceDraftLine(const InvoiceDraft &draft, qint64 lineId, const InvoiceLineEdit &edit);

} // namespace ledgra
