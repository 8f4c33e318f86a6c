/*
 * Turns a bill request into PDF bytes together with their page size, page count and SHA-256
 * digest. The request is first put into its display currency, then the font family is loaded, and
 * only then are the context, the content and the document built and written. The steps run in that
 * order because both the metadata and the content read the converted request. The outer step sorts
 * failures into render failures, while the inner one does the layout and may throw freely.
 */
#include "features/documents/infrastructure/renderer/pdf_document_renderer.h"

#include "core/domain/ledgra_errors.h"
#include "features/documents/domain/document_display_currency.h"
#include "features/documents/infrastructure/pdf/pdf_style.h"
#include "features/documents/infrastructure/renderer/pdf_content_builder.h"
#include "features/documents/infrastructure/renderer/pdf_standard_flow.h"

#include <QCryptographicHash>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

PdfDocumentRenderer::PdfDocumentRenderer(std::shared_ptr<PdfFontLoader> fonts, QString darkIdentityWorkspaceId)
    : m_fonts(std::move(fonts)), m_darkIdentityWorkspaceId(std::move(darkIdentityWorkspaceId)) {}

// The request is taken by value, so the coroutine frame owns it. Nothing is awaited here: the
// rendering occupies the thread that runs the coroutine.
QCoro::Task<RenderedPdfDocument> PdfDocumentRenderer::renderPdf(BillDocumentRenderRequest request) {
    co_return render(request);
}

BillDocumentRenderRequest PdfDocumentRenderer::displayRequest(const BillDocumentRenderRequest &request) {
    return BillDocumentRenderRequest(documentDisplayCurrency(request.snapshot()), request.documentTemplate(),
                                     request.isSettlementStatement());
}

// The settlement title is tested first, so it wins even for a number that starts with the draft
// prefix. Otherwise a number such as "BROUILLON-12" is kept out of the title, which becomes
// "Facture · Non émise"; the subject stays the plain kind title in each case.
pdf::DocumentMetadata PdfDocumentRenderer::metadata(const BillDocumentRenderRequest &request) {
    const BillDocumentSnapshot &snapshot = request.snapshot();
    const QString kindTitle = billDocumentKindTitle(snapshot.kind());
    QString title = kindTitle + u' ' + snapshot.documentNumber();
    if (request.isSettlementStatement()) {
        title = u"Situation de règlement "_s + snapshot.documentNumber();
    } else if (snapshot.documentNumber().startsWith(u"BROUILLON-"_s)) {
        title = u"Facture · Non émise"_s;
    }
    return {.title = title,
            .author = snapshot.seller().displayName(),
            .subject = kindTitle,
            .creator = u"Ledgra"_s,
            .producer = u"Ledgra"_s};
}

RenderedPdfDocument PdfDocumentRenderer::render(const BillDocumentRenderRequest &request) const {
    // Currency and request errors reach the caller as they are.
    const BillDocumentRenderRequest converted = displayRequest(request);
    PdfFontFamily fonts;
    // A render failure raised by the loader keeps its own kind; anything else, such as a
    // FormatException for a bad font program, becomes fontUnavailable.
    try {
        fonts = m_fonts->load();
    } catch (const BillDocumentRenderFailure &) {
        throw;
    } catch (...) {
        throw BillDocumentRenderFailure::fontUnavailable();
    }
    try {
        return renderGuarded(converted, fonts);
    } catch (const BillDocumentRenderFailure &) {
        throw;
    } catch (...) {
        // Whatever failed, its text may hold document data: only the fixed message leaves.
        throw BillDocumentRenderFailure::pdfGenerationFailed();
    }
}

RenderedPdfDocument PdfDocumentRenderer::renderGuarded(const BillDocumentRenderRequest &request,
                                                       const PdfFontFamily &fonts) const {
    const PdfRenderContext context(request, fonts.fonts, m_darkIdentityWorkspaceId);
    const PdfContentBuilder builder(context);
    pdf::Document document{context.fonts, metadata(request), {}};
    pdf::Section section{context.pageFormat, builder.build(), {}, {}};
    if (!context.singlePage) {
        // The footer holds the builder by reference, so it may be called only while this function
        // runs; writePdf has to finish before the builder goes out of scope.
        section.footer = [&builder](const pdf::PageContext &page) { return builder.footer(page); };
    }
    document.sections.append(section);
    const pdf::WrittenPdf written = pdf::writePdf(document);
    // A single page has the height its content took, known only after writing, so it is read from
    // the first page of the layout. A paginated flow uses the fixed height of its format, which
    // must be set.
    const double pageHeight =
        context.singlePage ? written.layout.pages.front().size.height() : *context.pageFormat.height;
    // Written as a negated comparison so that a NaN height is refused too. The exception does not
    // reach the caller of render as it is: it is replaced there by pdfGenerationFailed.
    if (!(pageHeight <= pdf::maximumPageHeight)) {
        throw FormatException(u"Document trop long"_s);
    }
    const BillDocumentSnapshot &snapshot = request.snapshot();
    return RenderedPdfDocument({
        .workspaceId = snapshot.workspaceId(),
        .storeId = snapshot.storeId(),
        .invoiceId = snapshot.invoiceId(),
        .snapshotId = snapshot.snapshotId(),
        .templateId = request.documentTemplate().id(),
        .layout = request.documentTemplate().layout(),
        .pageWidthPoints = context.pageFormat.width,
        .pageHeightPoints = pageHeight,
        .bytes = written.bytes,
        .sha256Hex = QString::fromLatin1(QCryptographicHash::hash(written.bytes, QCryptographicHash::Sha256).toHex()),
        .pageCount = static_cast<int>(written.layout.pages.size()),
    });
}

} // namespace ledgra
