/*
 * Turns a draft with gaps into one the draft factory can render: blank texts get visible
 * placeholders, and the result goes on to that factory. The gaps are filled on a copy, so the
 * draft being edited keeps them.
 */
#include "features/invoices/application/invoice_preview_document_factory.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

InvoiceDraft InvoicePreviewDocumentFactory::completed(const InvoiceDraft &draft) {
    const QString missingProduct = u"Produit à renseigner"_s;
    QList<InvoiceLineDraft> lines;
    // A draft without lines gets one placeholder line of quantity 1 at price 0; the id 1 cannot
    // clash, as it is the only line.
    if (draft.lines().isEmpty()) {
        lines.append(InvoiceLineDraft({.id = 1, .description = missingProduct, .quantity = 1, .unitPriceMinor = 0}));
    } else {
        lines.reserve(draft.lines().size());
        for (const InvoiceLineDraft &line : draft.lines()) {
            lines.append(line.description().trimmed().isEmpty() ? line.copyWith({.description = missingProduct})
                                                                : line);
        }
    }
    InvoiceDraftChanges changes;
    changes.lines = std::move(lines);
    // A name of spaces only counts as blank too.
    if (draft.customerName().trimmed().isEmpty()) {
        changes.customerName = u"Client à renseigner"_s;
    }
    return draft.copyWith(changes);
}

InvoiceDraftDocumentBundle InvoicePreviewDocumentFactory::create(const InvoiceDraft &draft,
                                                                 const InvoiceDraftDocumentContext &context) const {
    return m_factory.create(context, completed(draft));
}

} // namespace ledgra
