/*
 * Builds the standard document for both the roll and A4, with sizes and gaps picked for the
 * surface. A template with a presentation gets the brand's header, customer table and closing; one
 * without gets the plain header and parties box built here. The middle of the document, from item
 * table to notes, is shared by both. Both plain parts print parties through the same block, so
 * seller and customer look alike.
 */
#include "features/documents/infrastructure/renderer/pdf_standard_flow.h"

#include "features/documents/infrastructure/renderer/pdf_brand_closing.h"
#include "features/documents/infrastructure/renderer/pdf_brand_sections.h"
#include "features/documents/infrastructure/renderer/pdf_financial_sections.h"
#include "features/documents/infrastructure/renderer/pdf_formatters.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;
using pdf::Element;

QString billDocumentKindTitle(BillDocumentKind kind) {
    switch (kind) {
    case BillDocumentKind::invoice: return u"FACTURE"_s;
    case BillDocumentKind::receipt: return u"REÇU"_s;
    case BillDocumentKind::creditNote: return u"AVOIR"_s;
    }
    // Reached for a value outside the named kinds, which gives an empty title.
    return {};
}

// Keeps a reference to the context, which must outlive this object.
PdfStandardFlow::PdfStandardFlow(const PdfRenderContext &context) : m_context(context) {}

QList<Element> PdfStandardFlow::build() const {
    const PdfRenderContext &c = m_context;
    const PdfFinancialSections financial(c);
    const double sectionGap = c.size(8, 14);
    const double lineGap = c.size(6, 10);
    QList<Element> flow;
    const auto &presentation = c.presentation();
    if (presentation) {
        const PdfBrandSections brand(c);
        flow.append(brand.header());
        // The reference to the original document is added here for the branded header; in the
        // plain one, the title column prints it.
        if (const auto &original = c.snapshot().originalDocumentNumber()) {
            flow.append(pdf::text(u"Référence : "_s + *original, c.colors.bodyStyle(c.size(7, 9), true))
                            .withTag(u"reference"_s));
        }
        flow.append(pdf::verticalGap(sectionGap));
        flow.append(brand.customerTable());
    } else {
        flow.append(plainHeader());
        flow.append(pdf::verticalGap(sectionGap));
        flow.append(partiesBox());
    }
    flow.append(pdf::verticalGap(sectionGap));
    flow.append(financial.lineTable());
    flow.append(pdf::verticalGap(sectionGap));
    flow.append(financial.totals());
    // Settlement statements go from the totals straight to the payment and notes, without
    // instalment sections.
    if (!c.request.isSettlementStatement()) {
        flow.append(installmentSections(c));
    }
    // The gap is added together with its section, so a document without payment or notes has no
    // blank space in their place.
    if (c.snapshot().payment()) {
        flow.append(pdf::verticalGap(lineGap));
        flow.append(financial.payment());
    }
    if (c.snapshot().notes()) {
        flow.append(pdf::verticalGap(lineGap));
        flow.append(financial.notes());
    }
    if (presentation) {
        flow.append(PdfBrandClosing(c).build());
    }
    return flow;
}

Element PdfStandardFlow::titleColumn() const {
    const PdfRenderContext &c = m_context;
    const BillDocumentSnapshot &snapshot = c.snapshot();
    // The same side is used for the text inside each line and, below, for the lines within the
    // column. Both are needed: one places wrapped text, the other places lines of unequal width.
    const pdf::HAlign align = c.isPos ? pdf::HAlign::center : pdf::HAlign::right;
    const auto line = [align](const QString &text, const pdf::TextStyle &style) {
        return pdf::text(text, style, {.align = align});
    };
    const pdf::TextStyle muted = c.colors.bodyStyle(c.size(7, 9), true);
    QList<Element> lines{
        line(billDocumentKindTitle(snapshot.kind()),
             c.colors.bodyStyle(c.size(16, 24)).withTypeface(pdf::Typeface::display)),
        line(snapshot.documentNumber(), c.colors.bodyStyle(c.size(8, 10))),
        line(PdfFormatters::date(snapshot.issuedAt()), muted),
    };
    if (snapshot.authorDisplayName()) {
        lines.append(line(u"Auteur : "_s + *snapshot.authorDisplayName(), muted));
    }
    if (snapshot.originalDocumentNumber()) {
        lines.append(line(u"Référence: "_s + *snapshot.originalDocumentNumber(), muted));
    }
    return pdf::column(lines, {.cross = c.isPos ? pdf::CrossAxis::center : pdf::CrossAxis::end})
        .withTag(u"header:title"_s);
}

// On a roll the seller stands above the title, both centred. On A4 they share a row, where the
// seller's flexible width pushes the title column to the right edge.
Element PdfStandardFlow::plainHeader() const {
    const PdfRenderContext &c = m_context;
    const Element seller = partyBlock(u"ÉMETTEUR"_s, c.snapshot().seller()).withTag(u"header:seller"_s);
    if (c.isPos) {
        return pdf::column({seller, pdf::verticalGap(6), titleColumn()}, {.cross = pdf::CrossAxis::center})
            .withTag(u"header"_s);
    }
    return pdf::row({seller.withFlex(1), titleColumn()}, {.cross = pdf::CrossAxis::start}).withTag(u"header"_s);
}

Element PdfStandardFlow::partyBlock(const QString &label, const BillDocumentParty &party) const {
    const PdfRenderContext &c = m_context;
    const pdf::TextStyle style = c.colors.bodyStyle(c.size(7, 9));
    // The label stays at 7 points on both surfaces, while the values below it grow from 7 on the
    // roll to 9 on A4.
    QList<Element> lines{pdf::text(label, c.colors.bodyStyle(7, true).withTypeface(pdf::Typeface::display))};
    QStringList values{party.displayName()};
    // Address lines are added one by one, so each has its own two-line limit below; joined
    // together, a long address would be cut after two lines in all.
    values.append(party.addressLines());
    // The braces hold copies of the optionals that last for the whole loop. Their order is the
    // printed order, and details that are not set are passed over.
    for (const auto &optional : {party.taxIdentifier(), party.phone(), party.email()}) {
        if (optional) {
            values.append(*optional);
        }
    }
    for (const QString &value : values) {
        lines.append(pdf::text(value, style, {.maxLines = 2}));
    }
    // A point between the lines keeps accented capitals clear of the line above.
    return pdf::column(lines, {.gap = 1, .cross = pdf::CrossAxis::start});
}

// Customer and due date are independent: an invoice with a due date and no customer shows that
// date alone in the box.
Element PdfStandardFlow::partiesBox() const {
    const PdfRenderContext &c = m_context;
    const BillDocumentTheme &theme = c.request.documentTemplate().theme();
    const pdf::BoxStyle frame{.padding = pdf::Insets::all(c.size(6, 10)),
                              .fill = pdf::Paint::solid(PdfFormatters::color(theme.backgroundColor())),
                              .borders = pdf::Borders::all(0.5, PdfFormatters::color(theme.mutedColor())),
                              .expand = true};
    QList<Element> content;
    if (c.snapshot().customer()) {
        content.append(partyBlock(u"CLIENT"_s, *c.snapshot().customer()));
    }
    if (c.snapshot().dueAt()) {
        content.append(pdf::text(u"Échéance: "_s + PdfFormatters::date(*c.snapshot().dueAt()),
                                 c.colors.bodyStyle(c.size(7, 9), true)));
    }
    // With neither customer nor due date, the frame is still drawn, so the space between header
    // and item table keeps its filled and bordered band.
    if (content.isEmpty()) {
        return pdf::emptyBox(frame).withTag(u"parties"_s);
    }
    return pdf::box(pdf::column(content, {.gap = 1, .cross = pdf::CrossAxis::start}), frame).withTag(u"parties"_s);
}

} // namespace ledgra
