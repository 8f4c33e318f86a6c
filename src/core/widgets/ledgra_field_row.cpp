/*
 * Lays out a boxed text input with a floating label and redraws it from one place. Typing arrives
 * in userEdited(), which enforces the length limit, asks acceptEdit(), refreshes and reports;
 * program changes go through applyText() with the editor's signals blocked. An event filter on the
 * box, the editor and a longer editor's viewport supplies focus, clicks and geometry changes.
 * Focus sets m_editing, which holds back the values given to syncText(). refresh() derives
 * colours, texts, height and label position from the options, the error, the focus flag and the
 * text.
 */
#include "core/widgets/ledgra_field_row.h"

#include "core/theme/ledgra_theme.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_icon_glyph.h"
#include "core/widgets/ledgra_labels.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextLayout>
#include <QTextBlock>
#include <QVBoxLayout>

namespace ledgra {

namespace {

// Vertical budget in pixels: with a label, 25 above the editor and 8 below leave 23 of the 56.
// Without one, the margins are kSidePadding - 2 = 12 each, leaving 24 of the 48.
constexpr int kSidePadding = 14;
constexpr int kTopWithLabel = 25;
constexpr int kBottomWithLabel = 8;
constexpr int kFloatingTop = 6;
constexpr int kIconSize = 20;
constexpr int kBoxHeight = 56;
constexpr int kBoxHeightWithoutLabel = 48;

} // namespace

LedgraFieldRow::LedgraFieldRow(Options options, QWidget *parent) : QWidget(parent), m_options(std::move(options)) {
    // The number of lines is bounded first because it is the lower bound for maxLines. Asking for
    // 5 lines gives 3; 2 lines with maxLines 0 gives maxLines 2, a box that does not grow;
    // maxLines 20 gives 8. A one-line field never grows.
    m_options.lines = qBound(1, m_options.lines, kMaximumLines);
    m_options.maxLines = m_options.lines == 1 ? 1 : qBound(m_options.lines, m_options.maxLines, kMaximumGrowingLines);
    setObjectName(m_options.objectName.isEmpty() ? QStringLiteral("ledgraFieldRow")
                                                 : m_options.objectName + QStringLiteral("-row"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("ledgraFieldBox"));
    m_box->setCursor(Qt::IBeamCursor);
    m_box->installEventFilter(this);
    m_row = new QHBoxLayout(m_box);
    m_row->setSpacing(10);

    if (!m_options.leadingIcon.isNull()) {
        m_row->addWidget(new LedgraIconGlyph(m_options.leadingIcon, kIconSize, m_box), 0, Qt::AlignVCenter);
    }
    // The editor's column leaves the label its room above the text; the icon,
    // the suffix and the trailing widgets stand centred on the whole box.
    m_editorColumn = new QVBoxLayout();
    m_editorColumn->setSpacing(0);
    m_row->addLayout(m_editorColumn, 1);
    if (m_options.lines == 1) {
        m_line = new QLineEdit(m_box);
        m_line->setFrame(false);
        if (m_options.maxLength > 0) {
            m_line->setMaxLength(m_options.maxLength);
        }
        // QLineEdit emits textEdited only for the user's edits, not for setText(), so this
        // connection needs no filtering.
        connect(m_line, &QLineEdit::textEdited, this, [this] { userEdited(); });
        connect(m_line, &QLineEdit::returnPressed, this, &LedgraFieldRow::submitted);
        m_editorColumn->addWidget(m_line);
    } else {
        m_multi = new QPlainTextEdit(m_box);
        m_multi->setFrameShape(QFrame::NoFrame);
        // Tab moves on to the next control instead of inserting a tab character.
        m_multi->setTabChangesFocus(true);
        m_multi->document()->setDocumentMargin(0);
        m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The extra 4 pixels must match those in fitLines(): a line spacing of 20 and 2 lines give
        // 44 in both.
        m_multi->setFixedHeight(m_multi->fontMetrics().lineSpacing() * m_options.lines + 4);
        m_multi->viewport()->installEventFilter(this);
        // The program's own changes run under a signal blocker, so what arrives
        // here was typed.
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] { userEdited(); });
        m_editorColumn->addWidget(m_multi);
    }
    m_editorColumn->addStretch(1);
    QWidget *input = editor();
    input->setObjectName(m_options.objectName);
    input->setAccessibleName(m_options.label);
    input->installEventFilter(this);
    ledgraSetRole(input, LedgraRole::fieldEditor);
    setFocusProxy(input);

    m_suffix = ledgraPlainLabel(m_options.suffix, m_box,
                                {.objectName = QStringLiteral("ledgraFieldSuffix"), .role = LedgraRole::note,
                                 .wrap = false});
    m_suffix->setVisible(!m_options.suffix.isEmpty());
    m_row->addWidget(m_suffix, 0, Qt::AlignVCenter);

    // The label belongs to no layout, since it overlaps the editor; placeLabel() sets its geometry
    // by hand. Clicks pass through it to what lies beneath.
    m_label = ledgraPlainLabel(m_options.label, m_box,
                               {.objectName = QStringLiteral("ledgraFieldLabel"), .wrap = false});
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_support = ledgraPlainLabel({}, this,
                                 {.objectName = QStringLiteral("ledgraFieldSupport"),
                                  .font = LedgraTypography::font(LedgraTextRole::bodySmall)});
    m_support->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
    column->addWidget(m_box);
    if (m_options.counter) {
        auto *support = new QHBoxLayout();
        support->setContentsMargins(0, 0, 0, 0);
        support->addWidget(m_support, 1);
        m_counter = ledgraPlainLabel({}, this,
                                     {.objectName = QStringLiteral("ledgraFieldCounter"),
                                      .font = LedgraTypography::font(LedgraTextRole::bodySmall),
                                      .role = LedgraRole::note,
                                      .wrap = false});
        m_counter->setContentsMargins(0, 0, kSidePadding, 0);
        support->addWidget(m_counter, 0, Qt::AlignTop | Qt::AlignRight);
        column->addLayout(support);
    } else {
        column->addWidget(m_support);
    }
    // Rows side by side keep their boxes level: extra height goes below.
    column->addStretch(1);
    // One height for every one-line box, whatever stands in it.
    if (m_line) {
        m_box->setFixedHeight(m_options.label.isEmpty() ? kBoxHeightWithoutLabel : kBoxHeight);
    } else {
        m_box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    if (m_line) {
        m_line->setReadOnly(m_options.readOnly);
    } else {
        m_multi->setReadOnly(m_options.readOnly);
    }
    // Needs the editor, the labels and the optional counter to exist, so it closes the
    // constructor.
    refresh();
}

LedgraFieldRow::~LedgraFieldRow() {
    // The editor's focus-out during destruction must not reach a half-destroyed row.
    if (QWidget *input = editor()) {
        input->removeEventFilter(this);
    }
    if (m_multi) {
        m_multi->viewport()->removeEventFilter(this);
    }
}

QWidget *LedgraFieldRow::editor() const {
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_multi);
}

QString LedgraFieldRow::text() const {
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void LedgraFieldRow::setText(const QString &text) {
    // Drops the owner's stored value; otherwise the next loss of focus would write it over the
    // text set here.
    m_synced.reset();
    applyText(text);
}

void LedgraFieldRow::syncText(const QString &text) {
    // The value stays stored after it has been applied, and is written again each time the focus
    // leaves. An owner therefore has to sync back what it accepts: with "A" stored and "AB" typed,
    // the field returns to "A" on leaving unless syncText("AB") came in between.
    m_synced = text;
    if (!m_editing) {
        applyText(text);
    }
}

void LedgraFieldRow::applyText(const QString &value) {
    QString text = value;
    if (m_options.maxLength > 0 && text.size() > m_options.maxLength) {
        text.truncate(m_options.maxLength);
    }
    // Rewriting an identical text would lose the cursor position and the undo history, so it ends
    // here, without textReplaced() or refresh().
    if (text == this->text()) {
        return;
    }
    if (m_line) {
        const QSignalBlocker blocker(m_line);
        m_line->setText(text);
    } else {
        const QSignalBlocker blocker(m_multi);
        m_multi->setPlainText(text);
    }
    // Called before refresh(), so that whatever an override changes is included in the redraw.
    textReplaced();
    refresh();
}

void LedgraFieldRow::userEdited() {
    // QLineEdit enforces its own maximum length; QPlainTextEdit has none, so it is cut here. The
    // cut takes the end of the whole text: with a limit of 200, pasting 30 characters into the
    // middle of 190 drops the last 20. setPlainText() puts the cursor at the start, hence the move
    // to the end.
    if (m_multi && m_options.maxLength > 0 && m_multi->toPlainText().size() > m_options.maxLength) {
        // A paste beyond the limit keeps what fits.
        const QSignalBlocker blocker(m_multi);
        m_multi->setPlainText(m_multi->toPlainText().left(m_options.maxLength));
        m_multi->moveCursor(QTextCursor::End);
    }
    if (!acceptEdit(text())) {
        return;
    }
    refresh();
    // The text is read again rather than kept from above, so a text rewritten by acceptEdit() is
    // reported as it now stands.
    emit textEdited(text());
}

bool LedgraFieldRow::acceptEdit(const QString &) {
    return true;
}

void LedgraFieldRow::setError(const QString &error) {
    if (error == m_error) {
        return;
    }
    m_error = error;
    refresh();
}

void LedgraFieldRow::setHelper(const QString &helper) {
    m_options.helper = helper;
    refresh();
}

void LedgraFieldRow::setLabel(const QString &label) {
    m_options.label = label;
    m_label->setText(label);
    editor()->setAccessibleName(label);
    refresh();
}

void LedgraFieldRow::setHint(const QString &hint) {
    m_options.hint = hint;
    refresh();
}

void LedgraFieldRow::setSuffix(const QString &suffix) {
    m_options.suffix = suffix;
    m_suffix->setText(suffix);
    m_suffix->setVisible(!suffix.isEmpty());
}

void LedgraFieldRow::setReadOnly(bool readOnly) {
    m_options.readOnly = readOnly;
    if (m_line) {
        m_line->setReadOnly(readOnly);
    } else {
        m_multi->setReadOnly(readOnly);
    }
}

void LedgraFieldRow::addLeading(QWidget *widget) {
    widget->setParent(m_box);
    // Without a cursor of its own the widget would inherit the box's I-beam.
    widget->setCursor(Qt::ArrowCursor);
    m_row->insertWidget(0, widget, 0, Qt::AlignVCenter);
}

void LedgraFieldRow::addTrailing(QWidget *widget) {
    widget->setParent(m_box);
    widget->setCursor(Qt::ArrowCursor);
    m_row->addWidget(widget, 0, Qt::AlignVCenter);
}

bool LedgraFieldRow::floats() const {
    // A field without a label counts as floated, so its hint shows as soon as it is empty.
    return m_options.label.isEmpty() || m_editing || !text().isEmpty();
}

// Setters change their state first and then call this; it can be repeated at any time. Fitting and
// placing come last because they depend on the margins, font size and texts set before them.
void LedgraFieldRow::refresh() {
    const bool hasLabel = !m_options.label.isEmpty();
    m_row->setContentsMargins(kSidePadding, 0, kSidePadding - 4, 0);
    m_editorColumn->setContentsMargins(0, hasLabel ? kTopWithLabel : kSidePadding - 2, 0,
                                       hasLabel ? kBottomWithLabel : kSidePadding - 2);
    const bool error = !m_error.isEmpty();
    // An error takes precedence over focus, here and for the label's colour.
    ledgraSetRole(m_box, error ? LedgraRole::fieldError : m_editing ? LedgraRole::fieldFocused : LedgraRole::field);
    ledgraSetRole(m_label, error       ? LedgraRole::fieldFloatingLabelError
                           : m_editing ? LedgraRole::fieldFloatingLabelFocused
                                       : LedgraRole::fieldFloatingLabel);
    m_label->setVisible(hasLabel);
    // Through the label's own sheet: under the theme's style sheet a font set
    // on the label is lost again when the label is polished or moved.
    const QString size = QStringLiteral("font-size: %1px;").arg(floats() ? 12 : 16);
    // Setting a style sheet polishes the label again even when the sheet is the same, so it is set
    // only on a change of size.
    if (m_label->styleSheet() != size) {
        m_label->setStyleSheet(size);
    }
    // The hint only shows once the label has moved out of its way.
    const QString placeholder = floats() ? m_options.hint : QString();
    if (m_line) {
        m_line->setPlaceholderText(placeholder);
    } else {
        m_multi->setPlaceholderText(placeholder);
    }
    const QString support = error ? m_error : m_options.helper;
    m_support->setText(support);
    ledgraSetRole(m_support, error ? LedgraRole::error : LedgraRole::note);
    m_support->setVisible(!support.isEmpty() || m_counter);
    if (m_counter) {
        m_counter->setText(m_options.maxLength > 0
                               ? QStringLiteral("%1 / %2").arg(text().size()).arg(m_options.maxLength)
                               : QString::number(text().size()));
    }
    fitLines();
    placeLabel();
}

void LedgraFieldRow::fitLines() {
    if (!m_multi || m_options.maxLines <= m_options.lines) {
        return;
    }
    // A block not laid out yet counts as one line.
    int lines = 0;
    // Each block is a paragraph and may wrap into several lines. The walk stops once maxLines is
    // reached, which spares the rest of a long text. With 2 lines growing to 5, paragraphs of 3
    // and 1 wrapped lines give 4; nine lines give 5.
    for (QTextBlock block = m_multi->document()->begin(); block.isValid() && lines < m_options.maxLines;
         block = block.next()) {
        lines += qMax(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    const int wanted = qBound(m_options.lines, lines, m_options.maxLines);
    const int height = m_multi->fontMetrics().lineSpacing() * wanted + 4;
    // A new height resizes the viewport, whose Resize event calls this method again; the
    // comparison ends that round.
    if (m_multi->height() != height) {
        m_multi->setFixedHeight(height);
    }
}

void LedgraFieldRow::placeLabel() {
    if (m_options.label.isEmpty()) {
        return;
    }
    QWidget *input = editor();
    // The editor stands at 0 until the layout has run, so the side padding serves meanwhile; the
    // editor's Move and Resize events bring the label to its final place.
    const int x = input->x() > 0 ? input->x() : kSidePadding;
    const QSize hint = m_label->sizeHint();
    const int width = qMax(0, qMin(hint.width(), m_box->width() - x - kSidePadding));
    int y = kFloatingTop;
    if (!floats()) {
        // Resting: centred on a one-line box, on the first line of a longer one.
        y = m_line ? (m_box->height() - hint.height()) / 2
                   : input->y() + (input->fontMetrics().lineSpacing() - hint.height()) / 2;
    }
    m_label->setGeometry(x, y, width, hint.height());
    // Widgets added to the box later would otherwise be stacked above the label.
    m_label->raise();
}

bool LedgraFieldRow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_box) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
            placeLabel();
        } else if (event->type() == QEvent::MouseButtonPress && editor()->isEnabled()) {
            editor()->setFocus(Qt::MouseFocusReason);
        }
    } else if (m_multi && watched == m_multi->viewport()) {
        // A new width wraps the text differently and can change the number of lines.
        if (event->type() == QEvent::Resize) {
            fitLines();
        }
    } else if (watched == editor()) {
        if (event->type() == QEvent::FocusIn) {
            m_editing = true;
            refresh();
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // A popup or another window takes the keyboard for a while; the user
            // is still in the field.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                // Cleared before the stored value is applied, because floats() and the colours
                // read it.
                m_editing = false;
                if (m_synced) {
                    applyText(*m_synced);
                }
                // Still needed after applyText(), which returns without refreshing when the text
                // is unchanged.
                refresh();
            }
        } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            placeLabel();
        } else if (event->type() == QEvent::FontChange || event->type() == QEvent::Polish) {
            // Both can change the line spacing from which the height is computed.
            fitLines();
        }
    }
    // Events are only observed here, not consumed, so the editor and the box still handle them.
    return QWidget::eventFilter(watched, event);
}

} // namespace ledgra
