#pragma once

#include "core/platform/ledgra_document_dialogs.h"
#include "features/documents/infrastructure/printing/printing_page_format_mapper.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

#include <memory>

class QPrinter;

namespace ledgra {

struct PdfPrintJob {
    QByteArray bytes;
    QString jobName;
    PrintingPageFormat format;
    bool forceCustomPaper = false; // rolls: the measured size, not the nearest standard paper
};

// The printing service: shows the print dialog for the PDF and prints it.
class PdfPrintingService {
public:
    virtual ~PdfPrintingService() = default;
    // True when the job was handed to a printer, false when the dialog was dismissed.
    virtual QCoro::Task<bool> layoutPdf(PdfPrintJob job) = 0;
};

// Prints through the toolkit: a printer set to the document's own page (full
// page, no margins), the print dialog, then every PDF page rasterised by QtPdf
// at the printer's resolution, one page at a time, and painted at the PDF's
// own size, whatever paper the dialog proposes. No file is written.
class QtPdfPrintingService final : public PdfPrintingService {
public:
    // Pages larger than this many pixels at the printer's resolution are
    // rasterised at a lower one, so a 1200 dpi device cannot exhaust memory.
    static constexpr qint64 kMaxPagePixels = 40'000'000;

    explicit QtPdfPrintingService(std::shared_ptr<LedgraPrintDialog> dialog);

    QCoro::Task<bool> layoutPdf(PdfPrintJob job) override;

    // The printer's page before the dialog opens.
    static void preparePrinter(QPrinter &printer, const PdfPrintJob &job);
    // Paints every chosen page of the loaded PDF onto the printer.
    // StateException when the PDF cannot be read or the printer refuses.
    static void printPages(const QByteArray &bytes, QPrinter &printer);

private:
    std::shared_ptr<LedgraPrintDialog> m_dialog;
};

} // namespace ledgra
