/*
 * Builds the money-related blocks of a bill as PDF elements: the line table, the totals, the
 * payment, the notes and the lines drawn from the operating terms. Each block reads the snapshot
 * through the shared render context, takes its sizes and colours from there and has its amounts
 * and dates written by PdfFormatters. The blocks do not depend on one another, so the caller
 * chooses which to place and in what order. Tags such as "lines" and "totals" mark the resulting
 * elements.
 */
#include "features/documents/infrastructure/renderer/pdf_financial_sections.h"

#include "features/documents/infrastructure/renderer/pdf_formatters.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;
using pdf::Element;
using pdf::HAlign;
using pdf::VAlign;

namespace {

const QColor kReminderRed(0xF4, 0x43, 0x36);

// The operating terms hold amounts as bare minor units without a currency. They are given the
// currency of the snapshot's total here, so they must already be stated in it.
Money inTotalCurrency(const BillDocumentSnapshot &snapshot, qint64 minor) {
    return Money(minor, snapshot.amounts().total().currency());
}

} // namespace

// Only a reference to the context is kept, so the context must outlive this object.
PdfFinancialSections::PdfFinancialSections(const PdfRenderContext &context) : m_context(context) {}

pdf::TextStyle PdfFinancialSections::style(std::optional<double> size, bool bold, bool muted) const {
    return m_context.colors.bodyStyle(size.value_or(m_context.size(7, 9)), muted).withBold(bold);
}

// Builds two columns on a roll and four on A4. The column list, the headings and the cells of each
// row are chosen by the same flag and must keep the same count and order, so a new column has to
// be added in all three places. A snapshot without lines gives a table with its heading row alone.
Element PdfFinancialSections::lineTable() const {
    const PdfRenderContext &c = m_context;
    const bool pos = c.isPos;
    const pdf::TextStyle cell = pdf::TextStyle{pdf::Typeface::text, c.size(7, 8)}.withColor(c.colors.tableText());
    const pdf::TextStyle heading = cell.withBold().withColor(c.colors.headingText());
    pdf::Table table;
    if (pos) {
        table.columns = {{2.1, HAlign::center, VAlign::top, HAlign::left, VAlign::top},
                         {1, HAlign::right, VAlign::top, HAlign::right, VAlign::top}};
    } else {
        table.columns = {{3, HAlign::center, VAlign::top, HAlign::left, VAlign::top},
                         {0.7, HAlign::center, VAlign::top, HAlign::center, VAlign::top},
                         {1.2, HAlign::right, VAlign::top, HAlign::right, VAlign::top},
                         {1.2, HAlign::right, VAlign::top, HAlign::right, VAlign::top}};
    }
    const QStringList headings = pos ? QStringList{u"PRODUITS ET SERVICES"_s, u"TOTAL"_s}
                                     : QStringList{u"PRODUITS ET SERVICES"_s, u"QTÉ"_s, u"PRIX UNITAIRE"_s, u"TOTAL"_s};
    pdf::TableRow headingRow{{}, pdf::Paint::gradient(c.colors.gradient())};
    for (const QString &title : headings) {
        headingRow.cells.append({pdf::text(title, heading)});
    }
    table.headingRows = {headingRow};
    for (const BillDocumentLineSnapshot &line : c.snapshot().lines()) {
        const QString unitPrice = PdfFormatters::money(line.unitPrice());
        const QString total = PdfFormatters::money(line.total());
        pdf::TableRow row;
        // The narrow roll has no columns for quantity and unit price, so both go under the
        // description in the first cell: a quantity of 2 at 1 500 XAF adds the line "2 x 1 500
        // XAF", with the line total beside it.
        if (pos) {
            row.cells = {{pdf::text(line.description() + u'\n' + line.quantityLabel() + u" x "_s + unitPrice, cell)},
                         {pdf::text(total, cell)}};
        } else {
            row.cells = {{pdf::text(line.description(), cell)},
                         {pdf::text(line.quantityLabel(), cell)},
                         {pdf::text(unitPrice, cell)},
                         {pdf::text(total, cell)}};
        }
        table.rows.append(row);
    }
    table.style.padding = pdf::Insets::all(c.size(3, 5));
    table.style.outer.bottom = {0.5, c.colors.border()};
    table.style.innerHorizontal = {0.25, c.colors.border()};
    table.style.innerVertical = {0.25, c.colors.border()};
    return pdf::table(table).withTag(u"lines"_s);
}

Element PdfFinancialSections::totalsRow(const QString &label, const Money &amount, bool bold) const {
    const pdf::TextStyle text = style(std::nullopt, bold);
    return pdf::box(pdf::row({pdf::text(label, text).withFlex(1), pdf::text(PdfFormatters::money(amount), text)}),
                    {.padding = {1.5, 0, 1.5, 0}});
}

// Stacks the subtotal, the optional amounts, a rule and the closing amounts. With a subtotal of 10
// 000, a tax of 1 925 and the other optional amounts at zero, the rows are Sous-total, Taxes, the
// rule, TOTAL, PAYÉ and SOLDE.
Element PdfFinancialSections::totals() const {
    const BillDocumentAmounts &amounts = m_context.snapshot().amounts();
    const bool creditNote = m_context.snapshot().kind() == BillDocumentKind::creditNote;
    QList<Element> rows{totalsRow(u"Sous-total"_s, amounts.subtotal(), false)};
    const std::pair<QString, const Money *> optional[] = {{u"Remise"_s, &amounts.discount()},
                                                          {u"Taxes"_s, &amounts.tax()},
                                                          {u"Livraison"_s, &amounts.shipping()},
                                                          {u"Régularisation"_s, &amounts.adjustment()}};
    for (const auto &[label, amount] : optional) {
        // The test is for zero, not for a positive value, so a negative adjustment is still
        // printed and the reader can follow how the total comes about.
        if (amount->minorUnits() != 0) {
            rows.append(totalsRow(label, *amount, false));
        }
    }
    rows.append(pdf::rule(16, 1, m_context.colors.border()));
    rows.append(totalsRow(creditNote ? u"TOTAL AVOIR"_s : u"TOTAL"_s, amounts.total(), true));
    // A credit note ends at its total: it shows neither a paid amount nor a balance.
    if (!creditNote) {
        rows.append(totalsRow(u"PAYÉ"_s, amounts.paid(), false));
        rows.append(totalsRow(u"SOLDE"_s, amounts.balance(), true));
    }
    if (m_context.isPos) {
        return pdf::column(rows).withTag(u"totals"_s);
    }
    return pdf::aligned(HAlign::right, pdf::box(pdf::column(rows), {.width = kTotalsWidth}).withTag(u"totals"_s));
}

// The payment is dereferenced without a check, so the caller must have found one in the snapshot.
// The label says "confirmé" only when the time comes from the confirmation itself; with another
// origin it stays neutral.
Element PdfFinancialSections::payment() const {
    const BillDocumentPaymentSnapshot &payment = *m_context.snapshot().payment();
    const QString label = payment.timeOrigin() == BillDocumentPaymentTimeOrigin::confirmedAt ? u"Paiement confirmé"_s
                                                                                             : u"Paiement"_s;
    return pdf::text(label + u": "_s + payment.methodLabel() + u" - "_s + PdfFormatters::date(payment.time()), style())
        .withTag(u"payment"_s);
}

Element PdfFinancialSections::notes() const {
    return pdf::text(u"Notes: "_s + *m_context.snapshot().notes(), style(m_context.size(7, 8), false, true))
        .withTag(u"notes"_s);
}

// The two flags are independent: with both set, the training lines come first and the summary
// lines follow. The reminder needs the training flag off, while the exchange rate depends on
// neither flag.
QList<Element> installmentSections(const PdfRenderContext &context, bool summary, bool training) {
    const BillDocumentSnapshot &snapshot = context.snapshot();
    if (!snapshot.operatingTermsV1()) {
        return {};
    }
    const DocumentOperatingTerms &terms = *snapshot.operatingTermsV1();
    const pdf::TextStyle style = context.baseStyle(context.size(7, 9));
    const auto line = [&style](const QString &text) { return pdf::text(text, style).withTag(u"installment"_s); };
    const auto money = [&snapshot](qint64 minor) { return PdfFormatters::money(inTotalCurrency(snapshot, minor)); };
    // The gap is added as soon as there are terms, so the list is empty only when the snapshot has
    // none, even if no line of text follows.
    QList<Element> lines{pdf::verticalGap(5)};
    if (training && terms.installmentCount()) {
        const int count = *terms.installmentCount();
        // A count of one is not enough for "Paiement intégral": nothing may remain either. One
        // payment with 500 still due prints "Nombre de paiements : 1".
        lines.append(line(count == 1 && terms.declaredRemainingMinor() == 0
                              ? u"Modalités : Paiement intégral"_s
                              : u"Nombre de paiements : "_s + QString::number(count)));
    }
    // The declared schedule needs both the number prefix and a due date; the date goes through the
    // terms' own display conversion before it is formatted, as in the reminder below.
    if (training && snapshot.documentNumber().startsWith(u"COPIE-TELLURA-"_s) && snapshot.dueAt()) {
        lines.append(line(u"Échéance historique déclarée : "_s +
                          PdfFormatters::date(terms.displayDate(*snapshot.dueAt())) +
                          u" · Prochaine tranche déclarée : "_s + money(terms.nextAmountMinor())));
    }
    if (summary) {
        if (terms.paymentAt()) {
            lines.append(line(u"Paiement déclaré le "_s + PdfFormatters::date(*terms.paymentAt()) + u" à "_s +
                              PdfFormatters::time(*terms.paymentAt())));
        }
        lines.append(line(u"Avance déclarée : "_s + money(terms.declaredPaidMinor()) + u" · Solde déclaré : "_s +
                          money(terms.declaredRemainingMinor())));
        const BillDocumentAmounts &amounts = snapshot.amounts();
        // A percentage needs a positive subtotal to divide by. A discount of 5 000 on 20 000
        // prints "25.00 %", and a zero discount prints "0.00 %", although the totals block leaves
        // that row out.
        if (amounts.subtotal().minorUnits() > 0) {
            lines.append(line(u"Rabais : "_s +
                              PdfFormatters::discountPercent(amounts.discount().minorUnits(),
                                                             amounts.subtotal().minorUnits()) +
                              u" %"_s));
        }
    }
    // The reminder names a sum and a day, so it appears only when the next amount is positive and
    // a due date exists; a settled bill gets none.
    if (!training && terms.nextAmountMinor() > 0 && snapshot.dueAt()) {
        const pdf::TextStyle red = context.baseStyle(context.size(8, 10)).withColor(kReminderRed);
        lines.append(pdf::box(pdf::text(u"il est impératif de régler la somme de "_s + money(terms.nextAmountMinor()) +
                                            u" le "_s + PdfFormatters::date(terms.displayDate(*snapshot.dueAt())) +
                                            u"."_s,
                                        red, {.align = HAlign::center}),
                              {.padding = {6, 0, 6, 0}, .align = HAlign::center, .expand = true})
                         .withTag(u"installment:reminder"_s));
    }
    // A bill shown in dollars states the rate from the terms, so its amounts can be traced back to
    // francs.
    if (terms.displayCurrency() == u"USD"_s) {
        lines.append(pdf::text(u"Taux de la facture : 1 USD = "_s + QString::number(terms.xafPerUsd()) + u" FCFA"_s,
                               context.baseStyle(context.size(6, 8)))
                         .withTag(u"installment"_s));
    }
    return lines;
}

} // namespace ledgra
