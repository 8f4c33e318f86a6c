/*
 * Builds the closing text of a training invoice in two steps: trainingFooterLines() decides the
 * wording and which lines stand out, and trainingInvoiceFooter() turns those lines into styled,
 * centred text. Keeping the wording apart from the drawing lets the lines be compared as plain
 * values. Without a reminder there are two lines, with one there are five.
 */
#include "features/documents/infrastructure/renderer/pdf_training_footer.h"

#include "features/documents/infrastructure/renderer/pdf_formatters.h"
#include "features/documents/infrastructure/renderer/training_payment_description.h"

#include <chrono>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

QString trainingFooterDate(const Instant &date) {
    static const QStringList months{u"Janvier"_s, u"Février"_s, u"Mars"_s,      u"Avril"_s,   u"Mai"_s,      u"Juin"_s,
                                    u"Juillet"_s, u"Août"_s,    u"Septembre"_s, u"Octobre"_s, u"Novembre"_s, u"Décembre"_s};
    // Flooring puts an instant before 1970 in the day that contains it, where truncation towards
    // zero would give the next day.
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(date.timePoint())};
    // Months count from 1 and the list from 0, so March, month 3, reads index 2. The year is
    // padded to four digits: 987 prints as "0987".
    return QString::number(unsigned(ymd.day())) + u' ' + months.at(int(unsigned(ymd.month())) - 1) + u' ' +
           QStringLiteral("%1").arg(int(ymd.year()), 4, 10, QChar(u'0'));
}

QList<TrainingFooterLine> trainingFooterLines(const BillDocumentSnapshot &snapshot, bool reminders) {
    const auto &terms = snapshot.operatingTermsV1();
    // All conditions must hold together; the block below dereferences both the terms and the due
    // date on the strength of this test.
    const bool remind = reminders && snapshot.kind() == BillDocumentKind::invoice && terms &&
                        terms->nextAmountMinor() >= 1 && snapshot.dueAt();
    QList<TrainingFooterLine> lines{{u"Satisfait ou remboursé sur un délai de 48 heures."_s, false}};
    if (remind) {
        QStringList products;
        for (const BillDocumentLineSnapshot &line : snapshot.lines()) {
            // Descriptions are compared after trainingProductDescription() has shortened them, so
            // two lines that come out the same name their product once. Empty results are left
            // out, and with no product left the quoted part is dropped.
            const QString product = trainingProductDescription(line.description());
            if (!product.isEmpty() && !products.contains(product)) {
                products.append(product);
            }
        }
        QString access = u"Pour éviter toute suspension automatique de vos accès"_s;
        if (!products.isEmpty()) {
            access += u" à « "_s + products.join(u" · "_s) + u" »"_s;
        }
        QString amount =
            PdfFormatters::money(Money(terms->nextAmountMinor(), snapshot.amounts().total().currency()));
        // The suffix is four characters long with its space, so chopping 4 leaves the bare figure
        // before " FCFA" is added.
        if (amount.endsWith(u" XAF"_s)) {
            amount = amount.chopped(4) + u" FCFA"_s;
        }
        lines.append({access, true});
        lines.append({u"il est impératif de régler la somme de "_s + amount + u" le "_s +
                          trainingFooterDate(terms->displayDate(*snapshot.dueAt())) + u"."_s,
                      true});
        lines.append({u"Passé ce délai, la non-solvabilité entraînera des conséquences."_s, false});
    }
    lines.append({u"En votre aimable règlement."_s, false});
    return lines;
}

pdf::Element trainingInvoiceFooter(const BillDocumentSnapshot &snapshot, const QColor &color, bool reminders) {
    const pdf::TextStyle regular = pdf::TextStyle{pdf::Typeface::text, 9.5}.withItalic().withColor(color);
    // Derived from the regular style, so the reminder keeps its size and italics and changes just
    // weight and colour.
    const pdf::TextStyle emphasised = regular.withBold().withColor(QColor(0xF4, 0x43, 0x36));
    QList<pdf::Element> lines{pdf::verticalGap(4)};
    for (const TrainingFooterLine &line : trainingFooterLines(snapshot, reminders)) {
        lines.append(pdf::text(line.text, line.emphasised ? emphasised : regular,
                               {.align = pdf::HAlign::center, .lineSpacing = 2}));
    }
    lines.append(pdf::verticalGap(8));
    return pdf::column(lines).withTag(u"training-footer"_s);
}

} // namespace ledgra
