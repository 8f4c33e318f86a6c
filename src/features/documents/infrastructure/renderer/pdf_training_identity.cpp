/*
 * Draws the top of an A4 presentation document: the seller block on the left, and on the right the
 * number band, an optional mark and the customer bar. The constructor derives a
 * TrainingInvoiceIdentity from the snapshot and its presentation; the band, the mark and the
 * customer table read from it, while the seller block asks PdfTrainingSeller. The context is held
 * by reference and must outlive the object. pdfCustomerTable() stands apart from the class so that
 * other sections can draw the same rows with their own lines.
 */
#include "features/documents/infrastructure/renderer/pdf_training_identity.h"

#include "features/documents/infrastructure/renderer/pdf_gradient_text.h"
#include "features/documents/infrastructure/renderer/pdf_training_seller.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;
using pdf::Element;

namespace {

// These shares serve twice: as the flex factors of the row in header() and in the width worked out
// by sellerBlock(). Both uses must follow the same values, or the text limit no longer fits the
// column.
constexpr double kSellerShare = 2;
constexpr double kNumberShare = 3;
constexpr double kLogoGap = 20;

} // namespace

PdfTrainingIdentity::PdfTrainingIdentity(const PdfRenderContext &context)
    : m_context(context), m_identity(context.snapshot(), context.requirePresentation()) {}

Element PdfTrainingIdentity::sellerBlock() const {
    const PdfRenderContext &c = m_context;
    const PdfTrainingSeller seller(c);
    const pdf::TextStyle style = c.baseStyle(8);
    QList<Element> lines;
    for (const QString &line : seller.lines()) {
        lines.append(pdf::box(pdf::text(line, style), {.padding = {0, 0, 3, 0}}));
    }
    // The band's row gives the seller block two fifths of the width.
    const double width = c.contentWidth() * kSellerShare / (kSellerShare + kNumberShare);
    // The text may fill what the logo and its gap leave: of a content width of 500 the block gets
    // 200, and 200 - 76 - 20 leaves 104. The space is kept free even when no logo prints. The
    // lower bound of 0 stops a very narrow page from giving a negative width.
    const Element coordinates =
        pdf::box(pdf::column(lines, {.cross = pdf::CrossAxis::start}),
                 {.maxWidth = std::max(0.0, width - kLogoSide - kLogoGap)})
            .withTag(u"identity:seller"_s);
    // Flexible spaces on both sides of the logo centre it in the room beside the text.
    QList<Element> parts{coordinates, pdf::flexibleSpace()};
    if (const auto logo = seller.logoBytes()) {
        parts.append(pdf::box(pdf::image(*logo, {.width = kLogoSide,
                                                 .height = kLogoSide,
                                                 .fit = pdf::ImageFit::cover,
                                                 .radius = 12}),
                              {.padding = {6, 0, 0, 0}})
                         .withTag(u"identity:logo"_s));
    }
    parts.append(pdf::flexibleSpace());
    return pdf::row(parts);
}

pdf::Borders PdfTrainingIdentity::numberBandFrame() const {
    const PdfRenderContext &c = m_context;
    const pdf::BorderSide side{1.5, c.colors.identityBorder()};
    // An empty configured id must match no workspace, hence the first test.
    const bool darkWorkspace = !c.darkIdentityWorkspaceId.isEmpty() &&
                               c.snapshot().workspaceId().value() == c.darkIdentityWorkspaceId;
    // The test is for anything but pure white, so a pale ground also counts as coloured. rgb()
    // leaves transparency out of the comparison.
    if (darkWorkspace && c.colors.identityBackground().rgb() != QColor(Qt::white).rgb()) {
        pdf::Borders bottomOnly;
        bottomOnly.bottom = side;
        return bottomOnly;
    }
    return pdf::Borders{side, side, side, side};
}

Element PdfTrainingIdentity::numberBand() const {
    const PdfRenderContext &c = m_context;
    const pdf::LinearGradient gradient = c.colors.numberGradient();
    // Each part takes an equal third of what the separators leave, because all share the flex
    // factor 1. Text too wide for its part is scaled down rather than wrapped, which keeps the
    // band at its fixed height.
    const auto part = [&](const QString &text, double size, bool bold, double sides, const QString &tag) {
        return pdf::box(pdf::scaleDown(PdfGradientText::element(c.fonts, text, size, gradient, bold).withTag(tag)),
                        {.padding = {0, sides, 0, sides},
                         .align = pdf::HAlign::center,
                         .verticalAlign = pdf::VAlign::center,
                         .expand = true})
            .withFlex(1);
    };
    const Element separator = PdfGradientSeparator::element(c.colors.separatorGradient());
    const Element content = pdf::row({part(m_identity.authorCode(), 30, true, 0, u"band:author"_s), separator,
                                      part(m_identity.numberLabel(), 15, false, 3, u"band:number"_s), separator,
                                      part(m_identity.day(), 34, true, 0, u"band:day"_s)},
                                     {.cross = pdf::CrossAxis::center});
    return pdf::box(content, {.padding = {3, 0, 3, 0},
                              .fill = pdf::Paint::solid(c.colors.identityBackground()),
                              .borders = numberBandFrame(),
                              .height = 58,
                              .verticalAlign = pdf::VAlign::center,
                              .expand = true})
        .withTag(u"band"_s);
}

Element PdfTrainingIdentity::header() const {
    const PdfRenderContext &c = m_context;
    QList<Element> right{numberBand()};
    // The copy mark wins when a document is both a copy and a draft. A document that is neither
    // gets a plain gap instead, so the band and the customer bar never touch.
    const QString mark = m_identity.isTelluraCopy() ? u"COPIE TELLURA NON PAYABLE"_s
                         : m_identity.isDraft()     ? u"NON ÉMISE"_s
                                                    : QString();
    if (mark.isEmpty()) {
        right.append(pdf::verticalGap(12));
    } else {
        right.append(pdf::box(pdf::text(mark, c.baseStyle(9).withBold(), {.align = pdf::HAlign::center}),
                              {.padding = {5, 0, 5, 0}})
                         .withTag(u"identity:mark"_s));
    }
    const pdf::TextStyle bar =
        c.baseStyle(11).withTypeface(pdf::Typeface::display).withColor(c.colors.headingText());
    right.append(pdf::box(pdf::text(u"INFORMATIONS CLIENT"_s, bar, {.align = pdf::HAlign::center}),
                          {.padding = {5, 0, 5, 0}, .fill = pdf::Paint::gradient(c.colors.gradient())})
                     .withTag(u"identity:bar"_s));
    // The inset on the right-hand box moves the band, mark and bar together, so they keep one
    // common edge.
    return pdf::row({sellerBlock().withFlex(kSellerShare),
                     pdf::box(pdf::column(right), {.padding = {15, 0, 0, 0}}).withFlex(kNumberShare)},
                    {.cross = pdf::CrossAxis::start})
        .withTag(u"identity"_s);
}

Element PdfTrainingIdentity::customer() const {
    const pdf::BorderSide line{0.5, m_context.colors.border()};
    return pdfCustomerTable(m_context, m_identity.customerRows(),
                            {.outer = {line, line, line, line}, .innerHorizontal = line, .innerVertical = line})
        .withTag(u"customer"_s);
}

Element pdfCustomerTable(const PdfRenderContext &context, const QList<PdfCustomerRow> &rows,
                         const pdf::TableStyle &lines) {
    const PdfInvoiceColors &colors = context.colors;
    pdf::Table table;
    table.columns = {{.ratio = 1}, {.ratio = 2.7}};
    table.style = lines;
    // Set after the caller's style is copied, so the padding here replaces any that the caller
    // passed; just the lines are the caller's choice.
    table.style.padding = {2.5, 3, 2.5, 3};
    // Rows are coloured by the exact text of their label. "Ville" gets the pale start colour,
    // "Tél." the full start colour with heading text, and a label found in neither place the pale
    // end colour. Renaming a label where the rows are made therefore changes its colour unless it
    // is renamed here too.
    static const QStringList placeLabels{u"Pays"_s, u"Ville"_s, u"Quartier"_s, u"Profession"_s};
    for (const PdfCustomerRow &row : rows) {
        const bool phone = row.label == u"Tél."_s;
        const QColor fill = phone                              ? colors.start()
                            : placeLabels.contains(row.label) ? colors.paleStart()
                                                               : colors.paleEnd();
        const pdf::TextStyle value = pdf::TextStyle{pdf::Typeface::text, 8}.withColor(
            phone ? colors.headingText() : colors.tableText());
        table.rows.append({{{pdf::text(row.label, value.withBold())}, {pdf::text(row.value, value)}},
                           pdf::Paint::solid(fill)});
    }
    return pdf::table(table);
}

} // namespace ledgra
