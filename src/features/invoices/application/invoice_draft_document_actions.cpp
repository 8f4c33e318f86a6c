/*
 * Turns an unissued draft into a PDF and hands it to the caller, a print port or an export port.
 * The three entry points go through prepare(), which checks the product codes, then either joins
 * the remembered render or starts renderDraft(), which gets an identity, builds the snapshot and
 * template and renders them. One State, held by shared_ptr, keeps that render with what it was
 * made for. Its generation number tells a coroutine resuming after a wait whether the remembered
 * render is still its own.
 */
#include "features/invoices/application/invoice_draft_document_actions.h"

#include "core/async/shared_result.h"
#include "features/documents/application/printing_output_failure.h"
#include "features/invoices/application/invoice_preview_document_factory.h"

#include <exception>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// A context number that starts with this carries a proposed number behind it:
// "BROUILLON-PROPOSE-42" proposes "42".
const QLatin1String kProposedPrefix("BROUILLON-PROPOSE-");

struct PreparedDraftDocument {
    RenderedPdfDocument document;
    SafePdfFileName fileName;
    InvoiceDraftDocumentContext context;
};

// Two missing targets are the same; one missing is a difference. Store name and currency end up in
// the document, so a store renamed under the same key must give a new render.
bool sameTarget(const std::optional<InvoiceDraftTarget> &a, const std::optional<InvoiceDraftTarget> &b) {
    if (!a || !b) {
        return !a && !b;
    }
    return a->key() == b->key() && a->workspaceName() == b->workspaceName() &&
           a->businessProfileName() == b->businessProfileName() && a->storeName() == b->storeName() &&
           a->currencyCode() == b->currencyCode() && a->legalName() == b->legalName();
}

} // namespace

struct InvoiceDraftDocumentActions::State {
    Parts parts;
    // The remembered render and what it was made for.
    std::optional<InvoiceDraft> draft;
    // Taken from the draft after the product-code check, while `draft` is the one the caller
    // passed: a code changed by the check also gives a new render.
    QString lineKey;
    // The number the caller gave, or the one renderDraft() read from the context.
    std::optional<QString> proposedNumber;
    bool preview = false;
    std::optional<SharedResult<PreparedDraftDocument>> render;
    // Only grows, also across forget(), so the number handed to one render does not match a later
    // one.
    quint64 generation = 0;

    void forget() {
        draft.reset();
        lineKey.clear();
        proposedNumber.reset();
        preview = false;
        render.reset();
        ++generation;
    }
};

namespace {

using State = InvoiceDraftDocumentActions::State;

// `state` is taken by value, so the parts stay alive through each wait even when the actions
// object is gone.
QCoro::Task<PreparedDraftDocument> renderDraft(std::shared_ptr<State> state, quint64 generation, InvoiceDraft draft,
                                               bool preview, std::optional<QString> proposedNumber) {
    const InvoiceDraftDocumentActions::Parts &parts = state->parts;
    std::optional<InvoiceDraftDocumentContext> context;
    if (preview) {
        context.emplace((*parts.localContext)(draft, proposedNumber));
    } else {
        QCoro::Task<InvoiceDraftDocumentContext> reading = parts.documentContext(draft);
        context.emplace(co_await std::move(reading));
    }
    // Learns the proposed number, so that a later preview asking for "42" can reuse one rendered
    // without a number. The generation is compared because the context may have been awaited, and
    // the State may describe another draft by then.
    if (state->generation == generation && !state->proposedNumber &&
        context->documentNumber.startsWith(kProposedPrefix)) {
        state->proposedNumber = context->documentNumber.mid(kProposedPrefix.size());
    }
    const InvoiceDraftDocumentBundle bundle = preview ? InvoicePreviewDocumentFactory(parts.factory).create(draft, *context)
                                                      : parts.factory.create(*context, draft);
    const std::shared_ptr<BillDocumentRenderer> renderer = parts.renderer;
    QCoro::Task<RenderedPdfDocument> rendering =
        renderer->renderPdf(BillDocumentRenderRequest(bundle.snapshot, bundle.documentTemplate));
    RenderedPdfDocument document = co_await std::move(rendering);
    SafePdfFileName fileName =
        state->parts.fileNames.create(bundle.snapshot.documentNumber(), bundle.snapshot.kind());
    co_return PreparedDraftDocument{std::move(document), std::move(fileName), *context};
}

// The product codes are checked on each call, before the lookup, so reusing a render does not skip
// the check.
QCoro::Task<PreparedDraftDocument> prepare(std::shared_ptr<State> state, InvoiceDraft draft, bool preview,
                                           std::optional<QString> proposedNumber) {
    std::optional<InvoiceDraft> checked;
    if (preview) {
        checked.emplace(InvoiceDraftSkuValidation::validateLocal(draft));
    } else {
        QCoro::Task<InvoiceDraft> validating = state->parts.skuValidation.validate(draft);
        checked.emplace(co_await std::move(validating));
    }
    const QString key = InvoiceDraftDocumentActions::lineKey(*checked);

    // An export right after printing the same draft reuses the render with its context and number;
    // after a preview it is rendered anew, as the flag differs. A preview asked for with "12" does
    // not take one remembered under "11", but one asked for without a number does.
    const bool reusable = state->render && state->draft && InvoiceDraftDocumentActions::sameDraft(*state->draft, draft) &&
                          state->lineKey == key && state->preview == preview &&
                          (!preview || !proposedNumber || state->proposedNumber == proposedNumber);
    if (!reusable) {
        state->forget();
        // Set before the render starts: a QCoro task runs at once up to its first wait, and
        // renderDraft() may already store a learned number that a later assignment would erase.
        // Nothing is awaited between the lookup and the start, so two calls cannot both start the
        // same render.
        state->draft = draft;
        state->lineKey = key;
        state->proposedNumber = proposedNumber;
        state->preview = preview;
        state->render = SharedResult<PreparedDraftDocument>::start(
            renderDraft(state, state->generation, *checked, preview, proposedNumber));
    }

    // Copied before the wait, with the render itself: meanwhile forget() may empty the State and
    // another call may fill it.
    const quint64 generation = state->generation;
    const SharedResult<PreparedDraftDocument> shared = *state->render;
    std::optional<PreparedDraftDocument> prepared;
    std::exception_ptr failure;
    try {
        prepared.emplace(co_await shared);
    } catch (...) {
        failure = std::current_exception();
    }
    // When several callers wait on one failed render, the first to resume forgets it and raises
    // the generation; the others then see a different number and only rethrow.
    if (failure) {
        // A failed render is not remembered, unless a newer one took its place.
        if (state->generation == generation) {
            state->forget();
        }
        std::rethrow_exception(failure);
    }
    if (!preview) {
        // An incomplete draft fails here even when its document was rendered before.
        state->parts.factory.create(prepared->context, *checked);
    }
    co_return std::move(*prepared);
}

} // namespace

InvoiceDraftDocumentActions::InvoiceDraftDocumentActions(Parts parts) : m_state(std::make_shared<State>()) {
    m_state->parts = std::move(parts);
}

InvoiceDraftDocumentActions::~InvoiceDraftDocumentActions() = default;

QString InvoiceDraftDocumentActions::lineKey(const InvoiceDraft &draft) {
    Json pairs = Json::array();
    for (const InvoiceLineDraft &line : draft.lines()) {
        Json pair = Json::array();
        pair.push_back(line.id());
        pair.push_back(line.sku() ? Json(line.sku()->toStdString()) : Json(nullptr));
        pairs.push_back(std::move(pair));
    }
    return QString::fromStdString(pairs.dump());
}

bool InvoiceDraftDocumentActions::sameDraft(const InvoiceDraft &a, const InvoiceDraft &b) {
    return a == b && sameTarget(a.target(), b.target());
}

QCoro::Task<QByteArray> InvoiceDraftDocumentActions::previewPdf(InvoiceDraft draft,
                                                                std::optional<QString> proposedNumber) {
    QCoro::Task<PreparedDraftDocument> preparing = prepare(m_state, std::move(draft), true, std::move(proposedNumber));
    const PreparedDraftDocument prepared = co_await std::move(preparing);
    co_return QByteArray(prepared.document.bytes());
}

QCoro::Task<InvoiceDraftDocumentActionOutcome> InvoiceDraftDocumentActions::printDraft(InvoiceDraft draft) {
    // The coroutine's own share: the port is read after a wait, when the actions object may be
    // gone.
    const std::shared_ptr<State> state = m_state;
    QCoro::Task<PreparedDraftDocument> preparing = prepare(state, std::move(draft), false, std::nullopt);
    const PreparedDraftDocument prepared = co_await std::move(preparing);
    const RenderedPdfDocument &document = prepared.document;
    BillDocumentPrintRequest request(document, BillDocumentPrintProfile(QString::fromLatin1(kPrintProfileId),
                                                                        document.workspaceId(), document.storeId(),
                                                                        document.layout()));
    const std::shared_ptr<BillDocumentPrintPort> port = state->parts.printPort;
    QCoro::Task<BillDocumentPrintResult> printing = port->printPdf(std::move(request));
    // The result's content is not used: returning without an exception is what printPrepared
    // stands for.
    co_await std::move(printing);
    co_return InvoiceDraftDocumentActionOutcome::printPrepared;
}

QCoro::Task<InvoiceDraftDocumentActionOutcome> InvoiceDraftDocumentActions::exportPdf(InvoiceDraft draft) {
    const std::shared_ptr<State> state = m_state;
    QCoro::Task<PreparedDraftDocument> preparing = prepare(state, std::move(draft), false, std::nullopt);
    const PreparedDraftDocument prepared = co_await std::move(preparing);
    const std::shared_ptr<BillDocumentLocalPdfExportPort> port = state->parts.exportPort;
    QCoro::Task<LocalPdfExportResult> exporting = port->exportLocalPdf(PdfExportRequest(prepared.document, prepared.fileName));
    const LocalPdfExportResult result = co_await std::move(exporting);
    switch (result.disposition()) {
    case PdfExportDisposition::downloadStarted:
        co_return InvoiceDraftDocumentActionOutcome::pdfDownloadStarted;
    case PdfExportDisposition::shareRequested:
        co_return InvoiceDraftDocumentActionOutcome::pdfShareRequested;
    case PdfExportDisposition::saved:
        break;
    }
    co_return InvoiceDraftDocumentActionOutcome::pdfSaved;
}

// Drops a remembered print or export render too, as there is one slot for both kinds.
void InvoiceDraftDocumentActions::invalidatePreview() {
    m_state->forget();
}

} // namespace ledgra
