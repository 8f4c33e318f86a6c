/*
 * Lets the user compose a colour by area, hue slider or hexadecimal code, and gives it back as
 * "#RRGGBB" text. The three inputs write one shared colour, m_color, and then bring the others
 * into line. The slider and the area keep hue, saturation and value on their own, because an RGB
 * grey or black cannot hold them all. Programmatic changes of the slider are made with its signals
 * blocked, otherwise its handler would calculate the colour again from values not yet updated. The
 * coroutine at the end opens the dialog and waits for the result.
 */
#include "features/documents/presentation/document_custom_color_dialog.h"

#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_overlay.h"

#include <QGuiApplication>
#include <QLabel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace ledgra {

namespace {

constexpr int kSampleSize = 36;

// The anchors demand that the whole text be the code: "#1a2B3c" passes, while "#123", "1A2B3C" and
// a code followed by a line break do not.
const QRegularExpression &colorCode() {
    static const QRegularExpression pattern(QStringLiteral("\\A#[0-9A-Fa-f]{6}\\z"));
    return pattern;
}

class ColorSample final : public QWidget {
public:
    explicit ColorSample(QWidget *parent) : QWidget(parent) { setFixedSize(kSampleSize, kSampleSize); }
    void setColor(const QColor &color) {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.setBrush(m_color);
        // Half a pixel less on each side keeps the one-pixel outline inside the widget.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QColor m_color;
};

} // namespace

DocumentSaturationValueArea::DocumentSaturationValueArea(int width, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("custom-color-area"));
    setAccessibleName(QStringLiteral("Saturation et luminosité"));
    // The height follows the width: 260 gives 213.2, rounded to 213. Both stay fixed, so the area
    // does not stretch with the dialog.
    setFixedSize(width, int(std::lround(width * 0.82)));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
}

// Sends no signal, so the dialog can move the marker without being called back. The values are
// taken as they come; pickAt and keyPressEvent limit theirs to 0 to 255 first.
void DocumentSaturationValueArea::setHsv(int hue, int saturation, int value) {
    m_hue = hue;
    m_saturation = saturation;
    m_value = value;
    update();
}

void DocumentSaturationValueArea::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    painter.setClipPath(shape);
    // Two layers make the picture: white to the pure hue from left to right, then clear to black
    // from top to bottom. The top right corner is the full colour and the whole bottom edge is
    // black.
    QLinearGradient across(box.topLeft(), box.topRight());
    across.setColorAt(0, Qt::white);
    // QColor gives -1 as the hue of a grey; it is painted as hue 0 here.
    across.setColorAt(1, QColor::fromHsv(std::max(0, m_hue), 255, 255));
    painter.fillRect(box, across);
    QLinearGradient down(box.topLeft(), box.bottomLeft());
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, Qt::black);
    painter.fillRect(box, down);
    // The marker may reach past the rounded corners, so the clip ends before it is drawn.
    painter.setClipping(false);

    // Value runs upwards while y runs downwards, hence 255 - m_value. In an area of 260 by 213,
    // saturation 51 and value 204 put the marker at 52 and 42.6.
    const QPointF at(box.left() + box.width() * m_saturation / 255.0,
                     box.top() + box.height() * (255 - m_value) / 255.0);
    painter.setBrush(Qt::NoBrush);
    // A wider black ring under the white one keeps the marker visible on light and dark colours.
    // The white ring grows thicker to show the keyboard focus.
    painter.setPen(QPen(Qt::black, 3));
    painter.drawEllipse(at, 8, 8);
    painter.setPen(QPen(Qt::white, hasFocus() ? 2.5 : 1.5));
    painter.drawEllipse(at, 8, 8);
}

// The reverse of the marker's position: x 130 of 260 gives 127.5, rounded to 128, and y 0 gives
// value 255. A drag beyond the edge is held at 0 or 255. The new values are stored before the
// signal goes out, because the dialog's handler ends in sampleRefresh, which reads them back from
// the area.
void DocumentSaturationValueArea::pickAt(const QPointF &position) {
    const int saturation = std::clamp(int(std::lround(position.x() * 255.0 / std::max(1, width()))), 0, 255);
    const int value = std::clamp(255 - int(std::lround(position.y() * 255.0 / std::max(1, height()))), 0, 255);
    setHsv(m_hue, saturation, value);
    emit picked(saturation, value);
}

void DocumentSaturationValueArea::mousePressEvent(QMouseEvent *event) {
    setFocus(Qt::MouseFocusReason);
    pickAt(event->position());
}

void DocumentSaturationValueArea::mouseMoveEvent(QMouseEvent *event) {
    if (event->buttons() & Qt::LeftButton) {
        pickAt(event->position());
    }
}

void DocumentSaturationValueArea::keyPressEvent(QKeyEvent *event) {
    int saturation = m_saturation;
    int value = m_value;
    const int step = event->modifiers() & Qt::ShiftModifier ? 16 : 4;
    switch (event->key()) {
    case Qt::Key_Left: saturation -= step; break;
    case Qt::Key_Right: saturation += step; break;
    case Qt::Key_Up: value += step; break;
    case Qt::Key_Down: value -= step; break;
    // Other keys go to the base class and return before the signal, so the dialog can still
    // receive Escape or Enter.
    default: QWidget::keyPressEvent(event); return;
    }
    // The limits apply after the step: 254 plus 4 stops at 255.
    setHsv(m_hue, std::clamp(saturation, 0, 255), std::clamp(value, 0, 255));
    emit picked(m_saturation, m_value);
}

// The width less 80, held between 180 and 260: 1280 gives 260, 300 gives 220 and 200 gives 180.
int DocumentCustomColorDialog::contentWidth(int screenWidth) {
    return std::min(std::max(screenWidth - 80, 180), 260);
}

// Takes six hexadecimal digits with or without the "#". With another length no conversion is tried
// and ok stays false, so "#FFF" or an empty text ends as the dark grey fallback.
QColor DocumentCustomColorDialog::initialColor(const QString &current) {
    QString digits = current;
    if (digits.startsWith(u'#')) {
        digits.remove(0, 1);
    }
    bool ok = false;
    const uint rgb = digits.size() == 6 ? digits.toUInt(&ok, 16) : 0;
    return ok ? QColor::fromRgb(QRgb(0xFF000000u | rgb)) : QColor(0x20, 0x20, 0x20);
}

QString DocumentCustomColorDialog::colorText(const QColor &color) {
    // The mask drops the alpha byte, and the padding keeps leading zeros: red 10, green 11, blue
    // 12 gives "#0A0B0C". The result fits the pattern of colorCode.
    return QStringLiteral("#%1").arg(color.rgb() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

namespace {

// The host window comes before the screen, so the dialog is sized to the window it opens over.
int screenWidthFor(QWidget *anchor) {
    if (QWidget *host = LedgraOverlay::hostWindowOf(anchor)) {
        return host->width();
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 1280;
}

} // namespace

DocumentCustomColorDialog::DocumentCustomColorDialog(const QString &current, QWidget *anchor)
    : LedgraDialog(QStringLiteral("couleur personnalisée"), anchor, contentWidth(screenWidthFor(anchor))),
      m_color(initialColor(current)) {
    setObjectName(QStringLiteral("custom-color-dialog"));
    setClosesOnOutsidePress(true);
    QFont titleFont = titleRow()->titleLabel()->font();
    titleFont.setWeight(QFont::DemiBold);
    titleRow()->titleLabel()->setFont(titleFont);

    const int width = contentWidth(screenWidthFor(anchor));
    m_area = new DocumentSaturationValueArea(width, this);
    body()->setSpacing(12);
    body()->addWidget(m_area, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout();
    row->setSpacing(12);
    auto *sample = new ColorSample(this);
    sample->setObjectName(QStringLiteral("custom-color-sample"));
    m_sample = sample;
    row->addWidget(sample);
    m_hue = new QSlider(Qt::Horizontal, this);
    m_hue->setObjectName(QStringLiteral("custom-color-hue"));
    m_hue->setAccessibleName(QStringLiteral("Teinte"));
    // 360 would be the same red as 0, so the range stops one short.
    m_hue->setRange(0, 359);
    m_hue->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 12px; border-radius: 6px; background: qlineargradient(x1:0, y1:0, "
        "x2:1, y2:0, stop:0 #FF0000, stop:0.17 #FFFF00, stop:0.33 #00FF00, stop:0.5 #00FFFF, stop:0.67 #0000FF, "
        "stop:0.83 #FF00FF, stop:1 #FF0000); }"
        "QSlider::sub-page:horizontal, QSlider::add-page:horizontal { background: transparent; }"
        "QSlider::handle:horizontal { width: 14px; margin: -3px 0; border-radius: 9px; background: #FFFFFF; "
        "border: 2px solid #424242; }"));
    row->addWidget(m_hue, 1);
    body()->addLayout(row);

    m_hex = new LedgraFieldRow({.objectName = QStringLiteral("custom-color-hex"),
                                .label = QStringLiteral("Code hexadécimal"),
                                .hint = QStringLiteral("#RRGGBB"),
                                .maxLength = 7},
                               this);
    body()->addWidget(m_hex);

    connect(m_area, &DocumentSaturationValueArea::picked, this, [this](int saturation, int value) {
        // The hue comes from the slider and not from m_color: once the marker has touched black or
        // grey, m_color has no hue left to return to.
        const int hue = m_hue->value();
        m_color = QColor::fromHsv(hue, saturation, value);
        refresh();
    });
    // With saturation 0 the colour stays the same grey, but the area still takes the new hue
    // through refresh.
    connect(m_hue, &QSlider::valueChanged, this, [this](int hue) {
        m_color = QColor::fromHsv(hue, m_area->saturation(), m_area->value());
        refresh();
    });
    connect(m_hex, &LedgraFieldRow::textEdited, this, [this](const QString &text) {
        if (colorCode().match(text).hasMatch()) {
            m_hex->setError({});
            m_color = initialColor(text);
            // Without the blocker, valueChanged would mix the new hue with the area's old
            // saturation and value, and rewrite the text being typed.
            const QSignalBlocker blocker(m_hue);
            m_hue->setValue(std::max(0, m_color.hsvHue()));
            m_area->setHsv(m_hue->value(), m_color.hsvSaturation(), m_color.value());
            // Not refresh(), which would replace the typed text, turning "#1a2b3c" into capitals
            // under the cursor.
            sampleRefresh();
        } else {
            // m_color is left alone while the code is incomplete, so the last complete colour
            // stays in the sample and is the one Apply takes.
            m_hex->setError(QStringLiteral("Code couleur attendu : #RRGGBB"));
        }
    });

    auto *cancel = new LedgraActionButton(ledgraIcon(QStringLiteral("close")), QStringLiteral("Annuler"),
                                          LedgraActionStyle::text, this);
    cancel->setObjectName(QStringLiteral("custom-color-cancel"));
    cancel->setOnPressed([this] { reject(); });
    actions()->addWidget(cancel);
    auto *apply = new LedgraActionButton(ledgraIcon(QStringLiteral("touch_app")), QStringLiteral("Appliquer"),
                                         LedgraActionStyle::filled, this);
    apply->setObjectName(QStringLiteral("custom-color-apply"));
    apply->setOnPressed([this] {
        // Stored before accept(), because the waiting coroutine reads it after the dialog closes.
        m_chosen = colorText(m_color);
        accept();
    });
    actions()->addWidget(apply);

    setColor(m_color);
}

// Brings every input to one colour, made opaque because the text has no place for alpha. The area
// takes its hue from the slider, so a grey keeps the hue shown before; in a new dialog that is 0.
void DocumentCustomColorDialog::setColor(const QColor &color) {
    m_color = color.toRgb();
    m_color.setAlpha(255);
    const QSignalBlocker blocker(m_hue);
    // A grey has no hue: the slider keeps where it was.
    if (m_color.hsvHue() >= 0) {
        m_hue->setValue(m_color.hsvHue());
    }
    m_area->setHsv(m_hue->value(), m_color.hsvSaturation(), m_color.value());
    refresh();
}

// The text set here is a complete code, so an error left from typing no longer applies.
void DocumentCustomColorDialog::refresh() {
    m_hex->setError({});
    m_hex->setText(colorText(m_color));
    sampleRefresh();
}

void DocumentCustomColorDialog::sampleRefresh() {
    // The cast relies on the constructor, which puts a ColorSample in m_sample.
    static_cast<ColorSample *>(m_sample)->setColor(m_color);
    // Passes the area its own saturation and value, so the hue alone follows the slider.
    m_area->setHsv(m_hue->value(), m_area->saturation(), m_area->value());
}

// The current colour is taken by value, and a text that is no colour opens the dialog on the
// fallback grey. Nothing is returned when the dialog was cancelled, closed otherwise or destroyed
// during the wait, so the caller can keep its old colour.
QCoro::Task<std::optional<QString>> showDocumentCustomColor(QWidget *anchor, QString current) {
    auto *dialog = new DocumentCustomColorDialog(current, anchor);
    const QPointer<DocumentCustomColorDialog> guard(dialog);
    QCoro::Task<std::optional<int>> asking = LedgraDialog::ask(dialog);
    const std::optional<int> result = co_await std::move(asking);
    if (result != QDialog::Accepted || !guard) {
        co_return std::nullopt;
    }
    co_return guard->chosen();
}

} // namespace ledgra
