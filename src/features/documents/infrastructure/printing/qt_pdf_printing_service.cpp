/*
 * Prints a PDF held in memory by rasterising its pages and painting them on a QPrinter. layoutPdf
 * loads the document once to count its pages, sets up the printer, waits for the dialog and, if
 * accepted, has printPages load the bytes again and paint. An unreadable PDF or an unusable page
 * size is thus refused before the dialog opens.
 */
#include "features/documents/infrastructure/printing/qt_pdf_printing_service.h"

#include "core/domain/ledgra_errors.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>

#include <cmath>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

[[noreturn]] void unreadable() {
    throw StateException(u"Le document à imprimer est illisible."_s);
}

[[noreturn]] void printerRefused() {
    throw StateException(u"L’imprimante a refusé le document."_s);
}

// Loads from memory: printing leaves no file behind.
class LoadedPdf {
public:
    explicit LoadedPdf(const QByteArray &bytes) : m_bytes(bytes), m_buffer(&m_bytes) {
        m_buffer.open(QIODevice::ReadOnly);
        m_document.load(&m_buffer);
        if (m_document.status() != QPdfDocument::Status::Ready || m_document.pageCount() < 1) {
            unreadable();
        }
    }
    QPdfDocument &document() { return m_document; }

private:
    // Declaration order matters: the buffer reads m_bytes and the document reads the buffer, so
    // destruction in reverse order takes each reader down before its source.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_document;
};

} // namespace

QtPdfPrintingService::QtPdfPrintingService(std::shared_ptr<LedgraPrintDialog> dialog) : m_dialog(std::move(dialog)) {}

void QtPdfPrintingService::preparePrinter(QPrinter &printer, const PdfPrintJob &job) {
    const QSizeF size(job.format.widthPoints, job.format.heightPoints);
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (!(size.width() > 0) || !(size.height() > 0) || !std::isfinite(size.width()) || !std::isfinite(size.height())) {
        unreadable();
    }
    printer.setDocName(job.jobName);
    const QPageSize page(size, QPageSize::Point, QString(),
                         job.forceCustomPaper ? QPageSize::ExactMatch : QPageSize::FuzzyMatch);
    QPageLayout layout(page, QPageLayout::Portrait,
                       QMarginsF(job.format.marginLeft, job.format.marginTop, job.format.marginRight,
                                 job.format.marginBottom),
                       QPageLayout::Point);
    // Full-page mode puts the painter's origin at the paper's corner, which printPages relies on
    // when it paints from (0, 0).
    layout.setMode(QPageLayout::FullPageMode);
    printer.setPageLayout(layout);
    printer.setFullPage(true);
}

void QtPdfPrintingService::printPages(const QByteArray &bytes, QPrinter &printer) {
    LoadedPdf pdf(bytes);
    QPdfDocument &document = pdf.document();
    int first = 0;
    int last = document.pageCount() - 1;
    // The dialog counts pages from 1, the document from 0, and fromPage is 0 when unset. With 5
    // pages, a range of 2 to 9 gives first = 1 and last = 4; a reversed range of 4 to 2 prints
    // page 4 alone.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = qBound(0, printer.fromPage() - 1, last);
        last = qBound(first, printer.toPage() > 0 ? printer.toPage() - 1 : last, last);
    }

    QPainter painter;
    if (!painter.begin(&printer)) {
        printerRefused();
    }
    // PDF points are 1/72 inch: at 600 dpi a width of 595.28 points becomes about 4961 dots.
    const double dotsX = printer.logicalDpiX() / 72.0;
    const double dotsY = printer.logicalDpiY() / 72.0;
    for (int page = first; page <= last; ++page) {
        // Beginning the painter already opens the first sheet, so newPage is called just before
        // the later ones.
        if (page != first && !printer.newPage()) {
            painter.end();
            printerRefused();
        }
        // The PDF's own size, from the paper's corner.
        const QSizeF points = document.pagePointSize(page);
        const QRectF target(0, 0, points.width() * dotsX, points.height() * dotsY);
        QSize pixels(qMax(1, qRound(target.width())), qMax(1, qRound(target.height())));
        const double area = double(pixels.width()) * double(pixels.height());
        // Area grows with the square of the side, hence the root. A4 at 1200 dpi is about 139
        // million pixels, so both sides shrink by about 0.54. The target rectangle stays as it
        // was: the print keeps its size and loses only sharpness.
        if (area > double(kMaxPagePixels)) {
            const double shrink = std::sqrt(double(kMaxPagePixels) / area);
            pixels = QSize(qMax(1, int(pixels.width() * shrink)), qMax(1, int(pixels.height() * shrink)));
        }
        const QImage image = document.render(page, pixels);
        if (image.isNull()) {
            painter.end();
            unreadable();
        }
        // QtPdf leaves the paper transparent; the sheet is white.
        painter.fillRect(target, Qt::white);
        painter.drawImage(target, image);
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        printerRefused();
    }
}

QCoro::Task<bool> QtPdfPrintingService::layoutPdf(PdfPrintJob job) {
    int pageCount = 0;
    {
        LoadedPdf pdf(job.bytes);
        pageCount = pdf.document().pageCount();
    }
    const std::shared_ptr<LedgraPrintDialog> dialog = m_dialog;
    // The printer lives in the coroutine frame because the dialog works on it by reference across
    // the await.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    preparePrinter(*printer, job);
    QCoro::Task<bool> choosing = dialog->choosePrinter(*printer, pageCount);
    const bool accepted = co_await std::move(choosing);
    if (!accepted) {
        co_return false;
    }
    printPages(job.bytes, *printer);
    co_return true;
}

} // namespace ledgra
