/*
 * Prepares issued invoices for output and hands them to the export and print ports. A preparation
 * goes through the archive cycle, which reads or creates the stored record, and then through the
 * decoder, which turns that record into the PDF. Export preparation first reads the invoice and
 * picks the A4 or the roll path by format. The work is done in free coroutines that hold the
 * shared parts themselves, and the public methods only start them.
 */
#include "features/invoices/application/issued_invoice_document_actions.h"

#include "core/domain/ledgra_errors.h"
#include "features/documents/application/document_file_name_policy.h"
#include "features/invoices/application/issued_invoice_archive_cycle.h"
#include "features/invoices/application/issued_invoice_pos_actions.h"
#include "features/invoices/data/issued_invoice_archive_decoder.h"
#include "features/invoices/data/supabase_issued_invoice_repository.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

using Parts = IssuedInvoiceDocumentActions::Parts;

// Parts and document are taken by value, so they live in the coroutine's frame across each
// suspension; the snapshot reference below points into that document.
QCoro::Task<RenderedPdfDocument> prepareA4(std::shared_ptr<const Parts> parts, IssuedInvoiceDocument document) {
    const BillDocumentSnapshot &snapshot = document.snapshot();
    const QString snapshotSha256 = document.snapshotSha256();
    // Depends on the invoice's own template and is sent with the upload, next to the digest of the
    // snapshot that was rendered.
    const QString rendererVersion = IssuedInvoiceArchiveDecoder::rendererVersion(document.documentTemplate());
    // The archive parameters name the invoice in both calls; the rest is added for the upload
    // only.
    IssuedInvoiceArchiveCalls calls{
        .read = RemoteFunction{u"ledgra"_s, u"read_invoice_document_archive_v1"_s},
        .upload = RemoteFunction{u"ledgra"_s, u"archive_invoice_document_v1"_s},
        .archive = Json{{"p_workspace_id", snapshot.workspaceId().value().toStdString()},
                        {"p_invoice_id", snapshot.invoiceId().value().toStdString()}},
        .uploadParameters = [snapshotSha256, rendererVersion](const RenderedPdfDocument &rendered) {
            // Called only once a rendering exists, thus not when the first read finds a record. It
            // holds its own copies of the two texts. A PDF whose text is too long throws here,
            // before the upload.
            return Json{{"p_snapshot_sha256", snapshotSha256.toStdString()},
                        {"p_pdf_base64", archivableBase64(rendered.bytes(), u"Archive trop volumineuse"_s)},
                        {"p_renderer_version", rendererVersion.toStdString()},
                        {"p_page_count", rendered.pageCount()}};
        }};
    QCoro::Task<Json> archiving =
        readOrArchiveIssuedDocument(parts->transport, parts->renderer,
                                    BillDocumentRenderRequest(snapshot, document.documentTemplate()), std::move(calls));
    const Json record = co_await std::move(archiving);
    // The result is built from the stored record, even when this call has just rendered the PDF
    // itself. The record may still be null at this point and is passed to the decoder as it is.
    co_return IssuedInvoiceArchiveDecoder::a4(record, document);
}

QCoro::Task<PdfExportRequest> prepareExportOf(std::shared_ptr<const Parts> parts, WorkspaceId workspaceId,
                                              InvoiceId invoiceId, InvoiceDocumentFormat format) {
    QCoro::Task<IssuedInvoiceDocument> reading = parts->repository->read(std::move(workspaceId), std::move(invoiceId));
    const IssuedInvoiceDocument document = co_await std::move(reading);
    // Filled by exactly one of the two branches; optional lets it be declared before the format is
    // known.
    std::optional<RenderedPdfDocument> prepared;
    if (format == InvoiceDocumentFormat::a4) {
        // The document is copied into the call, as its snapshot is needed again below for the file
        // name.
        QCoro::Task<RenderedPdfDocument> preparing = prepareA4(parts, document);
        prepared.emplace(co_await std::move(preparing));
    } else {
        // A temporary helper is enough: its prepare passes copies of both pointers to the
        // coroutine it starts.
        const IssuedInvoicePosActions roll(parts->transport, parts->renderer);
        QCoro::Task<RenderedPdfDocument> preparing = roll.prepare(document, format);
        prepared.emplace(co_await std::move(preparing));
    }
    // The name is made from number and kind alone, so the A4 and roll exports of one invoice get
    // the same file name.
    const BillDocumentSnapshot &snapshot = document.snapshot();
    co_return PdfExportRequest(std::move(*prepared),
                               BillDocumentFileNamePolicy().create(snapshot.documentNumber(), snapshot.kind()));
}

QCoro::Task<BillDocumentPrintResult> printPreparedOf(std::shared_ptr<const Parts> parts,
                                                     RenderedPdfDocument document) {
    // Built in a statement of its own, before the document is moved into the request: it reads
    // workspace, store and layout from that document.
    BillDocumentPrintProfile profile(QString::fromLatin1(IssuedInvoiceDocumentActions::kPrintProfileId),
                                     document.workspaceId(), document.storeId(), document.layout());
    QCoro::Task<BillDocumentPrintResult> printing =
        parts->printPort->printPdf(BillDocumentPrintRequest(std::move(document), std::move(profile)));
    co_return co_await std::move(printing);
}

QCoro::Task<LocalPdfExportResult> exportPreparedOf(std::shared_ptr<const Parts> parts, PdfExportRequest request) {
    QCoro::Task<LocalPdfExportResult> exporting = parts->exportPort->exportLocalPdf(std::move(request));
    co_return co_await std::move(exporting);
}

} // namespace

// The ports are gathered in one const object, so that each call in flight needs to hold only a
// single pointer.
IssuedInvoiceDocumentActions::IssuedInvoiceDocumentActions(std::shared_ptr<SupabaseIssuedInvoiceRepository> repository,
                                                           std::shared_ptr<LedgraRemoteTransport> transport,
                                                           std::shared_ptr<BillDocumentRenderer> renderer,
                                                           std::shared_ptr<BillDocumentLocalPdfExportPort> exportPort,
                                                           std::shared_ptr<BillDocumentPrintPort> printPort)
    : m_parts(std::make_shared<const Parts>(Parts{std::move(repository), std::move(transport), std::move(renderer),
                                                  std::move(exportPort), std::move(printPort)})) {}

// Not a coroutine itself: it passes a copy of m_parts on, so the returned task does not refer to
// this object.
QCoro::Task<PdfExportRequest> IssuedInvoiceDocumentActions::prepareExport(WorkspaceId workspaceId,
                                                                          InvoiceId invoiceId,
                                                                          InvoiceDocumentFormat format) const {
    return prepareExportOf(m_parts, std::move(workspaceId), std::move(invoiceId), format);
}

QCoro::Task<RenderedPdfDocument> IssuedInvoiceDocumentActions::prepare(IssuedInvoiceDocument document) const {
    return prepareA4(m_parts, std::move(document));
}

// Prints the document as given, without reading the archive; the same holds for exportPrepared
// with its request.
QCoro::Task<BillDocumentPrintResult> IssuedInvoiceDocumentActions::printPrepared(RenderedPdfDocument document) const {
    return printPreparedOf(m_parts, std::move(document));
}

QCoro::Task<LocalPdfExportResult> IssuedInvoiceDocumentActions::exportPrepared(PdfExportRequest request) const {
    return exportPreparedOf(m_parts, std::move(request));
}

} // namespace ledgra
