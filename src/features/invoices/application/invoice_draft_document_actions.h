#pragma once

#include "features/documents/application/document_file_name_policy.h"
#include "features/documents/application/document_output_ports.h"
#include "features/documents/application/document_rendering_ports.h"
#include "features/invoices/application/invoice_draft_document_factory.h"
#include "features/invoices/application/invoice_draft_document_models.h"
#include "features/invoices/application/invoice_draft_sku_validation.h"
#include "features/invoices/application/local_invoice_draft_document_context.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

// The identity of a draft's final document (with its proposed number), asked
// for each print or export.
using InvoiceDraftDocumentContextSource = std::function<QCoro::Task<InvoiceDraftDocumentContext>(InvoiceDraft draft)>;

// Preview, print and export of an unissued draft, with one remembered render:
// the same draft (by value, its target's fields included) with the same line
// ids and product codes, the same preview flag and, for a preview given one,
// the same proposed number is rendered once; a second call while the first
// renders awaits the same render. Used from the event loop's thread only.
class InvoiceDraftDocumentActions {
public:
    struct Parts {
        std::shared_ptr<BillDocumentRenderer> renderer;
        std::shared_ptr<BillDocumentPrintPort> printPort;
        std::shared_ptr<BillDocumentLocalPdfExportPort> exportPort;
        InvoiceDraftDocumentFactory factory;
        BillDocumentFileNamePolicy fileNames;
        InvoiceDraftSkuValidation skuValidation;
        std::shared_ptr<LocalInvoiceDraftDocumentContextProvider> localContext;
        InvoiceDraftDocumentContextSource documentContext;
    };

    static constexpr const char *kPrintProfileId = "local-draft-dialog";

    explicit InvoiceDraftDocumentActions(Parts parts);
    ~InvoiceDraftDocumentActions();
    InvoiceDraftDocumentActions(const InvoiceDraftDocumentActions &) = delete;
    InvoiceDraftDocumentActions &operator=(const InvoiceDraftDocumentActions &) = delete;

    // The preview's PDF bytes: local product-code check, local identity, the
    // gaps of an unfinished draft filled.
    QCoro::Task<QByteArray> previewPdf(InvoiceDraft draft, std::optional<QString> proposedNumber = std::nullopt);
    // Both check the product codes against the catalogue and refuse an
    // incomplete draft before anything is printed or saved. Output failures
    // (a cancelled dialog included) are PrintingOutputFailures, passed on.
    QCoro::Task<InvoiceDraftDocumentActionOutcome> printDraft(InvoiceDraft draft);
    QCoro::Task<InvoiceDraftDocumentActionOutcome> exportPdf(InvoiceDraft draft);
    // Forgets the remembered render.
    void invalidatePreview();

    // The JSON text of the [line id, SKU or null] pairs, in line order.
    static QString lineKey(const InvoiceDraft &draft);
    // Equal drafts whose targets also agree on every field.
    static bool sameDraft(const InvoiceDraft &a, const InvoiceDraft &b);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace ledgra
