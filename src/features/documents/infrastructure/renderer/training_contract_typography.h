#pragma once

#include <QList>
#include <QString>

#include <array>

namespace ledgra {

enum class TrainingContractParagraphKind { title, section, body, note };

struct TrainingContractTextRun {
    QString text;
    bool bold = false;
    bool operator==(const TrainingContractTextRun &) const = default;
};

// One trimmed line of the conditions; its runs concatenate to its text.
struct TrainingContractParagraph {
    QString text;
    TrainingContractParagraphKind kind = TrainingContractParagraphKind::body;
    QList<TrainingContractTextRun> runs;
    bool operator==(const TrainingContractParagraph &) const = default;
};

using TrainingContractColumnSet = std::array<QList<TrainingContractParagraph>, 3>;

// One paragraph per non-empty line: the contract's four titles, numbered
// sections and "NB :" notes print bold; body lines embolden list letters,
// percentages and the refund phrases.
QList<TrainingContractParagraph> trainingContractParagraphs(const QString &text);

// Headings travel with the paragraph after them: the groups they form.
QList<QList<TrainingContractParagraph>> trainingContractGroups(const QList<TrainingContractParagraph> &paragraphs);

// Three newspaper columns of about equal weight; a group moves to the next
// column when at least half of it would pass the fair share of what is left.
TrainingContractColumnSet trainingContractColumnParagraphs(const QList<TrainingContractParagraph> &paragraphs);

} // namespace ledgra
