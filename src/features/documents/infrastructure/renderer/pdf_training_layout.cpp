/*
 * Composes the whole A4 page of a training document as a list of elements, in printing order.
 * build() joins sections made by other classes with two made here, the product table and the
 * totals. Sections read the same context, which is held by reference and must outlive the layout.
 * The snapshot must carry operating terms, since totals() dereferences them without a test, and
 * the identity band needs a presentation.
 */
#include "features/documents/infrastructure/renderer/pdf_training_layout.h"

#include "features/documents/infrastructure/renderer/pdf_brand_closing.h"
#include "features/documents/infrastructure/renderer/pdf_financial_sections.h"
#include "features/documents/infrastructure/renderer/pdf_formatters.h"
#include "features/documents/infrastructure/renderer/pdf_training_facts.h"
#include "features/documents/infrastructure/renderer/pdf_training_identity.h"
#include "features/documents/infrastructure/renderer/training_payment_description.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;
using pdf::Element;
using pdf::HAlign;
using pdf::VAlign;

PdfTrainingLayout::PdfTrainingLayout(const PdfRenderContext &context) : m_context(context) {}

Element pdfProductTable(const PdfRenderContext &context, bool trainingDescriptions) {
    const PdfInvoiceColors &colors = context.colors;
    const pdf::TextStyle cell = pdf::TextStyle{pdf::Typeface::text, 8}.withColor(colors.tableText());
    const pdf::TextStyle heading = cell.withBold().withColor(colors.headingText());
    pdf::Table table;
    // Four columns, to which the headings and the cells of each row below must keep in number and
    // order. The product column is the wide one: 3 parts out of 5.8, against 1.1 for each price.
    table.columns = {{0.6, HAlign::center, VAlign::center, HAlign::center, VAlign::center},
                     {3, HAlign::center, VAlign::top, HAlign::left, VAlign::top},
                     {1.1, HAlign::right, VAlign::center, HAlign::right, VAlign::center},
                     {1.1, HAlign::right, VAlign::center, HAlign::right, VAlign::center}};
    pdf::TableRow headingRow{{}, pdf::Paint::gradient(colors.gradient())};
    for (const QString &title : {u"QUANTITÉ"_s, u"PRODUITS"_s, u"PRIX UNITAIRE"_s, u"TOTAL"_s}) {
        headingRow.cells.append({pdf::text(title, heading)});
    }
    table.headingRows = {headingRow};
    for (const BillDocumentLineSnapshot &line : context.snapshot().lines()) {
        // The flag changes just the text of the product cell; quantity and prices are printed from
        // the line either way.
        const QString description =
            trainingDescriptions ? trainingProductDescription(line.description()) : line.description();
        table.rows.append({{{pdf::text(line.quantityLabel(), cell)},
                            {pdf::text(description, cell)},
                            {pdf::text(PdfFormatters::money(line.unitPrice()), cell)},
                            {pdf::text(PdfFormatters::money(line.total()), cell)}}});
    }
    const pdf::BorderSide grid{0.5, colors.border()};
    table.style = {.padding = pdf::Insets::all(4),
                   .outer = {grid, grid, grid, grid},
                   .innerHorizontal = grid,
                   .innerVertical = grid};
    return pdf::table(table).withTag(u"products"_s);
}

Element PdfTrainingLayout::totals() const {
    const PdfRenderContext &c = m_context;
    const BillDocumentSnapshot &snapshot = c.snapshot();
    const BillDocumentAmounts &amounts = snapshot.amounts();
    const DocumentOperatingTerms &terms = *snapshot.operatingTermsV1();
    const pdf::TextStyle style = pdf::TextStyle{pdf::Typeface::text, 8}.withColor(c.colors.tableText());
    // The operating terms hold bare minor units, so the currency is taken from the document's
    // total for all the rows.
    const auto money = [&](qint64 minor) { return PdfFormatters::money(Money(minor, amounts.total().currency())); };
    // The title depends on whether a payment time is recorded; the date and the time are both read
    // from that one value.
    QString title = u"RÈGLEMENT"_s;
    if (terms.paymentAt()) {
        title = u"PAIEMENT DU "_s + PdfFormatters::date(*terms.paymentAt()) + u" À "_s +
                PdfFormatters::time(*terms.paymentAt());
    }
    QList<Element> rows{pdf::box(pdf::text(title, style.withColor(c.colors.headingText())),
                                 {.padding = pdf::Insets::all(3), .fill = pdf::Paint::gradient(c.colors.gradient())})
                            .withTag(u"totals:title"_s)};
    const pdf::BorderSide frame{0.4, c.colors.border()};
    // The first three rows come from the document's amounts and the last two from the operating
    // terms. Nothing is added up here, so the declared advance and remainder print as stored, even
    // if they do not sum to the total.
    const std::pair<QString, QString> lines[] = {
        {u"Total catalogue"_s, money(amounts.subtotal().minorUnits())},
        {PdfFormatters::discountPercent(amounts.discount().minorUnits(), amounts.subtotal().minorUnits()) +
             u" % de rabais"_s,
         u"- "_s + money(amounts.discount().minorUnits())},
        {u"Total convenu"_s, money(amounts.total().minorUnits())},
        {u"Avance déclarée"_s, money(terms.declaredPaidMinor())},
        {u"Montant restant déclaré"_s, money(terms.declaredRemainingMinor())},
    };
    for (const auto &[label, value] : lines) {
        // The highlighted row is found by the word "restant" in its label, which just the last
        // label contains. Rewording that label, or using the word in another, moves the highlight.
        const QColor fill = label.contains(u"restant"_s) ? c.colors.paleEnd() : c.colors.paleStart();
        rows.append(pdf::box(pdf::row({pdf::text(label, style).withFlex(1), pdf::text(value, style)}),
                             {.padding = pdf::Insets::all(2),
                              .fill = pdf::Paint::solid(fill),
                              .borders = {frame, frame, frame, frame}})
                        .withTag(u"totals:row"_s));
    }
    rows.append(pdf::text(u"Les déclarations du formulaire ne valent pas confirmation d’encaissement."_s,
                          pdf::TextStyle{pdf::Typeface::text, 6}.withColor(QColor(0x61, 0x61, 0x61))));
    // The box has a fixed width, so it is the aligned wrapper that moves it to the right edge of
    // the page.
    return pdf::aligned(HAlign::right, pdf::box(pdf::column(rows), {.width = kTotalsWidth}).withTag(u"totals"_s));
}

QList<Element> PdfTrainingLayout::build() const {
    const PdfRenderContext &c = m_context;
    // Declared before the page list because the facts keep a reference to the identity it owns; it
    // has to stay alive until their build() has run.
    const PdfTrainingIdentity identity(c);
    const PdfFinancialSections financial(c);
    QList<Element> page{identity.header(),
                        pdf::verticalGap(6),
                        PdfTrainingFacts(c, identity.identity()).build(),
                        pdfProductTable(c, true),
                        pdf::verticalGap(6),
                        totals()};
    // The instalment sections come back as a list, which may add several elements or none. Payment
    // and notes follow just when the snapshot holds them, and the closing ends the page in either
    // case.
    page.append(installmentSections(c, false, true));
    if (c.snapshot().payment()) {
        page.append(financial.payment());
    }
    if (c.snapshot().notes()) {
        page.append(financial.notes());
    }
    page.append(PdfBrandClosing(c).build());
    return page;
}

} // namespace ledgra
