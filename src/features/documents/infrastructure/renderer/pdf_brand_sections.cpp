/*
 * Composes the top of a branded document from the render context: a header made of a brand column
 * and a document column, then the customer table. Both public elements ask identityBand() first
 * and hand over to PdfTrainingIdentity when it holds; otherwise the columns are stacked on a roll
 * and set side by side on A4. Elements are built anew at each call, and the tags they carry name
 * them in the tree. Three free functions decide on answers, the brand name and draft numbers
 * without needing the class.
 */
#include "features/documents/infrastructure/renderer/pdf_brand_sections.h"

#include "features/documents/domain/document_answer_fields.h"
#include "features/documents/infrastructure/renderer/pdf_formatters.h"
#include "features/documents/infrastructure/renderer/pdf_standard_flow.h"
#include "features/documents/infrastructure/renderer/pdf_training_identity.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;
using pdf::Element;

// An answer that fails either test is dropped without a trace, so the list may be empty.
QList<PdfCustomerRow> pdfPrintedAnswers(const DocumentPresentation &presentation, bool pos) {
    QList<PdfCustomerRow> rows;
    for (const auto &[key, value] : presentation.answers()) {
        // The "answer:" prefix keeps answer keys apart from the fixed fields that shows() is also
        // asked about: an answer keyed "phone" is looked up as "answer:phone", not as the
        // customer's "phone".
        if (presentation.shows(u"answer:"_s + key, pos) && DocumentAnswerFields::safe(key, value)) {
            rows.append({DocumentAnswerFields::label(key), value});
        }
    }
    return rows;
}

// A context without a presentation gives an empty name and so the seller's. This function can
// therefore be called where the class cannot, as the constructor requires a presentation.
QString pdfBrandName(const PdfRenderContext &context) {
    const QString name = context.presentation() ? context.presentation()->value(u"name"_s) : QString();
    return name.isEmpty() ? context.snapshot().seller().displayName() : name;
}

// The test is case-sensitive and looks at the start only: "BROUILLON-12" is a draft,
// "brouillon-12" is not.
bool pdfIsDraftNumber(const BillDocumentSnapshot &snapshot) {
    return snapshot.documentNumber().startsWith(u"BROUILLON-"_s);
}

// Both members are references, so the context and its presentation must outlive this object.
PdfBrandSections::PdfBrandSections(const PdfRenderContext &context)
    : m_context(context), m_presentation(context.requirePresentation()) {}

// A training document on a roll gets false here and goes through the ordinary columns, with the
// "FORMATION" banner.
bool PdfBrandSections::identityBand() const { return !m_context.isPos && m_presentation.model() == u"training"_s; }

// Models are compared exactly. An empty or unknown model falls through to "PRESTATIONS", so a new
// model prints that banner until it has a branch here.
QString PdfBrandSections::bannerText(const QString &model) {
    if (model == u"training"_s) {
        return u"FORMATION"_s;
    }
    if (model == u"fitness"_s) {
        return u"FITNESS"_s;
    }
    if (model == u"retail"_s) {
        return u"VENTE DE PRODUITS"_s;
    }
    if (model == u"subscription"_s) {
        return u"ABONNEMENT"_s;
    }
    return u"PRESTATIONS"_s;
}

// Values are gathered in print order without testing each for emptiness; the blanks are taken out
// together at the end.
QStringList PdfBrandSections::coordinateLines() const {
    const BillDocumentParty &seller = m_context.snapshot().seller();
    const auto value = [this](const QString &key) { return m_presentation.value(key); };
    QStringList lines;
    const QString legalName = value(u"legal_name"_s);
    // A legal name equal to the brand name is left out, since brandColumn() already prints the
    // name above these lines.
    if (legalName != pdfBrandName(m_context)) {
        lines.append(legalName);
    }
    lines.append({value(u"country"_s), value(u"phone_secondary"_s), value(u"website"_s),
                  value(u"website_secondary"_s), value(u"website_tertiary"_s)});
    // A brand address replaces the seller's address lines as a whole; the two are never mixed.
    if (!value(u"address"_s).isEmpty()) {
        lines.append(value(u"address"_s));
    } else {
        lines.append(seller.addressLines());
    }
    // The brand's value wins, then the seller's. A seller without one yields an empty string,
    // which the clean-up below removes.
    const auto brandOr = [&value](const QString &key, const std::optional<QString> &own) {
        return value(key).isEmpty() ? own.value_or(QString()) : value(key);
    };
    lines.append({brandOr(u"tax"_s, seller.taxIdentifier()), brandOr(u"phone"_s, seller.phone()),
                  brandOr(u"email"_s, seller.email())});
    // Must follow the last append. Qt treats null and empty strings as equal, so this one call
    // removes both.
    lines.removeAll(QString());
    return lines;
}

// Text alignment and the column's cross axis are both chosen from the surface and must agree:
// centred on a roll, left on A4.
Element PdfBrandSections::brandColumn() const {
    const PdfRenderContext &c = m_context;
    const bool pos = c.isPos;
    const pdf::HAlign align = pos ? pdf::HAlign::center : pdf::HAlign::left;
    QList<Element> parts;
    if (m_presentation.shows(u"logo"_s, pos)) {
        // The gap is added together with the image, so a hidden or absent logo leaves no empty
        // space above the name.
        if (const auto logo = m_presentation.image(u"logo"_s)) {
            const QSizeF box = pos ? QSizeF(55, 42) : QSizeF(85, 62);
            parts.append(pdf::image(*logo, {.width = box.width(), .height = box.height()}).withTag(u"brand:logo"_s));
            parts.append(pdf::verticalGap(8));
        }
    }
    // The name as stored; a blank one names the seller.
    const QString stored = m_presentation.brand().value(u"name"_s);
    // Trimming serves the test only: a name of two spaces gives way to the seller's, while a name
    // with spaces around it keeps them.
    const QString name = stored.trimmed().isEmpty() ? c.snapshot().seller().displayName() : stored;
    parts.append(pdf::text(name.toUpper(), c.baseStyle(c.size(12, 15)).withTypeface(pdf::Typeface::display),
                           {.align = align})
                     .withTag(u"brand:name"_s));
    const pdf::TextStyle coordinates = c.baseStyle(c.size(8, 10));
    for (const QString &line : coordinateLines()) {
        parts.append(pdf::text(line, coordinates, {.align = align}).withTag(u"brand:line"_s));
    }
    return pdf::column(parts, {.cross = pos ? pdf::CrossAxis::center : pdf::CrossAxis::start})
        .withTag(u"brand:column"_s);
}

// Stacks the banner, number, date and optional author, centred on a roll and set to the right on
// A4.
Element PdfBrandSections::documentColumn() const {
    const PdfRenderContext &c = m_context;
    const BillDocumentSnapshot &snapshot = c.snapshot();
    const bool pos = c.isPos;
    const pdf::HAlign align = pos ? pdf::HAlign::center : pdf::HAlign::right;
    const pdf::TextStyle banner = c.baseStyle(c.size(12, 16))
                                      .withTypeface(pdf::Typeface::display)
                                      .withColor(c.colors.headingText());
    QList<Element> parts{
        pdf::box(pdf::text(bannerText(m_presentation.model()), banner),
                 {.padding = {9, 12, 9, 12}, .fill = pdf::Paint::gradient(c.colors.gradient())})
            .withTag(u"brand:banner"_s),
        pdf::verticalGap(7),
    };
    // For a draft the fixed wording replaces the kind title as well as the number. Otherwise the
    // title and the number are joined by a space.
    const QString number = pdfIsDraftNumber(snapshot)
                               ? u"NON ÉMISE · N° à attribuer"_s
                               : billDocumentKindTitle(snapshot.kind()) + u' ' + snapshot.documentNumber();
    parts.append(pdf::text(number, c.baseStyle(size()).withBold(), {.align = align}).withTag(u"brand:number"_s));
    const auto &terms = snapshot.operatingTermsV1();
    // The date in the operating terms takes precedence over the issue date. The terms are tested
    // before documentAt() is read, because either may be absent.
    const Instant date = terms && terms->documentAt() ? *terms->documentAt() : snapshot.issuedAt();
    parts.append(pdf::text(PdfFormatters::date(date), c.baseStyle(size()), {.align = align}).withTag(u"brand:date"_s));
    if (m_presentation.shows(u"author"_s, pos) && snapshot.authorDisplayName()) {
        parts.append(pdf::text(u"Auteur : "_s + *snapshot.authorDisplayName(), c.baseStyle(size()), {.align = align})
                         .withTag(u"brand:author"_s));
    }
    return pdf::column(parts, {.cross = pos ? pdf::CrossAxis::center : pdf::CrossAxis::end})
        .withTag(u"brand:document"_s);
}

Element PdfBrandSections::header() const {
    if (identityBand()) {
        return PdfTrainingIdentity(m_context).header().withTag(u"header"_s);
    }
    if (m_context.isPos) {
        return pdf::column({brandColumn(), pdf::verticalGap(10), documentColumn()}, {.cross = pdf::CrossAxis::center})
            .withTag(u"header"_s);
    }
    // Equal flex gives both columns the same share of the width, however long the coordinates on
    // the left are.
    return pdf::row({brandColumn().withFlex(1), documentColumn().withFlex(1)},
                    {.gap = 18, .cross = pdf::CrossAxis::start})
        .withTag(u"header"_s);
}

// The name is printed whenever there is a customer; phone, e-mail and address need both a value
// and the presentation's consent for this surface. Without a customer, the answers alone make up
// the rows.
QList<PdfCustomerRow> PdfBrandSections::customerRows() const {
    const bool pos = m_context.isPos;
    QList<PdfCustomerRow> rows;
    if (const auto &customer = m_context.snapshot().customer()) {
        rows.append({u"Nom"_s, customer->displayName()});
        if (customer->phone() && m_presentation.shows(u"phone"_s, pos)) {
            rows.append({pos ? u"Tél."_s : u"Téléphone"_s, *customer->phone()});
        }
        if (customer->email() && m_presentation.shows(u"email"_s, pos)) {
            rows.append({u"E-mail"_s, *customer->email()});
        }
        if (!customer->addressLines().isEmpty() && m_presentation.shows(u"address"_s, pos)) {
            // Address lines share one row: "A" and "B" become "A, B".
            rows.append({u"Adresse"_s, customer->addressLines().join(u", "_s)});
        }
    }
    rows.append(pdfPrintedAnswers(m_presentation, pos));
    return rows;
}

Element PdfBrandSections::customerTable() const {
    if (identityBand()) {
        return PdfTrainingIdentity(m_context).customer();
    }
    const PdfRenderContext &c = m_context;
    const pdf::TextStyle heading =
        c.baseStyle(size()).withTypeface(pdf::Typeface::display).withColor(c.colors.headingText());
    const pdf::TextStyle value = pdf::TextStyle{pdf::Typeface::text, size()}.withColor(c.colors.tableText());
    pdf::Table table;
    // Labels take 1 part in 3.2, about 31% of the width, and values the rest.
    table.columns = {{.ratio = 1}, {.ratio = 2.2}};
    const pdf::BorderSide line{0.4, c.colors.border()};
    table.style = {.padding = pdf::Insets::all(5),
                   .outer = {line, line, line, line},
                   .innerHorizontal = line,
                   .innerVertical = line};
    for (const PdfCustomerRow &row : customerRows()) {
        // Labels are one size below their values: 7 beside 8 on a roll, 9 beside 10 on A4.
        table.rows.append({{{pdf::text(row.label, value.withSize(size() - 1)), pdf::Paint::solid(QColor(0xEE, 0xEE, 0xEE))},
                            {pdf::text(row.value, value)}}});
    }
    // The heading is a box of its own above the table, not a table row, so it is present even when
    // customerRows() is empty.
    return pdf::column({pdf::box(pdf::text(u"INFORMATIONS CLIENT"_s, heading),
                                 {.padding = pdf::Insets::all(6),
                                  .fill = pdf::Paint::gradient(c.colors.gradient()),
                                  .expand = true})
                            .withTag(u"customer:heading"_s),
                        pdf::table(table).withTag(u"customer:table"_s)})
        .withTag(u"customer"_s);
}

} // namespace ledgra
