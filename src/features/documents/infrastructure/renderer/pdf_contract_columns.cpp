/*
 * Sets contract text in columns and, where asked, spreads it over pages. The text is parsed into
 * paragraphs and then groups; each page's share of groups is balanced into columns afresh and
 * measured before it is accepted. A group stays on one page unless it is too tall for a whole one,
 * in which case it flows outside the columns.
 */
#include "features/documents/infrastructure/renderer/pdf_contract_columns.h"

#include "features/documents/infrastructure/renderer/pdf_measure.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;
using pdf::Element;

namespace {

constexpr double kColumnGap = 14;
// Measurements and the flow round differently by a hair.
constexpr double kFitTolerance = 0.5;

using Group = QList<TrainingContractParagraph>;

// Equal flex keeps the columns the same width whatever text they hold.
Element columnsRow(const TrainingContractColumnSet &columns, const QColor &color) {
    QList<Element> children;
    for (const auto &paragraphs : columns) {
        QList<Element> stacked;
        for (const auto &paragraph : paragraphs) {
            stacked.append(trainingContractParagraph(paragraph, color));
        }
        children.append(pdf::column(stacked).withFlex(1).withTag(u"contract:column"_s));
    }
    return pdf::row(children, {.gap = kColumnGap, .cross = pdf::CrossAxis::start}).withTag(u"contract"_s);
}

// Indexes are not checked: from + count must not exceed the number of groups.
Group joined(const QList<Group> &groups, qsizetype from, qsizetype count) {
    Group paragraphs;
    for (qsizetype index = from; index < from + count; ++index) {
        paragraphs.append(groups[index]);
    }
    return paragraphs;
}

} // namespace

// The values set first are those of body and note; title and section override some of them. Gaps
// of neighbours add up: a title after a body paragraph stands 4 + 12 = 16 below it.
Element trainingContractParagraph(const TrainingContractParagraph &paragraph, const QColor &color) {
    double above = 0;
    double below = 4;
    double size = 7.8;
    pdf::HAlign align = pdf::HAlign::left;
    bool underline = false;
    switch (paragraph.kind) {
    case TrainingContractParagraphKind::title:
        above = 12, below = 7, size = 8.3, align = pdf::HAlign::center, underline = true;
        break;
    case TrainingContractParagraphKind::section:
        above = 7, below = 7, underline = true;
        break;
    case TrainingContractParagraphKind::body:
    case TrainingContractParagraphKind::note: break;
    }
    QList<pdf::TextRun> runs;
    for (const auto &run : paragraph.runs) {
        runs.append({run.text, run.bold, false, underline});
    }
    const pdf::TextStyle style = pdf::TextStyle{pdf::Typeface::text, size}.withColor(color);
    // Gaps rather than padding, so that a paragraph in the flow may still
    // continue on the next page between two lines.
    return pdf::column({pdf::verticalGap(above), pdf::richText(runs, style, {.align = align, .lineSpacing = 1.2}),
                        pdf::verticalGap(below)})
        .withTag(u"contract:paragraph"_s);
}

// Makes a single block without measuring it, so the caller must know that the text fits.
Element trainingContractColumns(const QString &text, const QColor &color) {
    return columnsRow(trainingContractColumnParagraphs(trainingContractParagraphs(text)), color);
}

// Throughout the loop, next is the first group not yet placed and height is the room left on the
// current page. Without groups the list is empty.
QList<Element> trainingContractPages(const QString &text, const QColor &color, const pdf::FontSet &fonts,
                                     const PdfContractRoom &room) {
    const QList<Group> groups = trainingContractGroups(trainingContractParagraphs(text));
    const auto share = [&](qsizetype from, qsizetype count) {
        return columnsRow(trainingContractColumnParagraphs(joined(groups, from, count)), color);
    };
    const auto fits = [&](qsizetype from, qsizetype count, double height) {
        // Measures the very element that would be appended, so the decision and the printed result
        // share the same balancing.
        return measuredHeight(fonts, share(from, count), room.width) <= height + kFitTolerance;
    };
    QList<Element> pages;
    qsizetype next = 0;
    double height = room.firstPage;
    const auto newPage = [&] {
        pages.append(pdf::pageBreak());
        height = room.followingPages;
    };
    while (next < groups.size()) {
        const qsizetype left = groups.size() - next;
        // Trying everything first ends the work early and also proves, for the search below, that
        // all the remaining groups together are too many.
        if (fits(next, left, height)) {
            pages.append(share(next, left));
            break;
        }
        if (!fits(next, 1, height)) {
            // After the break, height equals followingPages, so this branch cannot repeat for the
            // same group and the loop always advances.
            if (height < room.followingPages) {
                newPage(); // a whole page may hold what the rest of this one cannot
                continue;
            }
            // Even a whole page is too short for this group's columns, so its paragraphs are
            // stacked in one column that may continue over pages.
            QList<Element> flowing;
            for (const auto &paragraph : groups[next]) {
                flowing.append(trainingContractParagraph(paragraph, color));
            }
            pages.append(pdf::column(flowing).withTag(u"contract:flowing"_s));
            ++next;
            // Breaks only when more follows, so no empty page ends the contract.
            if (next < groups.size()) {
                newPage();
            }
            continue;
        }
        // The most groups that still fit: balancing moves groups between
        // columns, so the height only roughly grows with the count.
        qsizetype fitting = 1;
        // The search keeps fitting as a count that fits and tooMany as one that does not. With 10
        // left and room for 6, it tries 5, 7 and 6, then stops at 6.
        qsizetype tooMany = left;
        while (tooMany - fitting > 1) {
            const qsizetype middle = (fitting + tooMany) / 2;
            (fits(next, middle, height) ? fitting : tooMany) = middle;
        }
        pages.append(share(next, fitting));
        next += fitting;
        // Fitting is below the number left, so at least one group remains for the new page.
        newPage();
    }
    return pages;
}

} // namespace ledgra
