/*
 * Wires preview, printing and PDF export of invoice drafts and keeps that wiring in step with the
 * invoice composition in use. A call goes from the operations through a small coroutine to the
 * shared draft actions, which were given the renderer, the output adapter and a function that
 * fetches the document context. Those coroutines hold the actions by shared pointer, so a running
 * task survives the replacement of its composition. The holder must be updated once before its
 * operations or its current composition are used, since its slot starts empty.
 */
#include "app/root/ledgra_document_composition.h"

#include "features/documents/application/background_document_renderer.h"
#include "features/documents/application/printing_output_failure.h"
#include "features/documents/infrastructure/printing/printing_bill_document_output_adapter.h"
#include "features/documents/infrastructure/renderer/pdf_document_renderer.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"
#include "features/invoices/data/supabase_veyra_invoice_creation_repository.h"

namespace ledgra {

namespace {

using Outcome = InvoiceDraftDocumentActionOutcome;

// The number proposal of the creation context, for drafts with a target.
QCoro::Task<InvoiceDraftDocumentContext> documentContext(std::shared_ptr<SupabaseInvoiceNumberingRepository> numbering,
                                                         std::shared_ptr<LocalInvoiceDraftDocumentContextProvider> local,
                                                         InvoiceDraft draft) {
    // Without a target or a numbering repository the local provider answers alone, with no
    // proposed number and no remote read.
    if (!draft.target() || !numbering) {
        co_return (*local)(draft, std::nullopt);
    }
    // Lives in the coroutine's frame, so it stays valid while the read below is suspended. It uses
    // the numbering repository's transport rather than one of its own.
    SupabaseVeyraInvoiceCreationRepository creation(numbering->transport());
    // Both conditions must hold. A training draft with reference "tellura:42" takes the first
    // branch and passes its reference on; a training draft with "other:42" or no reference, or
    // another template with "tellura:42", takes the generic read. The presence test has to come
    // before startsWith.
    const bool historical = draft.templateType() == InvoiceTemplateType::training &&
                            draft.sourceReference() && draft.sourceReference()->startsWith(QLatin1String("tellura:"));
    // Exactly one branch fills this. A read that fails throws out of the co_await, so the
    // dereference at the end is reached only with a value.
    std::optional<InvoiceCreationContext> context;
    if (historical) {
        QCoro::Task<InvoiceCreationContext> reading = creation.read(*draft.target(), draft.sourceReference());
        context.emplace(co_await std::move(reading));
    } else {
        QCoro::Task<InvoiceCreationContext> reading = creation.readGeneric(*draft.target());
        context.emplace(co_await std::move(reading));
    }
    co_return (*local)(draft, context->proposedNumber());
}

// Turns a user's cancellation into an empty result. When the awaited action throws, the assignment
// to outcome never happens, so swallowing the cancelled kind leaves nullopt to return. Other kinds
// are rethrown, and exceptions of other types aren't caught here at all.
QCoro::Task<std::optional<Outcome>> withoutCancellation(QCoro::Task<Outcome> action) {
    std::optional<Outcome> outcome;
    try {
        outcome = co_await std::move(action);
    } catch (const PrintingOutputFailure &failure) {
        if (failure.kind() != PrintingOutputFailureKind::cancelled) {
            throw;
        }
    }
    co_return outcome;
}

// A free coroutine that takes the actions by value: the shared pointer sits in the coroutine frame
// and keeps them alive until the task ends. A member coroutine would hold only a bare this pointer
// across the suspension.
QCoro::Task<QByteArray> previewWith(std::shared_ptr<InvoiceDraftDocumentActions> actions, InvoiceDraft draft,
                                    std::optional<QString> proposedNumber) {
    QCoro::Task<QByteArray> previewing = actions->previewPdf(std::move(draft), std::move(proposedNumber));
    co_return co_await std::move(previewing);
}

QCoro::Task<std::optional<Outcome>> printWith(std::shared_ptr<InvoiceDraftDocumentActions> actions,
                                              InvoiceDraft draft) {
    QCoro::Task<std::optional<Outcome>> printing = withoutCancellation(actions->printDraft(std::move(draft)));
    co_return co_await std::move(printing);
}

QCoro::Task<std::optional<Outcome>> exportWith(std::shared_ptr<InvoiceDraftDocumentActions> actions,
                                               InvoiceDraft draft) {
    QCoro::Task<std::optional<Outcome>> exporting = withoutCancellation(actions->exportPdf(std::move(draft)));
    co_return co_await std::move(exporting);
}

} // namespace

// The assertion acts only in builds with Qt assertions on, so callers must supply both dialogs
// themselves. The other platform entries may be empty and are replaced by defaults here.
LedgraDocumentOutput ledgraDocumentOutput(const LedgraDocumentComposition::Platform &platform) {
    Q_ASSERT(platform.printDialog && platform.saveDialog);
    LedgraClock &clock = platform.clock ? *platform.clock : systemClock();
    std::shared_ptr<SecureRandomSource> random =
        platform.random ? platform.random : std::make_shared<SystemSecureRandom>();
    std::shared_ptr<PdfFontLoader> fonts = platform.fonts ? platform.fonts : std::make_shared<AssetPdfFontLoader>();

    auto saveDialog = std::make_shared<FileSelectorPdfSaveDialog>(
        pdfSaveLocationPicker(platform.saveDialog), platform.writeFile ? platform.writeFile : PdfFileWriter(writePdfFile));
    auto gateway = std::make_shared<PrintingPluginGateway>(
        saveDialog, [] { return PrintingRuntimePlatform::windows; },
        std::make_shared<QtPdfPrintingService>(platform.printDialog));
    LedgraDocumentOutput output;
    output.gateway = gateway;
    // The callback shares ownership of the random source, so print job ids can be drawn for as
    // long as the adapter keeps the callback.
    output.adapter = std::make_shared<PrintingBillDocumentOutputAdapter>(
        gateway, PrintingPageFormatMapper(), clock, [random] { return newLocalPrintJobId(*random); });
    // A renderer supplied by the platform is used as it is, without the background wrapper. The
    // font loader matters only for the default renderer, whose lambda shares ownership of the PDF
    // renderer.
    output.renderer = platform.renderer;
    if (!output.renderer) {
        auto pdf = std::make_shared<PdfDocumentRenderer>(fonts);
        output.renderer = std::make_shared<BackgroundBillDocumentRenderer>(
            [pdf](const BillDocumentRenderRequest &request) { return pdf->render(request); });
    }
    return output;
}

std::unique_ptr<LedgraDocumentComposition> LedgraDocumentComposition::local(
    InvoiceCatalogLoader catalogLoader, std::shared_ptr<SupabaseInvoiceNumberingRepository> numbering,
    Platform platform) {
    LedgraClock &clock = platform.clock ? *platform.clock : systemClock();
    // If the platform has no random source, this one and the one made in ledgraDocumentOutput are
    // separate objects. The holder fills the entry beforehand, so its compositions share one.
    std::shared_ptr<SecureRandomSource> random =
        platform.random ? platform.random : std::make_shared<SystemSecureRandom>();
    const LedgraDocumentOutput output = ledgraDocumentOutput(platform);
    auto localContext = std::make_shared<LocalInvoiceDraftDocumentContextProvider>(clock, random);

    InvoiceDraftDocumentActions::Parts parts;
    parts.renderer = output.renderer;
    parts.printPort = output.adapter;
    parts.exportPort = output.adapter;
    parts.skuValidation = InvoiceDraftSkuValidation(std::move(catalogLoader));
    parts.localContext = localContext;
    // Captures shared pointers and passes copies on, so each context read owns what it needs even
    // if the composition goes away meanwhile.
    parts.documentContext = [numbering, localContext](InvoiceDraft draft) {
        return documentContext(numbering, localContext, std::move(draft));
    };
    return std::make_unique<LedgraDocumentComposition>(std::make_shared<InvoiceDraftDocumentActions>(std::move(parts)));
}

LedgraDocumentComposition::LedgraDocumentComposition(std::shared_ptr<InvoiceDraftDocumentActions> actions)
    : m_actions(std::move(actions)) {}

// Not a coroutine itself: it copies m_actions into the free coroutine and returns that task, so
// this object may be destroyed before the task completes. Printing and export work the same way.
QCoro::Task<QByteArray> LedgraDocumentComposition::previewPdf(InvoiceDraft draft,
                                                              std::optional<QString> proposedNumber) {
    return previewWith(m_actions, std::move(draft), std::move(proposedNumber));
}

QCoro::Task<std::optional<Outcome>> LedgraDocumentComposition::printDraft(InvoiceDraft draft) {
    return printWith(m_actions, std::move(draft));
}

QCoro::Task<std::optional<Outcome>> LedgraDocumentComposition::exportPdf(InvoiceDraft draft) {
    return exportWith(m_actions, std::move(draft));
}

void LedgraDocumentComposition::invalidatePreview() {
    m_actions->invalidatePreview();
}

// Binds to the actions held now. These operations stay with this composition even after a holder
// has moved to another one; the holder's own operations follow the change.
LedgraDraftDocumentOperations LedgraDocumentComposition::operations() const {
    const std::shared_ptr<InvoiceDraftDocumentActions> actions = m_actions;
    LedgraDraftDocumentOperations operations;
    operations.previewPdf = [actions](InvoiceDraft draft, std::optional<QString> proposedNumber) {
        return previewWith(actions, std::move(draft), std::move(proposedNumber));
    };
    operations.printDraft = [actions](InvoiceDraft draft) { return printWith(actions, std::move(draft)); };
    operations.exportPdf = [actions](InvoiceDraft draft) { return exportWith(actions, std::move(draft)); };
    operations.invalidatePreview = [actions] { actions->invalidatePreview(); };
    return operations;
}

// The outer pointer is the slot shared with the operations handed out; the inner one is null until
// the first update. Fonts and random source are settled here, so that every composition built
// later reuses the same ones.
LedgraDocumentCompositionHolder::LedgraDocumentCompositionHolder(LedgraDocumentComposition::Platform platform)
    : m_platform(std::move(platform)), m_current(std::make_shared<std::shared_ptr<LedgraDocumentComposition>>()) {
    if (!m_platform.fonts) {
        m_platform.fonts = std::make_shared<AssetPdfFontLoader>();
    }
    if (!m_platform.random) {
        m_platform.random = std::make_shared<SystemSecureRandom>();
    }
}

void LedgraDocumentCompositionHolder::update(const std::optional<InvoiceIssueComposition> &invoices) {
    // The numbering repository is the composition object's own.
    const void *identity = invoices ? static_cast<const void *>(invoices->numbering.get()) : nullptr;
    // m_built separates "nothing built yet" from "built without invoices", as both have a null
    // identity. A first update with no invoices therefore builds, and a second one returns here.
    // The identity is only compared, never dereferenced.
    if (m_built && identity == m_builtFor) {
        return;
    }
    if (*m_current) {
        (*m_current)->invalidatePreview();
    }
    *m_current = LedgraDocumentComposition::local(invoices ? invoices->loadCatalog : InvoiceCatalogLoader(),
                                                  invoices ? invoices->numbering : nullptr, m_platform);
    m_built = true;
    m_builtFor = identity;
}

// Captures the slot instead of the composition and looks inside it at each call, so operations
// handed out once reach the composition of the latest update. They also keep the slot alive beyond
// the holder.
LedgraDraftDocumentOperations LedgraDocumentCompositionHolder::operations() const {
    const auto slot = m_current;
    LedgraDraftDocumentOperations operations;
    operations.previewPdf = [slot](InvoiceDraft draft, std::optional<QString> proposedNumber) {
        return (*slot)->previewPdf(std::move(draft), std::move(proposedNumber));
    };
    operations.printDraft = [slot](InvoiceDraft draft) { return (*slot)->printDraft(std::move(draft)); };
    operations.exportPdf = [slot](InvoiceDraft draft) { return (*slot)->exportPdf(std::move(draft)); };
    operations.invalidatePreview = [slot] { (*slot)->invalidatePreview(); };
    return operations;
}

} // namespace ledgra
