/*
 * Turns the plain text of a training contract into typed paragraphs with bold and regular runs,
 * then spreads them over three columns. trainingContractParagraphs() classifies each non-blank
 * line, trainingContractGroups() ties headings to the text after them, and
 * trainingContractColumnParagraphs() balances the groups by an estimated height. Paragraph order
 * is kept throughout.
 */
#include "features/documents/infrastructure/renderer/training_contract_typography.h"

#include <QRegularExpression>

#include <cmath>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

bool isHeading(const TrainingContractParagraph &paragraph) {
    return paragraph.kind == TrainingContractParagraphKind::title ||
           paragraph.kind == TrainingContractParagraphKind::section;
}

QList<TrainingContractTextRun> emphasizedRuns(const QString &text) {
    // The dot in "d.inscription" and "l.accompagnement" accepts a straight or a curly apostrophe.
    // The phrase after a percentage is optional, so a bare "30 %" is matched as well.
    static const QRegularExpression emphasis(
        u"\\A[a-z]\\)|\\d{1,3}\\s*%\\s*(?:maximum de la formation|des frais d.inscription|du montant versé|"
        "de frais de dérangement|du montant total de l.accompagnement)?|début de l.accompagnement|"
        "aucun remboursement|Le remboursement est opéré|la Société un montant correspondant au service fourni"_s,
        QRegularExpression::CaseInsensitiveOption);
    QList<TrainingContractTextRun> runs;
    qsizetype at = 0;
    auto matches = emphasis.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedLength() == 0) {
            continue;
        }
        // Text between matches becomes a regular run, so the runs joined together give back the
        // full line. "Reste 30 % du montant versé, net" yields "Reste ", the bold "30 % du montant
        // versé" and ", net".
        if (match.capturedStart() > at) {
            runs.append({text.mid(at, match.capturedStart() - at), false});
        }
        runs.append({match.captured(), true});
        at = match.capturedEnd();
    }
    if (at < text.size()) {
        runs.append({text.mid(at), false});
    }
    return runs;
}

TrainingContractParagraph paragraphOf(const QString &line) {
    static const QStringList titles{u"Conditions Générales de vente — CGV"_s, u"Conditions Générales de vente"_s,
                                    u"Nos politiques de remboursement"_s,
                                    u"Politique de confidentialité et Garantie"_s};
    static const QRegularExpression section(u"\\A\\d+\\s*[-.]\\s*"_s);
    static const QRegularExpression note(u"\\ANB\\s*:"_s);
    TrainingContractParagraph paragraph{line, TrainingContractParagraphKind::body, {}};
    // Titles must match a whole line exactly. A section starts with a number and a dash or dot, as
    // in "3. Objet"; "30 % du montant versé" stays body text because a percent sign follows the
    // number.
    if (titles.contains(line)) {
        paragraph.kind = TrainingContractParagraphKind::title;
    } else if (section.match(line).hasMatch()) {
        paragraph.kind = TrainingContractParagraphKind::section;
    } else if (note.match(line).hasMatch()) {
        paragraph.kind = TrainingContractParagraphKind::note;
    }
    if (paragraph.kind == TrainingContractParagraphKind::body) {
        paragraph.runs = emphasizedRuns(line);
    } else {
        // Titles, sections and notes are bold throughout, as one run.
        paragraph.runs = {{line, true}};
    }
    return paragraph;
}

double weightOf(const TrainingContractParagraph &paragraph) {
    // An estimate of height in lines, at 38 characters a line plus an allowance for spacing. A
    // body of 100 characters weighs 3 + 0.8 = 3.8, and a heading of 20 weighs 1 + 2 = 3.
    return std::ceil(double(paragraph.text.size()) / 38.0) + (isHeading(paragraph) ? 2.0 : 0.8);
}

} // namespace

QList<TrainingContractParagraph> trainingContractParagraphs(const QString &text) {
    static const QRegularExpression lineBreak(u"\\r?\\n"_s);
    QList<TrainingContractParagraph> paragraphs;
    for (const QString &raw : text.split(lineBreak)) {
        const QString line = raw.trimmed();
        if (!line.isEmpty()) {
            paragraphs.append(paragraphOf(line));
        }
    }
    return paragraphs;
}

QList<QList<TrainingContractParagraph>> trainingContractGroups(const QList<TrainingContractParagraph> &paragraphs) {
    QList<QList<TrainingContractParagraph>> groups;
    qsizetype index = 0;
    while (index < paragraphs.size()) {
        QList<TrainingContractParagraph> group{paragraphs[index++]};
        // A group grows until it ends in a paragraph that is not a heading, so a column break
        // cannot part a heading from its text. Title, section, body, body gives two groups: the
        // first three, then the last. Headings at the very end form a group without body text.
        while (isHeading(group.last()) && index < paragraphs.size()) {
            group.append(paragraphs[index++]);
        }
        groups.append(group);
    }
    return groups;
}

TrainingContractColumnSet trainingContractColumnParagraphs(const QList<TrainingContractParagraph> &paragraphs) {
    const auto groups = trainingContractGroups(paragraphs);
    QList<double> weights;
    double remaining = 0;
    for (const auto &group : groups) {
        double weight = 0;
        for (const auto &paragraph : group) {
            weight += weightOf(paragraph);
        }
        weights.append(weight);
        remaining += weight;
    }
    TrainingContractColumnSet columns;
    int column = 0;
    double current = 0;
    for (qsizetype index = 0; index < groups.size(); ++index) {
        const double weight = weights[index];
        // The target is an even share of the weight not yet placed in finished columns. A group
        // moves on when its middle would pass that target: weights 3, 3, 6, 6 give 3 + 3, then 6,
        // then 6. A column takes at least one group before it is left, however heavy, and the
        // third takes all the rest.
        if (column < 2 && !columns[column].isEmpty() && remaining / (3 - column) < weight / 2 + current) {
            // Removing the finished column's weight makes the next target fit what is really left,
            // so an overfull column does not distort the later ones.
            remaining -= current;
            ++column;
            current = 0;
        }
        columns[column].append(groups[index]);
        current += weight;
    }
    return columns;
}

} // namespace ledgra
