/*
 * Fetches a stored PDF record and, when there is none, renders and uploads the document before
 * reading again. The caller supplies the remote functions and parameters, and gets back the record
 * as the last read gave it.
 */
#include "features/invoices/application/issued_invoice_archive_cycle.h"

#include "core/domain/ledgra_errors.h"
#include "features/invoices/data/issued_invoice_archive_decoder.h"

#include <exception>

namespace ledgra {

std::string archivableBase64(const QByteArray &pdf, const QString &tooLong) {
    const QByteArray encoded = pdf.toBase64();
    // The limit applies to the encoded text, not to the PDF: 10 bytes become 16 characters.
    if (encoded.size() > IssuedInvoiceArchiveDecoder::kMaxBase64Length) {
        throw FormatException(tooLong);
    }
    return encoded.toStdString();
}

QCoro::Task<Json> readOrArchiveIssuedDocument(std::shared_ptr<LedgraRemoteTransport> transport,
                                              std::shared_ptr<BillDocumentRenderer> renderer,
                                              BillDocumentRenderRequest request, IssuedInvoiceArchiveCalls calls) {
    QCoro::Task<Json> reading = transport->rpc(calls.read, calls.archive);
    Json record = co_await std::move(reading);
    if (!record.is_null()) {
        co_return record;
    }

    QCoro::Task<RenderedPdfDocument> rendering = renderer->renderPdf(std::move(request));
    const RenderedPdfDocument rendered = co_await std::move(rendering);
    // Built outside the try block, so a refusal by uploadParameters passes straight on without a
    // second read.
    Json upload = calls.archive;
    upload.update(calls.uploadParameters(rendered));
    // C++ allows no co_await inside a catch handler, so the failure is kept here and weighed after
    // the second read.
    std::exception_ptr refused;
    try {
        QCoro::Task<Json> storing = transport->rpc(calls.upload, std::move(upload));
        co_await std::move(storing);
    } catch (...) {
        refused = std::current_exception();
    }

    QCoro::Task<Json> again = transport->rpc(calls.read, calls.archive);
    record = co_await std::move(again);
    if (record.is_null() && refused) {
        std::rethrow_exception(refused);
    }
    co_return record;
}

} // namespace ledgra
