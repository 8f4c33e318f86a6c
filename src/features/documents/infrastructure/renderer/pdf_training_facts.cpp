/*
 * Lays out the invoice facts as a one-row table: centred label and value blocks on the left, the
 * customer rows on the right. The data comes from a TrainingInvoiceIdentity and the context's
 * snapshot, both reached through references, so they must outlive the object. build() stacks the
 * framed blocks into two groups, and invoiceNumber() supplies the value of the first block.
 */
#include "features/documents/infrastructure/renderer/pdf_training_facts.h"

#include "features/documents/infrastructure/renderer/pdf_formatters.h"
#include "features/documents/infrastructure/renderer/pdf_training_identity.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;
using pdf::Element;

PdfTrainingFacts::PdfTrainingFacts(const PdfRenderContext &context, const TrainingInvoiceIdentity &identity,
                                   std::optional<QList<PdfCustomerRow>> customerRows, bool showAcquisition)
    : m_context(context), m_identity(identity), m_customerRows(std::move(customerRows)),
      m_showAcquisition(showAcquisition) {}

QString PdfTrainingFacts::invoiceNumber() const {
    // A draft prints its proposed number, or the placeholder sentence when none is proposed. The
    // snapshot's number is read just for a document that is not a draft.
    if (m_identity.isDraft()) {
        return m_identity.proposedNumber().value_or(u"À attribuer à l’émission"_s);
    }
    return m_context.snapshot().documentNumber();
}

Element PdfTrainingFacts::block(const QString &label, const QString &value, bool divider) const {
    const pdf::TextStyle style = pdf::TextStyle{pdf::Typeface::text, 8}.withColor(m_context.colors.tableText());
    const pdf::ParagraphOptions centred{.align = pdf::HAlign::center};
    pdf::BoxStyle frame{.padding = {3, 4, 3, 4}};
    // The rule parts a block from what follows it, so the block that ends the column passes false.
    if (divider) {
        frame.borders.bottom = {0.5, m_context.colors.border()};
    }
    return pdf::box(pdf::column({pdf::text(label, style.withBold(), centred), pdf::text(value, style, centred)}),
                    frame)
        .withTag(u"facts:block"_s);
}

Element PdfTrainingFacts::build() const {
    const PdfRenderContext &c = m_context;
    const BillDocumentSnapshot &snapshot = c.snapshot();
    QList<Element> first{block(u"N° de facture"_s, invoiceNumber()),
                         block(u"Date"_s, PdfFormatters::date(m_identity.referenceDate()))};
    // The name is optional, so it is tested here before the dereference below.
    if (c.requirePresentation().shows(u"author"_s, false) && snapshot.authorDisplayName()) {
        first.append(block(u"Auteur facture"_s, *snapshot.authorDisplayName()));
    }
    QList<Element> second;
    const QString source = m_identity.discoverySource();
    const QString duration = m_identity.awarenessDuration();
    const QString motivation = m_identity.motivation();
    // With all three answers empty the second group gets no block. Source and duration share one
    // block, a line each; if just the duration is known, the block holds that single line.
    if (m_showAcquisition && !(source.isEmpty() && duration.isEmpty() && motivation.isEmpty())) {
        QStringList known;
        for (const QString &value : {source, duration}) {
            if (!value.isEmpty()) {
                known.append(value);
            }
        }
        if (!known.isEmpty()) {
            second.append(block(u"VOUS M’AVEZ CONNU"_s, known.join(u'\n')));
        }
        if (!motivation.isEmpty()) {
            second.append(block(u"VOTRE MOTIVATION"_s, motivation, false));
        }
    }
    // Spare height goes between the two groups, so the second one sinks to the bottom. This relies
    // on the left cell being stretched to the row's height below.
    const Element left = pdf::column({pdf::column(first), pdf::column(second)}, {.main = pdf::MainAxis::spaceBetween})
                             .withTag(u"facts:left"_s);
    const pdf::BorderSide line{0.5, c.colors.border()};
    // Rows given to the constructor replace the identity's own, even when that list is empty. No
    // outer lines are set here, as the surrounding table draws its own frame.
    const Element customer =
        pdfCustomerTable(c, m_customerRows.value_or(m_identity.customerRows()),
                         {.innerHorizontal = line, .innerVertical = line})
            .withTag(u"facts:customer"_s);
    pdf::Table table;
    table.columns = {{.ratio = 4, .cellVerticalAlign = pdf::VAlign::stretch},
                     {.ratio = 6, .cellAlign = pdf::HAlign::center, .cellVerticalAlign = pdf::VAlign::bottom}};
    table.rows = {{{{left, pdf::Paint::solid(c.colors.paleStart())}, {customer}}}};
    table.style = {.outer = {line, line, {}, line}, .innerVertical = line};
    return pdf::table(table).withTag(u"facts"_s);
}

} // namespace ledgra
