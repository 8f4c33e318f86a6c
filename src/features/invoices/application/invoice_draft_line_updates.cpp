/*
 * Edits one line by rebuilding the whole line list: replacedInvoiceLines walks the draft and
 * updateInvoiceDraftLine gives it the change to make. Bounds are checked inside that change,
 * against the draft as it was, so a refused edit throws before any new draft exists.
 */
#include "features/invoices/application/invoice_draft_line_updates.h"

#include "core/domain/ledgra_errors.h"
#include "features/invoices/application/invoice_line_draft_values.h"
#include "features/invoices/domain/invoice_declared_balance.h"
#include "features/invoices/domain/invoice_declared_total.h"
#include "features/invoices/domain/invoice_draft.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

QList<InvoiceLineDraft> replacedInvoiceLines(const InvoiceDraft &draft, qint64 lineId,
                                             const std::function<InvoiceLineDraft(const InvoiceLineDraft &)> &change) {
    QList<InvoiceLineDraft> lines;
    lines.reserve(draft.lines().size());
    for (const auto &line : draft.lines()) {
        lines.append(line.id() == lineId ? change(line) : line);
    }
    return lines;
}

InvoiceDraft updateInvoiceDraftLine(const InvoiceDraft &draft, qint64 lineId, const InvoiceLineEdit &edit) {
    const auto lines = replacedInvoiceLines(draft, lineId, [&](const InvoiceLineDraft &line) {
        const qint64 quantity = InvoiceLineDraftValues::quantity(edit.quantity.value_or(line.quantity()));
        const qint64 price = InvoiceLineDraftValues::unitPrice(edit.unitPriceMinor.value_or(line.unitPriceMinor()));
        // quantity is at least 1 here.
        if (InvoiceLineDraftValues::remainingFor(draft, lineId) / quantity < price) {
            throw ArgumentException(u"Montant de ligne hors précision exacte"_s, u"unitPriceMinor"_s,
                                    QString::number(price));
        }
        return line.copyWith({.description = edit.description, .quantity = quantity, .unitPriceMinor = price});
    });
    const InvoiceDraft changed = draft.copyWith({.lines = lines});
    // A new description alone moves no amount, so nothing declared has to be restored.
    if (!edit.quantity && !edit.unitPriceMinor) {
        return changed;
    }
    return preserveDeclaredAdvance(draft, preserveDeclaredTotal(draft, changed));
}

} // namespace ledgra
