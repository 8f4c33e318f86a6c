/*
 * Turns a print or export request into one gateway call and its outcome into a result or a
 * PrintingOutputFailure. Both methods settle their local data first, a job id or a drafted export
 * result, so bad local state fails before the gateway does any work. They then await the gateway:
 * its own PrintingOutputFailure passes through unchanged, other exceptions become platformFailure,
 * and false or an empty optional becomes cancelled.
 */
#include "features/documents/infrastructure/printing/printing_bill_document_output_adapter.h"

#include "features/documents/application/printing_output_failure.h"

#include <QRegularExpression>

#include <exception>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = PrintingOutputFailureKind;
using Operation = PrintingOutputOperation;

} // namespace

QString newLocalPrintJobId(SecureRandomSource &random) {
    return u"print_"_s + QString::fromLatin1(random.bytes(16).toHex());
}

PrintingBillDocumentOutputAdapter::PrintingBillDocumentOutputAdapter(std::shared_ptr<PrintingGateway> gateway,
                                                                     PrintingPageFormatMapper formats,
                                                                     LedgraClock &clock, JobIdSource jobIds)
    : m_gateway(std::move(gateway)), m_formats(formats), m_clock(clock), m_jobIds(std::move(jobIds)) {}

QCoro::Task<BillDocumentPrintResult> PrintingBillDocumentOutputAdapter::printPdf(BillDocumentPrintRequest request) {
    // The \A and \z anchors cover the whole string, where $ would let a final newline through. An
    // id from newLocalPrintJobId has 6 + 32 = 38 characters, inside the 8 to 96 allowed.
    static const QRegularExpression usable(u"\\A[A-Za-z0-9_-]{8,96}\\z"_s);
    QString jobId;
    try {
        jobId = m_jobIds ? m_jobIds().trimmed() : QString();
    } catch (...) {
        // A source that throws and one that is not set both leave an empty id, which the pattern
        // refuses, so both end as invalidLocalState.
        jobId.clear();
    }
    if (!usable.match(jobId).hasMatch()) {
        throw PrintingOutputFailure(Kind::invalidLocalState, Operation::printPdf);
    }
    const bool roll = request.profile().layout().surface() == DocumentSurfaceKind::pos;
    // The local copy keeps the gateway alive while the coroutine is suspended, even if the adapter
    // goes away meanwhile.
    const std::shared_ptr<PrintingGateway> gateway = m_gateway;
    if (roll && !gateway->supportsPosPrinting()) {
        throw PrintingOutputFailure(Kind::unsupportedRequest, Operation::printPdf, jobId);
    }
    const PrintingPageFormat format = m_formats.fromDocument(request.document());

    bool printed = false;
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> job = gateway->printPdf(QByteArray(request.document().bytes()),
                                                  QString::fromLatin1(kJobName), roll, format);
        printed = co_await std::move(job);
    } catch (const PrintingOutputFailure &) {
        failure = std::current_exception();
    } catch (...) {
        failure = std::make_exception_ptr(PrintingOutputFailure(Kind::platformFailure, Operation::printPdf, jobId));
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (!printed) {
        throw PrintingOutputFailure(Kind::cancelled, Operation::printPdf, jobId);
    }
    co_return BillDocumentPrintResult(jobId);
}

QCoro::Task<LocalPdfExportResult> PrintingBillDocumentOutputAdapter::exportLocalPdf(PdfExportRequest request) {
    const RenderedPdfDocument &document = request.document();
    std::optional<LocalPdfExportResult> prepared;
    try {
        // Drafted before the save so that values the result refuses fail while nothing is written
        // yet. The time is therefore read before the gateway is called, and saved only holds the
        // place until withDisposition puts in the gateway's answer.
        prepared.emplace(document.workspaceId(), request.fileName(), PdfExportDisposition::saved,
                         qint64(document.bytes().size()), m_clock.now(), document.sha256Hex());
    } catch (...) {
        throw PrintingOutputFailure(Kind::invalidLocalState, Operation::exportPdf);
    }

    const std::shared_ptr<PrintingGateway> gateway = m_gateway;
    std::optional<PdfExportDisposition> disposition;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<PdfExportDisposition>> saving =
            gateway->exportPdf(QByteArray(document.bytes()), request.fileName().value());
        disposition = co_await std::move(saving);
    } catch (const PrintingOutputFailure &) {
        failure = std::current_exception();
    } catch (...) {
        failure = std::make_exception_ptr(PrintingOutputFailure(Kind::platformFailure, Operation::exportPdf));
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (!disposition) {
        throw PrintingOutputFailure(Kind::cancelled, Operation::exportPdf);
    }
    co_return prepared->withDisposition(*disposition);
}

} // namespace ledgra
