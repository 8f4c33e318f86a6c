/*
 * Builds one found record as a clickable row: a badge, a column of text lines, then a slot that
 * shows either a chevron or a spinner. linesFor() settles the wording once, and the constructor
 * uses that same list for the accessible name and the labels, so what is read aloud matches what
 * is seen. The size overrides hand all measuring to the row's layout, since the button itself has
 * no text. The tile opens nothing; it only emits the button's click.
 */
#include "features/imports/presentation/quorel_submission_result_tile.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_busy_spinner.h"
#include "core/widgets/ledgra_labels.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kAvatar = 40;

// A missing name is skipped, so a lone last name "Durand" gives "Durand" with no leading space.
// Two blank answers join to a single space, which trims to nothing and falls back to the generic
// label.
QString personOf(const ConnectedImportSubmission &submission) {
    QStringList names;
    for (const QString &key : {u"first_name"_s, u"last_name"_s}) {
        if (const std::optional<QString> name = submission.answerText(key)) {
            names << *name;
        }
    }
    const QString joined = names.join(u' ').trimmed();
    return joined.isEmpty() ? u"Client Quorel"_s : joined;
}

} // namespace

// The order matters: the constructor styles index 0 as title, index 1 as subtitle and the rest as
// notes. Three lines are fixed and the two conditions are independent, so a historical suggestion
// has five.
QStringList QuorelSubmissionResultTile::linesFor(const ConnectedImportSubmission &submission) {
    QStringList lines{personOf(submission)};
    lines << (submission.isHistorical() ? u"Historique Tellura · "_s + submission.id()
                                        : submission.formTitle().value_or(u"Formulaire Quorel"_s));
    lines << submission.answerText(u"email"_s).value_or(u"E-mail non renseigné"_s);
    if (submission.isHistorical()) {
        lines << u"Reprendre les informations dans une facture à vérifier"_s;
    }
    if (submission.matchKind() == u"suggestion"_s) {
        lines << u"Correspondance approximative · identité à vérifier"_s;
    }
    return lines;
}

QuorelSubmissionResultTile::QuorelSubmissionResultTile(const ConnectedImportSubmission &submission, QWidget *parent)
    : QPushButton(parent), m_submission(submission) {
    setObjectName(u"quorelResult-"_s + submission.sourceReference());
    setFlat(true);
    // Inside a dialog a push button is auto-default unless told otherwise, and Enter pressed in
    // another field could then open this record.
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    ledgraSetRole(this, LedgraRole::choiceRow);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    const QStringList lines = linesFor(submission);
    setAccessibleName(lines.join(u", "_s));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(12);
    auto *avatar = new LedgraIconBadge(u"person"_s, kAvatar, 8, -1, this);
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(avatar, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout();
    texts->setSpacing(0);
    QFont titleFont = font();
    titleFont.setBold(true);
    for (qsizetype index = 0; index < lines.size(); ++index) {
        LedgraLabelOptions options;
        options.objectName = index == 0 ? u"quorelResultTitle"_s : index == 1 ? u"quorelResultSubtitle"_s
                                                                             : u"quorelResultLine"_s;
        if (index == 0) {
            options.font = titleFont;
        } else {
            options.role = LedgraRole::note;
        }
        QLabel *label = ledgraPlainLabel(lines.at(index), this, options);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);

    m_spinner = new LedgraBusySpinner(this, LedgraBusySpinner::kSmall);
    m_spinner->setObjectName(u"quorelResultBusy"_s);
    m_spinner->hide();
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_arrow = new QLabel(ledgraIconGlyph(u"chevron_right"_s), this);
    m_arrow->setObjectName(u"quorelResultArrow"_s);
    m_arrow->setFont(ledgraIconFont(20));
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_arrow, 0, Qt::AlignVCenter);
}

// Only swaps the end icon; the tile stays enabled and clickable while busy.
void QuorelSubmissionResultTile::setBusy(bool busy) {
    m_busy = busy;
    m_spinner->setVisible(busy);
    m_arrow->setVisible(!busy);
}

// QPushButton would measure its own text and icon, both unset here, and come out too small for the
// labels.
QSize QuorelSubmissionResultTile::sizeHint() const {
    return layout()->sizeHint();
}

QSize QuorelSubmissionResultTile::minimumSizeHint() const {
    return layout()->minimumSize();
}

int QuorelSubmissionResultTile::heightForWidth(int width) const {
    return layout()->totalHeightForWidth(width);
}

// Without auto-default the base class does not click on Enter, so it is done here. Returning
// without ignoring the event keeps it from reaching the dialog, which could press its default
// button. Space still goes through the base class.
void QuorelSubmissionResultTile::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (isEnabled()) {
            click();
        }
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace ledgra
