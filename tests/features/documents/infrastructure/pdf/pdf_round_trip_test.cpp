/*
 * Writes whole documents to PDF bytes and opens them again with QtPdf, a reader independent of the
 * writer. ReadBack gives page sizes, text, metadata and rendered pictures, which the tests compare
 * with the source document and with the layout that writePdf() returns beside the bytes. A few
 * checks search the raw bytes for PDF names, where the reader offers no way to ask. The last test
 * covers input that must be refused with a typed error.
 */
#include "pdf_sample_document.h"
#include "pdf_test_support.h"

#include "features/documents/infrastructure/pdf/pdf_errors.h"
#include "features/documents/infrastructure/pdf/pdf_file_update.h"

#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <memory>

namespace ledgra::pdf {
namespace {

using testing::documentFonts;
using testing::keepForLooking;

// The text of a page without any white space: on pages dominated by tables the
// reader's line detection may cut words into single letters.
QString compact(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// QtPdf reads the bytes back as a viewer would.
class ReadBack {
public:
    explicit ReadBack(const QByteArray &bytes) {
        // The order matters. Opening the file gives it its name, and flushing brings buffered
        // bytes to disk; QPdfDocument opens the file again by name and would otherwise see it
        // empty or cut short.
        m_file.open();
        m_file.write(bytes);
        m_file.flush();
        m_status = m_document.load(m_file.fileName());
    }
    bool loaded() const { return m_status == QPdfDocument::Error::None; }
    int pages() const { return m_document.pageCount(); }
    QSizeF size(int page) const { return m_document.pagePointSize(page); }
    QString text(int page) { return m_document.getAllText(page).text(); }
    QString meta(QPdfDocument::MetaDataField field) const { return m_document.metaData(field).toString(); }
    // The page drawn at two pixels per point.
    QImage picture(int page) { return m_document.render(page, (size(page) * 2).toSize()); }

private:
    // Declared before the document on purpose: members are destroyed in reverse order, so the
    // reader lets go of the file before the temporary file is removed.
    QTemporaryFile m_file;
    QPdfDocument m_document;
    QPdfDocument::Error m_status = QPdfDocument::Error::Unknown;
};

TEST(PdfRoundTrip, SamplePageKeepsTheTextOfEveryFaceAndTheMetadata) {
    const WrittenPdf written = writePdf(testing::sampleDocument());
    keepForLooking(written.bytes, QStringLiteral("sample.pdf"));
    ReadBack pdf(written.bytes);
    ASSERT_TRUE(pdf.loaded());
    ASSERT_EQ(pdf.pages(), 1);
    EXPECT_NEAR(pdf.size(0).width(), 595.2755905511812, 1e-3);
    EXPECT_NEAR(pdf.size(0).height(), 841.8897637795277, 1e-3);
    const QString text = compact(pdf.text(0));
    for (const char *expected : {"Régulier : Élève à côté, déjà reçu", "Gras : Élève à côté, déjà reçu",
                                 "Italique : Élève à côté, déjà reçu", "Gras italique : Élève à côté, déjà reçu",
                                 "AFFICHAGE : ÉLÈVE À CÔTÉ", "DÉGRADÉ", "N° FA-2026-0042", "QUANTITÉ", "RÈGLEMENT",
                                 "50 % d’avance", "1/1", "WhatsApp", "confidentialité", "…"}) {
        // The expected text goes through compact() as well, since it has blanks that were taken
        // out of the page text.
        EXPECT_TRUE(text.contains(compact(QString::fromUtf8(expected)))) << expected;
    }
    EXPECT_EQ(pdf.meta(QPdfDocument::MetaDataField::Title), QStringLiteral("FACTURE FA-2026-0042"));
    EXPECT_EQ(pdf.meta(QPdfDocument::MetaDataField::Author), QStringLiteral("Académie Lumière"));
    EXPECT_EQ(pdf.meta(QPdfDocument::MetaDataField::Subject), QStringLiteral("FACTURE"));
    EXPECT_EQ(pdf.meta(QPdfDocument::MetaDataField::Creator), QStringLiteral("Ledgra"));
    EXPECT_EQ(pdf.meta(QPdfDocument::MetaDataField::Producer), QStringLiteral("Ledgra"));
    EXPECT_FALSE(text.contains(QStringLiteral("personne"))); // cut by the ellipsis
    // The signature is multiplied onto the stamp beneath it: its white paper
    // leaves the stamp's red visible.
    EXPECT_TRUE(written.bytes.contains("/BM /Multiply"));
    const LaidOutBox *signature = written.layout.pages.front().root.find(QStringLiteral("signature"));
    const LaidOutBox *stamp = written.layout.pages.front().root.find(QStringLiteral("stamp"));
    ASSERT_TRUE(signature != nullptr && stamp != nullptr);
    // Four points inside the signature's corner the paper is still blank, as the stroke starts at
    // a tenth of the width. The stamp below has its red disc there, so the colour found depends on
    // blending alone.
    const QPointF probe = signature->pageRect.topLeft() + QPointF(4, 4);
    ASSERT_TRUE(stamp->pageRect.contains(probe));
    // The picture has two pixels per point, and both it and the layout count from the top left, so
    // doubling the point is enough.
    const QColor seen = pdf.picture(0).pixelColor((probe * 2).toPoint());
    EXPECT_GT(seen.red(), 150) << seen.name().toStdString();
    // White paper painted normally would give a green value near 255. The stamp's red has 40, so
    // the limit of 90 tells the two apart.
    EXPECT_LT(seen.green(), 90) << seen.name().toStdString();
}

TEST(PdfRoundTrip, FlowAndRollPagesHaveTheirExactSizes) {
    const TextStyle body{Typeface::text, 9};
    QList<Element> lines;
    for (int index = 1; index <= 150; ++index) {
        lines.append(text(QStringLiteral("Ligne numéro %1").arg(index), body));
    }
    lines.append(table(testing::sampleItemTable(60)));
    Document document{documentFonts(), {QStringLiteral("Copie historique non payable"), QStringLiteral("Ledgra"), {}, {}, {}}, {}};
    // The footer is called after this statement, during layout, so it keeps its own copy of the
    // text style.
    document.sections.append(Section{PageFormat::a4(Insets::all(28)), lines, {},
                                     [body](const PageContext &context) {
                                         return text(QStringLiteral("Page %1").arg(context.pageNumber), body);
                                     }});
    document.sections.append(
        Section{PageFormat::roll(58, Insets::all(millimetres(4))), {text(QStringLiteral("Reçu de caisse"), body)}, {}, {}});
    document.sections.append(Section{PageFormat{millimetres(80), millimetres(110), Insets::all(millimetres(4))},
                                     {text(QStringLiteral("Rouleau à hauteur fixe"), body)}, {}, {}});
    const WrittenPdf written = writePdf(document);
    keepForLooking(written.bytes, QStringLiteral("flow.pdf"));
    ReadBack pdf(written.bytes);
    ASSERT_TRUE(pdf.loaded());
    // The roll and the fixed-height section take one page each and come last; what remains is the
    // flowing section.
    const int flowPages = static_cast<int>(written.layout.pages.size()) - 2;
    ASSERT_GE(flowPages, 2);
    ASSERT_EQ(pdf.pages(), flowPages + 2);
    int lastLinePage = -1;
    for (int page = 0; page < flowPages; ++page) {
        EXPECT_NEAR(pdf.size(page).width(), 595.2755905511812, 1e-3);
        EXPECT_NEAR(pdf.size(page).height(), 841.8897637795277, 1e-3);
        const QString text = compact(pdf.text(page));
        EXPECT_TRUE(text.contains(QStringLiteral("Page%1").arg(page + 1)));
        if (text.contains(QStringLiteral("Lignenuméro150"))) {
            lastLinePage = page;
        }
    }
    // A first page holding all 150 lines would mean that the flow was never broken.
    ASSERT_GE(lastLinePage, 1);
    // The table starts under the last lines and continues with its heading row.
    for (int page = lastLinePage; page < flowPages; ++page) {
        EXPECT_TRUE(compact(pdf.text(page)).contains(QStringLiteral("QUANTITÉPRODUITS"))) << page;
    }
    // The last row without blanks: number 60, "Ligne 60", then the unit price "2 500 XAF". Finding
    // it on the last flow page shows that the table came through to its end.
    EXPECT_TRUE(compact(pdf.text(flowPages - 1)).contains(QStringLiteral("60Ligne602500XAF")));
    // Pages count from 0 here, so index flowPages is the roll page and the next one the fixed page
    // of 80 by 110 mm, or 226.77 by 311.81 points.
    const QSizeF roll = pdf.size(flowPages);
    EXPECT_NEAR(roll.width(), 164.40944881889766, 1e-3);
    EXPECT_NEAR(roll.height(), written.layout.pages[flowPages].size.height(), 1e-3);
    EXPECT_TRUE(pdf.text(flowPages).contains(QStringLiteral("Reçu de caisse")));
    EXPECT_NEAR(pdf.size(flowPages + 1).width(), 226.7716535433071, 1e-3);
    EXPECT_NEAR(pdf.size(flowPages + 1).height(), 311.81102362204723, 1e-3);
    // Entries left empty are not written.
    EXPECT_EQ(pdf.meta(QPdfDocument::MetaDataField::Title), QStringLiteral("Copie historique non payable"));
    EXPECT_EQ(pdf.meta(QPdfDocument::MetaDataField::Author), QStringLiteral("Ledgra"));
    EXPECT_EQ(pdf.meta(QPdfDocument::MetaDataField::Producer), QString());
    // The blend mode is written only when a document uses it, and nothing here is multiplied.
    EXPECT_FALSE(written.bytes.contains("/BM /Multiply"));
}

TEST(PdfRoundTrip, PicturesAreStoredWithoutLoss) {
    const QByteArray png = testing::samplePicture("PNG", {97, 61}, QColor(0x0D, 0x47, 0xA1), false);
    Document document{documentFonts(), {}, {}};
    document.sections.append(Section{PageFormat::a4(Insets::all(28)), {image(png, {97, 61})}, {}, {}});
    const QByteArray bytes = writePdf(document).bytes;
    // DCTDecode is the PDF filter for JPEG data, so finding it would mean that the PNG was
    // compressed again with loss. The width of 97 shows that the picture keeps its own pixel size.
    EXPECT_FALSE(bytes.contains("/DCTDecode"));
    EXPECT_TRUE(bytes.contains("/Width 97"));
}

TEST(PdfRoundTrip, WriterAndFontFailuresAreTyped) {
    EXPECT_THROW(appendFileUpdate(QByteArray("%PDF-1.4\nrien\n"), {}, {}), WriterError);
    // The data begins with an OpenType signature but has no usable tables behind it, so loading
    // must fail on content and not just on the first four bytes.
    EXPECT_THROW(FontSet::load({QByteArray("OTTO0000000000"), {}, {}, {}, {}}), FormatException);
}

} // namespace
} // namespace ledgra::pdf
