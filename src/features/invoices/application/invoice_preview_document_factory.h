#pragma once

#include "features/invoices/application/invoice_draft_document_factory.h"

namespace ledgra {

// Fills the gaps of a draft still being composed ("Client à renseigner",
// "Produit à renseigner") and hands it to the draft factory, so that every
// other check still applies.
class InvoicePreviewDocumentFactory {
public:
    explicit InvoicePreviewDocumentFactory(InvoiceDraftDocumentFactory factory = {}) : m_factory(factory) {}

    InvoiceDraftDocumentBundle create(const InvoiceDraft &draft, const InvoiceDraftDocumentContext &context) const;

    // The draft as the preview shows it.
    static InvoiceDraft completed(const InvoiceDraft &draft);

private:
    InvoiceDraftDocumentFactory m_factory;
};

} // namespace ledgra
