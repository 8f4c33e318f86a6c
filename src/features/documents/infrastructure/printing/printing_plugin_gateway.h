#pragma once

#include "features/documents/application/document_output_ports.h"
#include "features/documents/infrastructure/printing/file_selector_pdf_save_dialog.h"
#include "features/documents/infrastructure/printing/printing_page_format_mapper.h"
#include "features/documents/infrastructure/printing/qt_pdf_printing_service.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace ledgra {

// The platform the program runs on, as printing sees it; this program reports windows.
enum class PrintingRuntimePlatform { windows, other };

// The printing service and the save dialog behind the output adapter.
class PrintingGateway {
public:
    virtual ~PrintingGateway() = default;
    // True when the job was handed to a printer, false when the user cancelled.
    virtual QCoro::Task<bool> printPdf(QByteArray bytes, QString jobName, bool forceCustomPaper,
                                       PrintingPageFormat format) = 0;
    // None when the user chose no location.
    virtual QCoro::Task<std::optional<PdfExportDisposition>> exportPdf(QByteArray bytes, QString fileName) = 0;
    virtual bool supportsPosPrinting() const = 0;
};

// Rolls are printed on Windows.
class PrintingPluginGateway final : public PrintingGateway {
public:
    PrintingPluginGateway(std::shared_ptr<PdfSaveDialog> saveDialog, std::function<PrintingRuntimePlatform()> platform,
                          std::shared_ptr<PdfPrintingService> printing);

    QCoro::Task<bool> printPdf(QByteArray bytes, QString jobName, bool forceCustomPaper,
                               PrintingPageFormat format) override;
    QCoro::Task<std::optional<PdfExportDisposition>> exportPdf(QByteArray bytes, QString fileName) override;
    bool supportsPosPrinting() const override;

private:
    std::shared_ptr<PdfSaveDialog> m_saveDialog;
    std::function<PrintingRuntimePlatform()> m_platform;
    std::shared_ptr<PdfPrintingService> m_printing;
};

} // namespace ledgra
