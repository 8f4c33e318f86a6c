/*
 * Hands print jobs to the printing service and exports to the save dialog, whose yes or no becomes
 * saved or an empty optional. Each coroutine holds its own shared_ptr to the service or dialog, so
 * that object outlives the wait even if the gateway is released.
 */
#include "features/documents/infrastructure/printing/printing_plugin_gateway.h"

namespace ledgra {

PrintingPluginGateway::PrintingPluginGateway(std::shared_ptr<PdfSaveDialog> saveDialog,
                                             std::function<PrintingRuntimePlatform()> platform,
                                             std::shared_ptr<PdfPrintingService> printing)
    : m_saveDialog(std::move(saveDialog)), m_platform(std::move(platform)), m_printing(std::move(printing)) {}

QCoro::Task<bool> PrintingPluginGateway::printPdf(QByteArray bytes, QString jobName, bool forceCustomPaper,
                                                  PrintingPageFormat format) {
    const std::shared_ptr<PdfPrintingService> printing = m_printing;
    QCoro::Task<bool> job = printing->layoutPdf(
        {.bytes = std::move(bytes), .jobName = std::move(jobName), .format = format, .forceCustomPaper = forceCustomPaper});
    co_return co_await std::move(job);
}

QCoro::Task<std::optional<PdfExportDisposition>> PrintingPluginGateway::exportPdf(QByteArray bytes, QString fileName) {
    const std::shared_ptr<PdfSaveDialog> dialog = m_saveDialog;
    QCoro::Task<bool> saving = dialog->savePdf(std::move(bytes), std::move(fileName));
    const bool saved = co_await std::move(saving);
    co_return saved ? std::optional<PdfExportDisposition>(PdfExportDisposition::saved) : std::nullopt;
}

bool PrintingPluginGateway::supportsPosPrinting() const {
    // A platform function that is not set counts as no roll support; calling it empty would throw
    // std::bad_function_call. It is asked anew on each call.
    return m_platform && m_platform() == PrintingRuntimePlatform::windows;
}

} // namespace ledgra
