/*
 * Builds the title row from a wrapping label and a hand-painted close button, and turns a click
 * into a close. closePressed() runs the stored action if there is one; otherwise it walks up the
 * parents to the nearest QDialog and rejects it, or closes the window when it finds none. The
 * label's font is derived from the row's own font and computed again whenever that changes.
 */
#include "core/widgets/ledgra_dialog_title.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QToolButton>

namespace ledgra {

namespace {

// A cross drawn in the text colour of the current state, so that it follows
// the palette (light, dark, disabled) without an image.
class CloseButton final : public QToolButton {
public:
    explicit CloseButton(QWidget *parent) : QToolButton(parent) {
        setAutoRaise(true);
        setFixedSize(36, 36);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // With icon and text emptied, the style paints only the button's panel and its hover,
        // pressed and focus states; the cross goes on top.
        option.icon = QIcon();
        option.text.clear();
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);

        painter.setRenderHint(QPainter::Antialiasing);
        // An enabled button uses the Active group even in an inactive window, so the cross keeps
        // its colour there.
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        QColor colour = palette().color(group, QPalette::WindowText);
        if (!isEnabled()) {
            colour = palette().color(QPalette::PlaceholderText);
        }
        QPen pen(colour);
        pen.setWidthF(2.0);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // The 36 pixel button less 12 on each side leaves a 12 by 12 square, whose diagonals form
        // the cross.
        const QRectF glyph = QRectF(rect()).adjusted(12, 12, -12, -12);
        painter.drawLine(glyph.topLeft(), glyph.bottomRight());
        painter.drawLine(glyph.topRight(), glyph.bottomLeft());
    }
};

} // namespace

LedgraDialogTitle::LedgraDialogTitle(const QString &title, bool enabled, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(this)), m_close(new CloseButton(this)), m_onClose(std::move(onClose)) {
    setObjectName(QStringLiteral("ledgraDialogTitle"));
    m_title->setObjectName(QStringLiteral("ledgraDialogTitleText"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setText(title);
    applyTitleFont();
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_close->setObjectName(QStringLiteral("ledgraDialogClose"));
    m_close->setToolTip(QStringLiteral("Fermer"));
    m_close->setAccessibleName(QStringLiteral("Fermer"));
    connect(m_close, &QToolButton::clicked, this, &LedgraDialogTitle::closePressed);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_title, 1);
    layout->addWidget(m_close, 0, Qt::AlignTop);
    setCloseEnabled(enabled);
}

void LedgraDialogTitle::applyTitleFont() {
    // Relative to the inherited font, so that the theme and the zoom reach it.
    QFont font = this->font();
    // pointSizeF() is -1 for a font sized in pixels, so whichever unit is in use gets scaled: 10
    // pt becomes 15 pt, 13 px becomes 19.5, rounded to 20.
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * 1.5);
    } else {
        font.setPixelSize(qRound(font.pixelSize() * 1.5));
    }
    font.setWeight(QFont::Medium);
    m_title->setFont(font);
}

void LedgraDialogTitle::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange) {
        // The factor applies to the row's font, never to the label's, so repeated changes do not
        // compound it. Setting the label's font does not come back here either.
        applyTitleFont();
    }
    QWidget::changeEvent(event);
}

void LedgraDialogTitle::addLeading(QWidget *widget) {
    widget->setParent(this);
    static_cast<QHBoxLayout *>(layout())->insertWidget(0, widget, 0, Qt::AlignVCenter);
}

void LedgraDialogTitle::addTrailing(QWidget *widget) {
    widget->setParent(this);
    auto *row = static_cast<QHBoxLayout *>(layout());
    // Taking the close button's index keeps that button last and the added widgets in the order of
    // their calls.
    row->insertWidget(row->indexOf(m_close), widget, 0, Qt::AlignTop);
}

QString LedgraDialogTitle::title() const {
    return m_title->text();
}

void LedgraDialogTitle::setTitle(const QString &title) {
    m_title->setText(title);
}

void LedgraDialogTitle::setCloseEnabled(bool enabled) {
    m_close->setEnabled(enabled);
}

bool LedgraDialogTitle::isCloseEnabled() const {
    return m_close->isEnabled();
}

void LedgraDialogTitle::closePressed() {
    if (!m_close->isEnabled()) {
        return;
    }
    if (m_onClose) {
        // The action may delete this row or replace m_onClose while it runs; the local copy keeps
        // the callable and its captures alive until it returns. No member is touched afterwards.
        const auto action = m_onClose;
        action();
        return;
    }
    // No result: the dialog is rejected. A dialog shown inside a window (an
    // overlay) is not its own window: the nearest dialog above the title.
    for (QWidget *holder = parentWidget(); holder; holder = holder->parentWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(holder)) {
            dialog->reject();
            return;
        }
    }
    window()->close();
}

LedgraDialogTitle *withLedgraClose(const QString &title, bool enabled, std::function<void()> onClose, QWidget *parent) {
    return new LedgraDialogTitle(title, enabled, std::move(onClose), parent);
}

} // namespace ledgra
