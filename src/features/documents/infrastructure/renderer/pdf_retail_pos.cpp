/*
 * Builds a retail receipt as one list of elements for a roll, choosing smaller type on narrow
 * paper. The build starts with the shop identity, then adds number, date, customer lines, items,
 * amounts and the closing in reading order. Brand settings decide which identity and customer
 * lines appear, and the seller's own details fill in for blank brand values. The identity step
 * requires a presentation, so the build throws StateException at its start when the template has
 * none. Type sizes all follow from the template's width, which keeps the parts in proportion.
 */
#include "features/documents/infrastructure/renderer/pdf_retail_pos.h"

#include "features/documents/infrastructure/renderer/pdf_brand_closing.h"
#include "features/documents/infrastructure/renderer/pdf_brand_sections.h"
#include "features/documents/infrastructure/renderer/pdf_formatters.h"

#include <QRegularExpression>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;
using pdf::Element;
using pdf::HAlign;
using pdf::VAlign;

namespace {

// The comparison with this width is strict: a 58 mm roll is narrow, while one of exactly 70 mm
// gets the larger sizes.
constexpr double kNarrowBelowMm = 70;

} // namespace

// Keeps a reference to the context, which must outlive this object.
PdfRetailPos::PdfRetailPos(const PdfRenderContext &context) : m_context(context) {}

bool PdfRetailPos::narrow() const { return m_context.request.documentTemplate().layout().widthMm() < kNarrowBelowMm; }

QString PdfRetailPos::amountWithoutCode(const Money &amount) {
    // Matches one whitespace character and three capitals at the very end of the text, so "2 500
    // XOF" becomes "2 500". A text that ends otherwise, for instance with a symbol, is left as it
    // is. The expression is static so that it is built once and not for each table cell.
    static const QRegularExpression code(u"\\s[A-Z]{3}\\z"_s);
    QString text = PdfFormatters::money(amount);
    text.remove(code);
    return text;
}

// Puts the logo beside the title and brand name, then sets the shop, legal name and contact
// details below as centred lines. Lines with nothing to say are dropped, so they leave no gap.
QList<Element> PdfRetailPos::identity() const {
    const PdfRenderContext &c = m_context;
    const DocumentPresentation &presentation = c.requirePresentation();
    const BillDocumentSnapshot &snapshot = c.snapshot();
    const pdf::TextStyle base = c.baseStyle(baseSize());
    const auto centred = [&base](const QString &text, bool bold = false) {
        return pdf::text(text, base.withBold(bold), {.align = HAlign::center});
    };
    QString title = u"FACTURE"_s;
    // The statement test comes first, so a settlement statement keeps its own title even when the
    // snapshot's kind is a receipt.
    if (c.request.isSettlementStatement()) {
        title = u"SITUATION DE RÈGLEMENT"_s;
    } else if (snapshot.kind() == BillDocumentKind::receipt) {
        title = u"REÇU DE PAIEMENT"_s;
    }
    const QString brandName = pdfBrandName(c);
    // The flexible width gives the heading whatever the logo leaves, or the full row without one.
    // Stretching its children to that width is what lets the centred texts sit in the middle of
    // it.
    const Element heading =
        pdf::column({pdf::text(title, c.baseStyle(narrow() ? 10 : 12).withTypeface(pdf::Typeface::display),
                               {.align = HAlign::center})
                         .withTag(u"pos:title"_s),
                     centred(brandName, true).withTag(u"pos:brand"_s)},
                    {.cross = pdf::CrossAxis::stretch})
            .withFlex(1);
    QList<Element> top;
    // The logo needs both the setting and an actual image. The gap is added with the image, so a
    // heading without a logo is not shifted to the right.
    if (presentation.shows(u"logo"_s, true)) {
        if (const auto logo = presentation.image(u"logo"_s)) {
            top.append(pdf::image(*logo, {.width = narrow() ? 32.0 : 42.0, .height = 42}).withTag(u"pos:logo"_s));
            top.append(pdf::horizontalGap(5));
        }
    }
    top.append(heading);
    QList<Element> lines{pdf::row(top, {.cross = pdf::CrossAxis::center}).withTag(u"pos:top"_s)};
    if (snapshot.storeName()) {
        lines.append(centred(u"Boutique : "_s + *snapshot.storeName(), true).withTag(u"pos:shop"_s));
    }
    const QString legalName = presentation.value(u"legal_name"_s);
    // The legal name is skipped when it equals the brand name already printed above. The
    // comparison is exact, so a difference in case alone prints both.
    if (!legalName.isEmpty() && legalName != brandName) {
        lines.append(centred(legalName).withTag(u"pos:coordinate"_s));
    }
    const BillDocumentParty &seller = snapshot.seller();
    // An empty brand value counts as not set. Each field falls back separately, so a brand phone
    // number can appear beside the seller's own address.
    const auto brandOr = [&presentation](const QString &key, const QString &own) {
        const QString value = presentation.value(key);
        return value.isEmpty() ? own : value;
    };
    // Address parts are joined into one text, and a detail that both the brand and the seller lack
    // ends as an empty string, which the loop skips.
    for (const QString &line : {brandOr(u"address"_s, seller.addressLines().join(u", "_s)),
                                brandOr(u"phone"_s, seller.phone().value_or(QString())),
                                brandOr(u"tax"_s, seller.taxIdentifier().value_or(QString()))}) {
        if (!line.isEmpty()) {
            lines.append(centred(line).withTag(u"pos:coordinate"_s));
        }
    }
    return lines;
}

// Collects plain texts first and styles them in one place at the end. The printed answers and the
// cashier do not depend on a customer, so a sale without one can still produce lines here.
QList<Element> PdfRetailPos::customerLines() const {
    const PdfRenderContext &c = m_context;
    const DocumentPresentation &presentation = c.requirePresentation();
    const BillDocumentSnapshot &snapshot = c.snapshot();
    const pdf::TextStyle base = c.baseStyle(baseSize());
    QStringList texts;
    if (const auto &customer = snapshot.customer()) {
        texts.append(u"Client : "_s + customer->displayName());
        // A contact line needs both the customer's data and the setting that shows it. The
        // customer's name has no such setting and is printed whenever there is a customer.
        if (customer->phone() && presentation.shows(u"phone"_s, true)) {
            texts.append(u"Contact : "_s + *customer->phone());
        }
        if (customer->email() && presentation.shows(u"email"_s, true)) {
            texts.append(u"E-mail : "_s + *customer->email());
        }
        if (!customer->addressLines().isEmpty() && presentation.shows(u"address"_s, true)) {
            texts.append(u"Adresse : "_s + customer->addressLines().join(u", "_s));
        }
    }
    for (const PdfCustomerRow &answer : pdfPrintedAnswers(presentation, true)) {
        texts.append(answer.label + u" : "_s + answer.value);
    }
    if (presentation.shows(u"author"_s, true) && snapshot.authorDisplayName()) {
        texts.append(u"Caissier : "_s + *snapshot.authorDisplayName());
    }
    QList<Element> lines;
    for (const QString &text : texts) {
        lines.append(pdf::text(text, base).withTag(u"pos:customer"_s));
    }
    return lines;
}

Element PdfRetailPos::itemTable() const {
    const PdfRenderContext &c = m_context;
    const pdf::TextStyle cell = pdf::TextStyle{pdf::Typeface::text, cellSize()}.withColor(c.colors.tableText());
    const pdf::TextStyle heading =
        pdf::TextStyle{pdf::Typeface::text, baseSize(), true}.withColor(c.colors.headingText());
    pdf::Table table;
    table.columns = {{2.2, HAlign::center, VAlign::top, HAlign::left, VAlign::top},
                     {0.55, HAlign::center, VAlign::top, HAlign::center, VAlign::top},
                     {1.1, HAlign::right, VAlign::top, HAlign::right, VAlign::top},
                     {1.1, HAlign::right, VAlign::top, HAlign::right, VAlign::top}};
    pdf::TableRow headingRow{{}, pdf::Paint::gradient(c.colors.gradient())};
    for (const QString &title : {u"Articles"_s, u"Qté"_s, u"Prix"_s, u"Total"_s}) {
        headingRow.cells.append({pdf::text(title, heading)});
    }
    table.headingRows = {headingRow};
    for (const BillDocumentLineSnapshot &line : c.snapshot().lines()) {
        // Unit price and total drop their currency code to save width in the narrow columns. The
        // amount lines below the table keep the code, so the receipt still names its currency.
        table.rows.append({{{pdf::text(line.description(), cell)},
                            {pdf::text(line.quantityLabel(), cell)},
                            {pdf::text(amountWithoutCode(line.unitPrice()), cell)},
                            {pdf::text(amountWithoutCode(line.total()), cell)}}});
    }
    table.style.padding = {3, 1, 3, 1};
    table.style.outer.bottom = {0.5, c.colors.border()};
    return pdf::table(table).withTag(u"items"_s);
}

// Subtotal, total, paid and remaining amounts are printed even at zero; discount, shipping, tax
// and adjustment appear when they are not zero. Unlike the A4 panel, the lines have no frame or
// fill.
Element PdfRetailPos::amounts() const {
    const BillDocumentAmounts &amounts = m_context.snapshot().amounts();
    const pdf::TextStyle base = m_context.baseStyle(baseSize());
    const auto line = [&base](const QString &label, const QString &amount, bool bold = false) {
        return pdf::box(pdf::row({pdf::text(label, base.withBold(bold)).withFlex(1),
                                  pdf::text(amount, base.withBold(bold))}),
                        {.padding = {2, 0, 2, 0}})
            .withTag(u"totals:row"_s);
    };
    QList<Element> lines{line(u"Sous-total"_s, PdfFormatters::money(amounts.subtotal()))};
    if (amounts.discount().minorUnits() != 0) {
        lines.append(line(u"Remise"_s, u"- "_s + PdfFormatters::money(amounts.discount())));
    }
    // Shipping before tax on the roll.
    const std::pair<QString, const Money *> optional[] = {{u"Livraison"_s, &amounts.shipping()},
                                                          {u"Taxes"_s, &amounts.tax()},
                                                          {u"Régularisation"_s, &amounts.adjustment()}};
    for (const auto &[label, amount] : optional) {
        if (amount->minorUnits() != 0) {
            lines.append(line(label, PdfFormatters::money(*amount)));
        }
    }
    lines.append(line(u"Total à payer"_s, PdfFormatters::money(amounts.total()), true));
    // Separates what the sale costs from what has been paid and what remains. It is black whatever
    // the brand's colours.
    lines.append(pdf::rule(16, 0.5, Qt::black));
    lines.append(line(u"Payé"_s, PdfFormatters::money(amounts.paid())));
    lines.append(line(u"Reste à payer"_s, PdfFormatters::money(amounts.balance()), true));
    return pdf::column(lines).withTag(u"totals"_s);
}

QList<Element> PdfRetailPos::build() const {
    const PdfRenderContext &c = m_context;
    const BillDocumentSnapshot &snapshot = c.snapshot();
    const pdf::TextStyle base = c.baseStyle(baseSize());
    QList<Element> receipt = identity();
    receipt.append(pdf::verticalGap(8));
    // The draft test wins over the kind, so a provisional number is not printed. The inner choice
    // needs its parentheses: addition binds tighter than the conditional, so without them the
    // suffix and number would follow "Facture" and a receipt would read "Reçu" alone.
    const QString number = pdfIsDraftNumber(snapshot)
                               ? u"NON ÉMISE · N° à attribuer"_s
                               : (snapshot.kind() == BillDocumentKind::receipt ? u"Reçu"_s : u"Facture"_s) +
                                     u" N° : "_s + snapshot.documentNumber();
    receipt.append(pdf::text(number, base.withBold()).withTag(u"pos:number"_s));
    const auto &terms = snapshot.operatingTermsV1();
    // The document date from the operating terms takes precedence over the issue time when both
    // the terms and that date exist. Date and time are printed from this one instant, so they
    // cannot disagree.
    const Instant reference = terms && terms->documentAt() ? *terms->documentAt() : snapshot.issuedAt();
    receipt.append(pdf::text(u"Date : "_s + PdfFormatters::date(reference) + u"  "_s + PdfFormatters::time(reference),
                             base)
                       .withTag(u"pos:date"_s));
    receipt.append(customerLines());
    receipt.append(pdf::verticalGap(6));
    receipt.append(itemTable());
    receipt.append(pdf::verticalGap(6));
    receipt.append(amounts());
    if (snapshot.payment()) {
        receipt.append(pdf::text(u"Paiement : "_s + snapshot.payment()->methodLabel(), base).withTag(u"pos:payment"_s));
    }
    // Uses the same test as the number line above, so the notice and the missing number appear
    // together.
    if (pdfIsDraftNumber(snapshot)) {
        receipt.append(pdf::text(u"Aperçu non émis. Aucun encaissement confirmé."_s, base).withTag(u"pos:draft"_s));
    }
    if (snapshot.notes()) {
        receipt.append(pdf::text(*snapshot.notes(), base).withTag(u"pos:notes"_s));
    }
    receipt.append(PdfBrandClosing(c).build());
    return receipt;
}

} // namespace ledgra
