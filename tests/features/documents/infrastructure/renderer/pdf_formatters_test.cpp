/*
 * Checks the building blocks of the PDF invoices: text formatting of amounts, dates, percentages
 * and colours, the colour set derived from a brand, the dashed separator, and gradient text. The
 * formatter and colour tests compare returned values directly with literals. The separator and
 * gradient text are also laid out as custom boxes, and the gradient text goes on to be written to
 * a real PDF and read back, which ties the measured glyph box to the box in the written layout.
 * The tests share no mutable state.
 */
#include "core/domain/exact_integer.h"
#include "features/documents/infrastructure/renderer/pdf_formatters.h"
#include "features/documents/infrastructure/renderer/pdf_gradient_text.h"
#include "features/documents/infrastructure/renderer/pdf_invoice_colors.h"

#include "../../domain/document_test_support.h"
#include "../../domain/snapshot_fixtures.h"
#include "renderer_test_support.h"

#include <QFontMetricsF>
#include <QImage>

#include <limits>

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The parse result is dereferenced unchecked, so the literal must be a valid ISO 8601 instant.
Instant at(const char *iso) { return *Instant::parseIso8601(QString::fromLatin1(iso)); }

// Puts the brand map on top of the default presentation, so a key missing from the map exercises
// the fallback and not an error.
BillDocumentRenderRequest withBrand(const DocumentTextMap &brand) {
    auto documentTemplate = templateFields();
    documentTemplate.presentation = DocumentPresentation::defaults().withBrand(brand);
    return requestOf(snapshotFields(), documentTemplate);
}

} // namespace

// The currency's number of decimals places the comma: 1234 gives "1 234" with none and "1,234"
// with three. Small amounts are padded with zeros, so 5 US cents become "0,05". The lowest qint64
// is included because its absolute value does not fit in a qint64, so simply negating it before
// grouping the digits would overflow.
TEST(PdfFormatters, MoneyGroupsDigitsWithPlainSpacesAndKeepsTheCode) {
    const struct {
        qint64 minor;
        Currency currency;
        const char *expected;
    } cases[] = {
        {0, xaf(), "0 XAF"},
        {999, xaf(), "999 XAF"},
        {1000, xaf(), "1 000 XAF"},
        {-1000, xaf(), "-1 000 XAF"},
        {1234567, xaf(), "1 234 567 XAF"},
        {-123456, usd(), "-1 234,56 USD"},
        {5, usd(), "0,05 USD"},
        {1234, Currency(u"BHD"_s, 3), "1,234 BHD"},
        {std::numeric_limits<qint64>::min(), usd(), "-92 233 720 368 547 758,08 USD"},
    };
    for (const auto &c : cases) {
        const QString text = PdfFormatters::money(Money(c.minor, c.currency));
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.minor;
        // Never a no-break or narrow no-break space, whatever the locale.
        EXPECT_FALSE(text.contains(QChar(0x00A0)) || text.contains(QChar(0x202F))) << text;
    }
}

TEST(PdfFormatters, DatesAndTimesReadTheInstantsOwnCalendarFields) {
    EXPECT_EQ(PdfFormatters::date(at("2026-03-05T10:00:00Z")), u"05/03/2026"_s);
    // No zone conversion: the last minute of a UTC day stays on that day.
    EXPECT_EQ(PdfFormatters::date(at("2026-03-05T23:59:59.999Z")), u"05/03/2026"_s);
    EXPECT_EQ(PdfFormatters::time(at("2026-03-05T23:59:59.999Z")), u"23:59"_s);
    EXPECT_EQ(PdfFormatters::time(at("2026-03-05T07:05:00Z")), u"07:05"_s);
    // This instant is 3600 seconds before the epoch. A day count truncated towards zero would give
    // day 0 and print 01/01/1970.
    EXPECT_EQ(PdfFormatters::date(at("1969-12-31T23:00:00Z")), u"31/12/1969"_s);
}

TEST(PdfFormatters, DiscountPercentIsExactWithTwoDecimalsRoundedHalfUp) {
    const struct {
        qint64 discount;
        qint64 subtotal;
        const char *expected;
    } cases[] = {
        {0, 10000, "0.00"},          {2500, 10000, "25.00"}, {1, 3, "33.33"},  {2, 3, "66.67"},
        {1, 20000, "0.01"},          {1, 40000, "0.00"},     {1, 8, "12.50"},  {500, 0, "0.00"},
        {kMaxExactInteger, kMaxExactInteger, "100.00"},      {kMaxExactInteger, 1, "900719925474099100.00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PdfFormatters::discountPercent(c.discount, c.subtotal), QString::fromLatin1(c.expected))
            << c.discount << " / " << c.subtotal;
    }
}

// The value is packed as alpha, red, green, blue from the highest byte down. Four different bytes
// make a swapped channel show up.
TEST(PdfFormatters, ColoursKeepEveryChannelAndTheAlpha) {
    const QColor color = PdfFormatters::color(DocumentColor{0x80123456u});
    EXPECT_EQ(color.alpha(), 0x80);
    EXPECT_EQ(color.red(), 0x12);
    EXPECT_EQ(color.green(), 0x34);
    EXPECT_EQ(color.blue(), 0x56);
}

// With no presentation, the flag passed to body() picks between the dark text colour and the muted
// one, and bodyStyle() follows the same choice.
TEST(PdfInvoiceColors, DefaultsWithoutPresentationTakeTheThemeForBodyTexts) {
    const PdfInvoiceColors colors(requestOf(snapshotFields(), templateFields()), QString());
    EXPECT_EQ(colors.start(), QColor(0x16, 0x78, 0xB8));
    EXPECT_EQ(colors.end(), QColor(0xBB, 0x36, 0xBD));
    EXPECT_EQ(colors.paleStart(), QColor(0xED, 0xF7, 0xFD));
    EXPECT_EQ(colors.paleEnd(), QColor(0xF8, 0xEF, 0xFA));
    EXPECT_EQ(colors.identityBorder(), colors.end());
    EXPECT_EQ(colors.body(false), QColor(0x15, 0x25, 0x36));
    EXPECT_EQ(colors.body(true), QColor(0x61, 0x74, 0x87));
    EXPECT_EQ(colors.bodyStyle(9, true).paint, pdf::Paint::solid(QColor(0x61, 0x74, 0x87)));
    EXPECT_EQ(colors.gradient(), pdf::LinearGradient::leftToRight(colors.start(), colors.end()));
    // The number runs its gradient the opposite way to the main one, from end to start, and the
    // separator does the same from top to bottom.
    EXPECT_EQ(colors.numberGradient(), pdf::LinearGradient::leftToRight(colors.end(), colors.start()));
    EXPECT_EQ(colors.separatorGradient(), pdf::LinearGradient::topToBottom(colors.end(), colors.start()));
}

TEST(PdfInvoiceColors, BrandValuesSetTheTintsBorderAndBodyColour) {
    // A blank value counts as unset: the fixed pale shade stays.
    const PdfInvoiceColors blank(withBrand({{u"gradient_start"_s, u"  "_s}}), QString());
    EXPECT_EQ(blank.paleStart(), QColor(0xED, 0xF7, 0xFD));

    // Black and pure red put channels at both ends of the range: a channel at 0 becomes 0.94 and a
    // channel at 1 stays 1.
    const PdfInvoiceColors brand(withBrand({{u"gradient_start"_s, u"#000000"_s},
                                            {u"gradient_end"_s, u"#FF0000"_s},
                                            {u"border_color"_s, u"#00FF00"_s},
                                            {u"body_text_color"_s, u"#333333"_s}}),
                                 QString());
    // A 6 % tint on white: 1 − (1 − c) × 0.06 per channel.
    EXPECT_NEAR(brand.paleStart().redF(), 0.94, 0.002);
    // The tolerance of 0.002 covers rounding to 8 bits: 0.94 × 255 is 239.7, stored as 240, which
    // reads back as 0.9412.
    EXPECT_NEAR(brand.paleStart().blueF(), 0.94, 0.002);
    EXPECT_NEAR(brand.paleEnd().redF(), 1.0, 0.002);
    EXPECT_NEAR(brand.paleEnd().greenF(), 0.94, 0.002);
    // The tint is already mixed with white, so it is opaque and does not rely on what lies beneath
    // it.
    EXPECT_EQ(brand.paleEnd().alpha(), 255);
    EXPECT_EQ(brand.identityBorder(), QColor(0x00, 0xFF, 0x00));
    // The brand's body colour serves muted texts too.
    EXPECT_EQ(brand.body(true), QColor(0x33, 0x33, 0x33));
    EXPECT_EQ(brand.body(false), QColor(0x33, 0x33, 0x33));

    // Unlike a blank value, a malformed one is refused while the colours are being constructed,
    // and the message names the brand key at fault.
    EXPECT_EQ(messageOf<FormatException>([] { PdfInvoiceColors(withBrand({{u"border_color"_s, u"#12"_s}})); }),
              u"Couleur de facture invalide : border_color"_s);
}

TEST(PdfGradientSeparator, DashesOfThreePointsFromTheBottomEdge) {
    // Dashes are 3 high and start every 6 points, measured upwards from the bottom: the first top
    // is 50 − 3 = 47, the next 41. Offsets 0 to 48 give nine dashes, and the last has only 2
    // points left.
    const QList<QRectF> dashes = PdfGradientSeparator::dashes({1, 50});
    ASSERT_EQ(dashes.size(), 9);
    EXPECT_EQ(dashes.front(), QRectF(0, 47, 1, 3));
    EXPECT_EQ(dashes.at(1), QRectF(0, 41, 1, 3));
    EXPECT_EQ(dashes.back(), QRectF(0, 0, 1, 2)); // offset 48, cut by the top edge
    const auto laid = layOut({PdfGradientSeparator::element(pdf::LinearGradient::topToBottom(Qt::red, Qt::blue))});
    const auto *custom = laid.pages.front().root.findAll(pdf::BoxKind::custom).front();
    EXPECT_EQ(custom->size, QSizeF(1, 50));
}

TEST(PdfGradientText, ItsBoxIsTheGlyphInkAndTheTextStaysReadable) {
    const QRectF ink = PdfGradientText::glyphBox(testFonts(), u"FA-2026-7"_s, 15, false);
    EXPECT_LT(ink.top(), 0); // above the baseline
    // 2835 dots per metre × 0.0254 is about 72 per inch, so the metrics come out in points and can
    // be compared with the ink box.
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(2835); // 72 dpi, as the writer
    device.setDotsPerMeterY(2835);
    const QFontMetricsF metrics(testFonts().font(pdf::Typeface::text, 15, false, false), &device);
    // The ink must be lower than the font's full line height, which also reserves room for
    // ascenders and descenders that this text may not use.
    EXPECT_LT(ink.height(), metrics.height());
    EXPECT_LE(ink.width(), metrics.horizontalAdvance(u"FA-2026-7"_s));
    EXPECT_GT(PdfGradientText::glyphBox(testFonts(), u"07"_s, 34, true).height(),
              PdfGradientText::glyphBox(testFonts(), u"07"_s, 15, true).height());

    const pdf::LinearGradient gradient = pdf::LinearGradient::leftToRight(QColor(0xBB, 0x36, 0xBD), QColor(0x16, 0x78, 0xB8));
    pdf::Document document{testFonts(), {}, {}};
    document.sections.append({pdf::PageFormat::a4(pdf::Insets::all(30)),
                              {PdfGradientText::element(testFonts(), u"FA-2026-7"_s, 15, gradient, false)},
                              {},
                              {}});
    const pdf::WrittenPdf written = pdf::writePdf(document);
    const auto *custom = written.layout.pages.front().root.findAll(pdf::BoxKind::custom).front();
    // The custom box must take exactly the measured ink size, since surrounding content is placed
    // from the box and not from the drawn glyphs.
    EXPECT_NEAR(custom->size.width(), ink.width(), 1e-9);
    EXPECT_NEAR(custom->size.height(), ink.height(), 1e-9);
    // Gradient-filled glyphs could end up as bare shapes. Finding the string in the extracted text
    // shows that it can still be searched and copied.
    ReadBack pdf(written.bytes);
    ASSERT_TRUE(pdf.loaded());
    EXPECT_TRUE(pdf.text(0).contains(u"FA-2026-7"_s)) << pdf.text(0).toStdString();
}
