#pragma once

#include "core/domain/clock.h"
#include "core/domain/secure_random.h"
#include "features/documents/application/document_output_ports.h"
#include "features/documents/infrastructure/printing/printing_plugin_gateway.h"

#include <functional>
#include <memory>

namespace ledgra {

// "print_" and 32 lower-case hexadecimal digits from 16 secure random bytes.
QString newLocalPrintJobId(SecureRandomSource &random);

// Prints and saves rendered documents through the gateway; every failure is a
// PrintingOutputFailure that says what went wrong and for which operation.
class PrintingBillDocumentOutputAdapter final : public BillDocumentPrintPort, public BillDocumentLocalPdfExportPort {
public:
    using JobIdSource = std::function<QString()>;

    static constexpr const char *kJobName = "ledgra-document.pdf";

    PrintingBillDocumentOutputAdapter(std::shared_ptr<PrintingGateway> gateway, PrintingPageFormatMapper formats,
                                      LedgraClock &clock, JobIdSource jobIds);

    QCoro::Task<BillDocumentPrintResult> printPdf(BillDocumentPrintRequest request) override;
    QCoro::Task<LocalPdfExportResult> exportLocalPdf(PdfExportRequest request) override;

private:
    std::shared_ptr<PrintingGateway> m_gateway;
    PrintingPageFormatMapper m_formats;
    LedgraClock &m_clock;
    JobIdSource m_jobIds;
};

} // namespace ledgra
