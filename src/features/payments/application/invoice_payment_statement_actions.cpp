/*
 * Turns an issued invoice and its current money state into a rendered payment statement, then
 * hands the finished PDF to a printer or export port. Preparation runs in a fixed order: read the
 * invoice, read the state, let the factory build the request, render, check the result, name the
 * file. The methods share one immutable set of services and keep no result between calls, so the
 * caller carries the prepared document from one step to the next.
 */
#include "features/payments/application/invoice_payment_statement_actions.h"

#include "core/domain/ledgra_errors.h"
#include "features/documents/application/document_file_name_policy.h"
#include "features/payments/application/invoice_financial_repository.h"
#include "features/payments/application/invoice_payment_statement_factory.h"

namespace ledgra {

namespace {

using namespace Qt::Literals::StringLiterals;

} // namespace

InvoicePaymentStatementActions::InvoicePaymentStatementActions(IssuedInvoiceRead readIssued,
                                                               std::shared_ptr<InvoiceFinancialRepository> financial,
                                                               std::shared_ptr<BillDocumentRenderer> renderer,
                                                               std::shared_ptr<BillDocumentLocalPdfExportPort> saving,
                                                               std::shared_ptr<BillDocumentPrintPort> printing,
                                                               LedgraClock &clock, QTimeZone zone)
    : m_parts(std::make_shared<const Parts>(Parts{std::move(readIssued), std::move(financial), std::move(renderer),
                                                  std::move(saving), std::move(printing), &clock, std::move(zone)})) {
    // Tested on m_parts because the parameters have already been moved from. The clock arrives by
    // reference and is stored as a plain pointer, so its owner must keep it alive for as long as a
    // preparation may run.
    if (!m_parts->readIssued || !m_parts->financial || !m_parts->renderer || !m_parts->saving || !m_parts->printing) {
        throw ArgumentException(u"Service de situation de règlement manquant."_s, u"parts"_s);
    }
}

QCoro::Task<PdfExportRequest> InvoicePaymentStatementActions::prepareExport(WorkspaceId workspaceId,
                                                                            InvoiceId invoiceId,
                                                                            InvoiceDocumentFormat format) const {
    // This copy lives in the coroutine frame, so the services survive even if this object is
    // destroyed while a read or the rendering is suspended.
    const std::shared_ptr<const Parts> parts = m_parts;
    QCoro::Task<IssuedInvoiceDocument> reading = parts->readIssued(workspaceId, invoiceId);
    const IssuedInvoiceDocument issued = co_await std::move(reading);
    // Checked before the financial read, so an answer for another invoice stops here.
    if (issued.snapshot().workspaceId() != workspaceId || issued.snapshot().invoiceId() != invoiceId) {
        throw FormatException(u"Facture hors périmètre demandé."_s);
    }
    QCoro::Task<InvoiceFinancialState> stateReading = parts->financial->read(workspaceId, invoiceId);
    const InvoiceFinancialState state = co_await std::move(stateReading);

    // Taken after both reads, so the printed moment is not earlier than the request for the state
    // it describes.
    const QDateTime moment =
        QDateTime::fromMSecsSinceEpoch(parts->clock->now().millisecondsSinceEpoch(), parts->zone);
    BillDocumentRenderRequest request = InvoicePaymentStatementFactory::create(format, moment, issued, state);
    // Both ids are copied out now because the request is moved into the renderer below.
    const QString snapshotId = request.snapshot().snapshotId();
    const QString templateId = request.documentTemplate().id();
    QCoro::Task<RenderedPdfDocument> rendering = parts->renderer->renderPdf(std::move(request));
    RenderedPdfDocument rendered = co_await std::move(rendering);
    // The factory has already matched the state's store to the invoice's, so this comparison
    // covers both sources.
    if (rendered.workspaceId() != workspaceId || rendered.invoiceId() != invoiceId ||
        rendered.storeId() != state.storeId() || rendered.snapshotId() != snapshotId ||
        rendered.templateId() != templateId) {
        throw FormatException(u"Document de règlement hors périmètre."_s);
    }
    // Invoice F-12 at state revision 3 gives the policy the stem "reglement-F-12-r3".
    const SafePdfFileName name = BillDocumentFileNamePolicy().create(
        u"reglement-"_s + issued.snapshot().documentNumber() + u"-r"_s + QString::number(state.revision()),
        BillDocumentKind::receipt);
    co_return PdfExportRequest(std::move(rendered), name);
}

QCoro::Task<BillDocumentPrintResult> InvoicePaymentStatementActions::printPrepared(RenderedPdfDocument rendered) const {
    const std::shared_ptr<const Parts> parts = m_parts;
    // Built in its own statement, since the next one moves the rendered document away.
    BillDocumentPrintProfile profile(QString::fromLatin1(kPrintProfileId), rendered.workspaceId(), rendered.storeId(),
                                     rendered.layout());
    QCoro::Task<BillDocumentPrintResult> printing =
        parts->printing->printPdf(BillDocumentPrintRequest(std::move(rendered), std::move(profile)));
    co_return co_await std::move(printing);
}

QCoro::Task<LocalPdfExportResult> InvoicePaymentStatementActions::exportPrepared(PdfExportRequest request) const {
    // Keeps the export port alive until the save has finished.
    const std::shared_ptr<const Parts> parts = m_parts;
    QCoro::Task<LocalPdfExportResult> saving = parts->saving->exportLocalPdf(std::move(request));
    co_return co_await std::move(saving);
}

} // namespace ledgra
