#pragma once

#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "app/root/ledgra_draft_document_operations.h"
#include "core/platform/ledgra_document_dialogs.h"
#include "features/documents/application/document_rendering_ports.h"
#include "features/documents/infrastructure/printing/file_selector_pdf_save_dialog.h"
#include "features/documents/infrastructure/renderer/pdf_font_loader.h"
#include "features/invoices/application/invoice_draft_document_actions.h"
#include "features/invoices/application/invoice_issue_composition.h"
#include "features/invoices/domain/connected_import_catalog_item.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

class PrintingBillDocumentOutputAdapter;
class PrintingGateway;
class SupabaseInvoiceNumberingRepository;

// The one place where the shell wires the preview, printing and PDF export of
// unissued drafts: the renderer, the print and save output, the draft
// factory, the local identity, the product-code check over the catalogue
// loader and the number proposal of the creation context.
class LedgraDocumentComposition {
public:
    // The native services and shared pieces; the dialogs are required.
    struct Platform {
        std::shared_ptr<LedgraPrintDialog> printDialog;
        std::shared_ptr<LedgraSaveFileDialog> saveDialog;
        PdfFileWriter writeFile;                        // default: through a QSaveFile
        std::shared_ptr<PdfFontLoader> fonts;           // the program's one font loader
        LedgraClock *clock = nullptr;                   // default: the system clock
        std::shared_ptr<SecureRandomSource> random;     // default: the system's
        std::shared_ptr<BillDocumentRenderer> renderer; // default: the PDF renderer on a worker thread
    };

    // Without catalogue loader the product codes are checked locally; without
    // numbering repository no number is proposed and nothing is read remotely.
    static std::unique_ptr<LedgraDocumentComposition> local(InvoiceCatalogLoader catalogLoader,
                                                            std::shared_ptr<SupabaseInvoiceNumberingRepository> numbering,
                                                            Platform platform);

    explicit LedgraDocumentComposition(std::shared_ptr<InvoiceDraftDocumentActions> actions);

    QCoro::Task<QByteArray> previewPdf(InvoiceDraft draft, std::optional<QString> proposedNumber = std::nullopt);
    QCoro::Task<std::optional<InvoiceDraftDocumentActionOutcome>> printDraft(InvoiceDraft draft);
    QCoro::Task<std::optional<InvoiceDraftDocumentActionOutcome>> exportPdf(InvoiceDraft draft);
    void invalidatePreview();

    // The four operations, bound to this composition's actions.
    LedgraDraftDocumentOperations operations() const;

private:
    std::shared_ptr<InvoiceDraftDocumentActions> m_actions;
};

// The renderer (the platform's, else the PDF renderer on a worker thread) and
// the printing output adapter, which is both the print and the export port.
struct LedgraDocumentOutput {
    std::shared_ptr<BillDocumentRenderer> renderer;
    std::shared_ptr<PrintingBillDocumentOutputAdapter> adapter;
    // The gateway under the adapter, for screens that print without it.
    std::shared_ptr<PrintingGateway> gateway;
};
LedgraDocumentOutput ledgraDocumentOutput(const LedgraDocumentComposition::Platform &platform);

// Keeps the document composition of the signed-in invoice composition: a
// composition object other than the one it was built for gets a new one, and
// the old one drops its preview. The operations always reach the current one.
class LedgraDocumentCompositionHolder {
public:
    explicit LedgraDocumentCompositionHolder(LedgraDocumentComposition::Platform platform);

    void update(const std::optional<InvoiceIssueComposition> &invoices);
    LedgraDocumentComposition &current() const { return **m_current; }
    LedgraDraftDocumentOperations operations() const;

private:
    LedgraDocumentComposition::Platform m_platform;
    std::shared_ptr<std::shared_ptr<LedgraDocumentComposition>> m_current;
    bool m_built = false;
    const void *m_builtFor = nullptr;
};

} // namespace ledgra
