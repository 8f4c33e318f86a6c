/*
 * Prepares the roll versions of an issued invoice. A roll template is derived from the template
 * the invoice was issued with, then the shared archive cycle reads the stored PDF or renders and
 * uploads one. The decoder finally turns the record into the document, given the same template and
 * format.
 */
#include "features/invoices/application/issued_invoice_pos_actions.h"

#include "core/domain/ledgra_errors.h"
#include "features/invoices/application/issued_invoice_archive_cycle.h"
#include "features/invoices/data/issued_invoice_archive_decoder.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

// Arguments are held by value because the coroutine goes on after its caller has returned; the
// snapshot reference points into the held document.
QCoro::Task<RenderedPdfDocument> prepareRoll(std::shared_ptr<LedgraRemoteTransport> transport,
                                             std::shared_ptr<BillDocumentRenderer> renderer,
                                             IssuedInvoiceDocument document, InvoiceDocumentFormat format) {
    // Comes first, so that an A4 request fails before any remote call. Being thrown inside the
    // coroutine, the exception reaches the caller when the task is awaited.
    const BillDocumentTemplate roll = IssuedInvoicePosActions::rollTemplate(document, format);
    const BillDocumentSnapshot &snapshot = document.snapshot();
    const QString snapshotSha256 = document.snapshotSha256();
    // The format is among the archive parameters and so goes into both reads and the upload: pos80
    // and pos58 are asked for separately.
    IssuedInvoiceArchiveCalls calls{
        .read = RemoteFunction{u"ledgra"_s, u"read_invoice_pos_archive_v1"_s},
        .upload = RemoteFunction{u"ledgra"_s, u"archive_invoice_pos_v1"_s},
        .archive = Json{{"p_workspace_id", snapshot.workspaceId().value().toStdString()},
                        {"p_invoice_id", snapshot.invoiceId().value().toStdString()},
                        {"p_format", invoiceDocumentFormatName(format).toStdString()}},
        .uploadParameters = [snapshotSha256](const RenderedPdfDocument &rendered) {
            // Page width and height are sent as the renderer measured them, along with the page
            // count; the A4 upload sends a renderer version instead.
            return Json{{"p_snapshot_sha256", snapshotSha256.toStdString()},
                        {"p_pdf_base64", archivableBase64(rendered.bytes(), u"Archive trop longue"_s)},
                        {"p_page_count", rendered.pageCount()},
                        {"p_width_points", rendered.pageWidthPoints()},
                        {"p_height_points", rendered.pageHeightPoints()}};
        }};
    QCoro::Task<Json> archiving = readOrArchiveIssuedDocument(std::move(transport), std::move(renderer),
                                                              BillDocumentRenderRequest(snapshot, roll), std::move(calls));
    const Json record = co_await std::move(archiving);
    co_return IssuedInvoiceArchiveDecoder::pos(record, document, roll, format);
}

} // namespace

IssuedInvoicePosActions::IssuedInvoicePosActions(std::shared_ptr<LedgraRemoteTransport> transport,
                                                 std::shared_ptr<BillDocumentRenderer> renderer)
    : m_transport(std::move(transport)), m_renderer(std::move(renderer)) {}

// Only starts the coroutine, with copies of both pointers, so the task may outlive this object.
QCoro::Task<RenderedPdfDocument> IssuedInvoicePosActions::prepare(IssuedInvoiceDocument document,
                                                                  InvoiceDocumentFormat format) const {
    return prepareRoll(m_transport, m_renderer, std::move(document), format);
}

// Static and free of remote calls: the same document and format give the same template, for
// rendering and for decoding alike.
BillDocumentTemplate IssuedInvoicePosActions::rollTemplate(const IssuedInvoiceDocument &document,
                                                           InvoiceDocumentFormat format) {
    if (format == InvoiceDocumentFormat::a4) {
        throw ArgumentException(u"POS requis"_s);
    }
    const BillDocumentTemplate &issued = document.documentTemplate();
    const BillDocumentSnapshot &snapshot = document.snapshot();
    // Supported kinds, theme, blocks, revision and presentation come from the issued template; id,
    // name and layout follow the format. A format named "x" would give the id "issued-x-v1". With
    // A4 excluded above, whatever is not pos80 gets the pos58 layout, so a further roll format
    // needs a case of its own here.
    return BillDocumentTemplate({.id = u"issued-"_s + invoiceDocumentFormatName(format) + u"-v1"_s,
                                 .workspaceId = snapshot.workspaceId(),
                                 .businessProfileId = snapshot.businessProfileId(),
                                 .storeId = snapshot.storeId(),
                                 .name = invoiceDocumentFormatLabel(format),
                                 .supportedKinds = issued.supportedKinds(),
                                 .layout = format == InvoiceDocumentFormat::pos80 ? BillDocumentLayout::pos80()
                                                                                  : BillDocumentLayout::pos58(),
                                 .theme = issued.theme(),
                                 .blocks = issued.blocks(),
                                 .revision = issued.revision(),
                                 .presentation = issued.presentation()});
}

} // namespace ledgra
