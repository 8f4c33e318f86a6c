#pragma once

#include "features/documents/application/document_rendering_ports.h"
#include "features/documents/infrastructure/pdf/pdf_document.h"
#include "features/documents/infrastructure/renderer/pdf_font_loader.h"
#include "features/documents/infrastructure/renderer/pdf_render_context.h"
#include "features/documents/infrastructure/renderer/training_invoice_identity.h"

#include <QPainter>
#include <QPdfDocument>
#include <QStringList>
#include <QTemporaryFile>

#include <functional>
#include <ostream>
#include <memory>

namespace ledgra::testing {

// The program's five font files, read from the source tree.
QByteArray fontAsset(const QString &path);
std::shared_ptr<AssetPdfFontLoader> testFontLoader();
const pdf::FontSet &testFonts();

// A context for building sections outside a render (the request as given).
PdfRenderContext contextFor(const BillDocumentRenderRequest &request);

// A template of the fixtures' scope for every kind of document, on the given surface.
BillDocumentTemplate::Fields allKinds(BillDocumentLayout layout = BillDocumentLayout::a4());

BillDocumentRenderRequest requestOf(const BillDocumentSnapshot::Fields &snapshot,
                                    const BillDocumentTemplate::Fields &documentTemplate,
                                    bool settlementStatement = false);

// A standard A4 invoice without presentation: `lines` lines with accented
// descriptions, one of them 1 234 567 XAF; a customer with an address, a due
// date, an author and notes.
BillDocumentRenderRequest standardInvoice(int lines);

// A PNG of the given size on white, painted by `paint`.
QByteArray picture(int width, int height, const std::function<void(QPainter &)> &paint = {});
// A presentation of the model with the brand values and printed fields given.
DocumentPresentation presentationOf(const QString &model, const DocumentTextMap &brand,
                                    const DocumentTextSet &a4Fields = {}, const DocumentTextSet &posFields = {},
                                    const DocumentTextMap &answers = {});
// A brand with every seal, message, conditions and policies: logo, https
// website and WhatsApp links, a red stamp and a signature on white paper.
DocumentTextMap fullBrand();
// Every field that the closing and the identity band print.
DocumentTextSet everyField();
// A training invoice with operating terms (2 500 off 10 000), a customer
// and form answers, under the fixtures' template scope.
BillDocumentSnapshot::Fields trainingFields();
// A retail invoice of three articles with a 1 500 XAF discount, 5 000 paid,
// a shop name, a customer with phone, e-mail and address, and an author.
BillDocumentSnapshot::Fields retailFields();
// A retail brand with its coordinates, logo, website and conditions.
DocumentTextMap retailBrand();

// The content of a render laid out as the renderer lays it, footer included.
pdf::LaidOutDocument laidRender(const PdfRenderContext &context);

// Lays the content out on pages of the format (A4 with 12 mm margins by default).
pdf::LaidOutDocument layOut(const QList<pdf::Element> &content, const pdf::FontSet &fonts = testFonts(),
                            std::optional<pdf::PageFormat> format = std::nullopt);
// The drawn text of every text box below `box`, in reading order, each
// paragraph's lines joined by a space.
QStringList textsOf(const pdf::LaidOutBox &box);
QStringList textsOf(const pdf::LaidOutDocument &document);
// The text boxes below `box`.
std::vector<const pdf::LaidOutBox *> textBoxes(const pdf::LaidOutBox &box);

// QtPdf reads the bytes back as a viewer would.
class ReadBack {
public:
    explicit ReadBack(const QByteArray &bytes);
    bool loaded() const { return m_status == QPdfDocument::Error::None; }
    int pages() const { return m_document.pageCount(); }
    QSizeF size(int page) const { return m_document.pagePointSize(page); }
    QString text(int page) { return m_document.getAllText(page).text(); }
    QString meta(QPdfDocument::MetaDataField field) const { return m_document.metaData(field).toString(); }
    // The page drawn at `scale` pixels per point.
    QImage image(int page, double scale) {
        return m_document.render(page, (m_document.pagePointSize(page) * scale).toSize());
    }

private:
    QTemporaryFile m_file;
    QPdfDocument m_document;
    QPdfDocument::Error m_status = QPdfDocument::Error::Unknown;
};

// Text without any white space: the reader may cut table words apart.
QString compact(QString text);

// The PDF and its pdftoppm pages as $LEDGRA_PDF_SHOTS/<name>.pdf and <name>-<page>.png, when that folder is set.
void keepPictures(const QByteArray &bytes, const QString &name);

} // namespace ledgra::testing

namespace ledgra {
inline void PrintTo(const PdfCustomerRow &row, std::ostream *out) {
    *out << "(" << row.label.toStdString() << ", " << row.value.toStdString() << ")";
}
} // namespace ledgra
