#pragma once

#include "features/invoices/application/invoice_draft_document_models.h"
#include "features/invoices/domain/invoice_draft.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>

#include <functional>
#include <optional>

namespace ledgra {

// What the shell hands the invoices page for unissued drafts. A print or
// save the user cancelled completes with nothing; every other failure is raised.
struct LedgraDraftDocumentOperations {
    std::function<QCoro::Task<QByteArray>(InvoiceDraft draft, std::optional<QString> proposedNumber)> previewPdf;
    std::function<QCoro::Task<std::optional<InvoiceDraftDocumentActionOutcome>>(InvoiceDraft draft)> printDraft;
    std::function<QCoro::Task<std::optional<InvoiceDraftDocumentActionOutcome>>(InvoiceDraft draft)> exportPdf;
    std::function<void()> invalidatePreview;

    bool isAvailable() const { return previewPdf && printDraft && exportPdf && invalidatePreview; }
};

} // namespace ledgra
