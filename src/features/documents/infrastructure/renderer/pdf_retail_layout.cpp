/*
 * Assembles a retail page as a list of elements from top to bottom. The identity, facts, product
 * table and closing come from other section builders, while the payment panel is built here out of
 * framed amount rows. Settlement statements and ordinary documents take the same path: a statement
 * gains a title and loses the instalment sections. Optional parts are tested against the snapshot
 * before they are added, so absent data leaves no empty block.
 */
#include "features/documents/infrastructure/renderer/pdf_retail_layout.h"

#include "features/documents/infrastructure/renderer/pdf_brand_closing.h"
#include "features/documents/infrastructure/renderer/pdf_brand_sections.h"
#include "features/documents/infrastructure/renderer/pdf_financial_sections.h"
#include "features/documents/infrastructure/renderer/pdf_formatters.h"
#include "features/documents/infrastructure/renderer/pdf_training_facts.h"
#include "features/documents/infrastructure/renderer/pdf_training_identity.h"
#include "features/documents/infrastructure/renderer/pdf_training_layout.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;
using pdf::Element;

// Keeps a reference to the context, which must outlive this object.
PdfRetailLayout::PdfRetailLayout(const PdfRenderContext &context) : m_context(context) {}

QList<PdfCustomerRow> PdfRetailLayout::customerRows() const {
    // The brand customer table's rows: the page is always A4.
    return PdfBrandSections(m_context).customerRows();
}

// Bold and balance are separate choices: the total is bold on the usual pale fill, while the
// amount still due is bold on the other pale shade. The label takes the free width, which pushes
// the amount to the right edge.
Element PdfRetailLayout::amountRow(const QString &label, const QString &amount, bool bold, bool balance) const {
    const PdfInvoiceColors &colors = m_context.colors;
    const pdf::TextStyle style = pdf::TextStyle{pdf::Typeface::text, 8, bold}.withColor(colors.tableText());
    const pdf::BorderSide frame{0.4, colors.border()};
    return pdf::box(pdf::row({pdf::text(label, style).withFlex(1), pdf::text(amount, style)}),
                    {.padding = {3, 4, 3, 4},
                     .fill = pdf::Paint::solid(balance ? colors.paleEnd() : colors.paleStart()),
                     .borders = {frame, frame, frame, frame}})
        .withTag(u"totals:row"_s);
}

// Catalogue total, total to pay, paid and remaining amounts are printed even at zero. Discount,
// taxes, shipping and adjustment are left out at zero, so a plain sale shows four rows under the
// title.
Element PdfRetailLayout::paymentPanel() const {
    const PdfRenderContext &c = m_context;
    const BillDocumentAmounts &amounts = c.snapshot().amounts();
    const pdf::TextStyle heading =
        pdf::TextStyle{pdf::Typeface::text, 8, true}.withColor(c.colors.headingText());
    QList<Element> rows{pdf::box(pdf::text(u"RÈGLEMENT"_s, heading),
                                 {.padding = pdf::Insets::all(4), .fill = pdf::Paint::gradient(c.colors.gradient())})
                            .withTag(u"totals:title"_s),
                        amountRow(u"Total catalogue"_s, PdfFormatters::money(amounts.subtotal()), false)};
    if (amounts.discount().minorUnits() != 0) {
        // The minus is text placed before the formatted amount and not part of the value, so a
        // positive discount reads as a deduction.
        rows.append(amountRow(u"Remise"_s, u"- "_s + PdfFormatters::money(amounts.discount()), false));
    }
    // The pointers refer to amounts inside the snapshot, which the context keeps alive for the
    // whole loop. The array order is the printed order, with taxes before shipping here, the
    // reverse of the roll.
    const std::pair<QString, const Money *> optional[] = {{u"Taxes"_s, &amounts.tax()},
                                                          {u"Livraison"_s, &amounts.shipping()},
                                                          {u"Régularisation"_s, &amounts.adjustment()}};
    for (const auto &[label, amount] : optional) {
        if (amount->minorUnits() != 0) {
            rows.append(amountRow(label, PdfFormatters::money(*amount), false));
        }
    }
    rows.append(amountRow(u"Total à payer"_s, PdfFormatters::money(amounts.total()), true));
    rows.append(amountRow(u"Payé confirmé"_s, PdfFormatters::money(amounts.paid()), false));
    rows.append(amountRow(u"Reste à payer"_s, PdfFormatters::money(amounts.balance()), true, true));
    // A draft has not been issued, so the panel says under the amounts that no payment is
    // confirmed, whatever the paid row shows.
    if (pdfIsDraftNumber(c.snapshot())) {
        rows.append(pdf::verticalGap(3));
        rows.append(pdf::text(u"Aperçu non émis. Aucun encaissement confirmé."_s,
                              pdf::TextStyle{pdf::Typeface::text, 6}.withColor(QColor(0x61, 0x61, 0x61)))
                        .withTag(u"totals:draft"_s));
    }
    // The box fixes the panel's width and the alignment sets it against the right edge; without
    // the box, the flexible labels would have no such limit.
    return pdf::aligned(pdf::HAlign::right,
                        pdf::box(pdf::column(rows), {.width = kPanelWidth}).withTag(u"totals"_s));
}

QList<Element> PdfRetailLayout::build() const {
    const PdfRenderContext &c = m_context;
    const BillDocumentSnapshot &snapshot = c.snapshot();
    const bool statement = c.request.isSettlementStatement();
    // One identity object serves both the header and the facts below, so the two are drawn from
    // the same data.
    const PdfTrainingIdentity identity(c);
    const PdfFinancialSections financial(c);
    QList<Element> page;
    // The title comes before the identity band, so on a statement it is the first thing on the
    // page.
    if (statement) {
        page.append(pdf::box(pdf::text(u"SITUATION DE RÈGLEMENT"_s,
                                       c.baseStyle(14).withTypeface(pdf::Typeface::display),
                                       {.align = pdf::HAlign::center}),
                             {.padding = {0, 0, 8, 0}})
                        .withTag(u"retail:title"_s));
    }
    page.append(identity.header());
    if (snapshot.storeName()) {
        page.append(pdf::box(pdf::text(u"Boutique : "_s + *snapshot.storeName(), c.baseStyle(10).withBold()),
                             {.padding = {5, 0, 5, 0}})
                        .withTag(u"retail:shop"_s));
    }
    page.append(pdf::verticalGap(6));
    page.append(PdfTrainingFacts(c, identity.identity(), customerRows(), false).build());
    page.append(pdfProductTable(c, false));
    page.append(pdf::verticalGap(6));
    page.append(paymentPanel());
    // A statement leaves out the instalment sections, though its payment and notes are still
    // printed when the snapshot has them.
    if (!statement) {
        page.append(installmentSections(c));
    }
    if (snapshot.payment()) {
        page.append(financial.payment());
    }
    if (snapshot.notes()) {
        page.append(financial.notes());
    }
    page.append(PdfBrandClosing(c).build());
    return page;
}

} // namespace ledgra
