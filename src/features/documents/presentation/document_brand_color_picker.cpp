/*
 * Offers a colour through three inputs that meet in report(): a click on a swatch, the custom
 * colour dialog and a typed code, which must first pass isColorText(). A choice isn't adopted
 * here: it goes to the callback in upper case, and m_options.value changes only when setValue() is
 * called. The checked swatch follows from that value, and the code field restarts from it when it
 * differs from the last one. m_swatches runs parallel to swatches(), so an index in one is valid
 * in the other.
 */
#include "features/documents/presentation/document_brand_color_picker.h"

#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_flow_layout.h"
#include "core/widgets/ledgra_labels.h"
#include "features/documents/presentation/document_custom_color_dialog.h"

#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace ledgra {

namespace {

const QString kColorMessage = QStringLiteral("Code couleur attendu : #RRGGBB");

// A disc of the swatch's colour; the selected one wears a thick primary ring
// and a check mark that stays readable on it.
class ColorSwatch final : public QAbstractButton {
public:
    ColorSwatch(const QString &color, QWidget *parent) : QAbstractButton(parent), m_color(color) {
        setFixedSize(DocumentBrandColorPicker::kSwatchSize, DocumentBrandColorPicker::kSwatchSize);
        setCheckable(true);
        setToolTip(color);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = isChecked();
        const qreal border = selected ? 3 : 1;
        // A pen stroke is centred on the outline, so the box shrinks by half the pen width to keep
        // the ring inside the widget. With the 3 px ring, the 32 px swatch draws a 29 px ellipse
        // whose stroke just reaches the edges.
        const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        painter.setPen(QPen(selected ? palette().color(QPalette::Highlight) : QColor(0x9E, 0x9E, 0x9E), border));
        painter.setBrush(QColor(m_color));
        if (!isEnabled()) {
            painter.setOpacity(0.5);
        }
        painter.drawEllipse(box);
        if (selected) {
            // The light colours are matched as exact upper-case text. A new pale swatch must be
            // added here too, or its check mark is drawn white on it.
            const bool light = m_color == u"#FFFFFF" || m_color == u"#F9A825";
            const QIcon check = ledgraIcon(QStringLiteral("check"), light ? Qt::black : Qt::white);
            const QRect mark((width() - 18) / 2, (height() - 18) / 2, 18, 18);
            check.paint(&painter, mark);
        }
        // Drawn last and at full opacity. Without NoBrush this ellipse would be filled with the
        // swatch's colour and cover the check mark.
        if (hasFocus()) {
            painter.setOpacity(1);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
            painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    QString m_color;
};

} // namespace

const QStringList &DocumentBrandColorPicker::swatches() {
    // Keep these in upper case: setValue(), selectedSwatch() and swatch() upper-case what they
    // look for, then compare exactly.
    static const QStringList colors{
        QStringLiteral("#202020"), QStringLiteral("#000000"), QStringLiteral("#FFFFFF"), QStringLiteral("#1565C0"),
        QStringLiteral("#0288D1"), QStringLiteral("#00897B"), QStringLiteral("#2E7D32"), QStringLiteral("#7CB342"),
        QStringLiteral("#F9A825"), QStringLiteral("#EF6C00"), QStringLiteral("#C62828"), QStringLiteral("#AD1457"),
        QStringLiteral("#6A1B9A"), QStringLiteral("#4527A0"), QStringLiteral("#546E7A"), QStringLiteral("#795548")};
    return colors;
}

bool DocumentBrandColorPicker::isColorText(const QString &text) {
    // \z accepts the very end only, whereas $ would also let a final line break through. "#1565c0"
    // passes; "1565C0" and "#156" don't.
    static const QRegularExpression pattern(QStringLiteral("\\A#[0-9A-Fa-f]{6}\\z"));
    return pattern.match(text).hasMatch();
}

DocumentBrandColorPicker::DocumentBrandColorPicker(Options options, OnChanged onChanged, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_onChanged(std::move(onChanged)) {
    setObjectName(m_options.objectName);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(ledgraPlainLabel(m_options.label, this,
                                       {.objectName = m_options.objectName + QStringLiteral("-label"),
                                        .font = LedgraTypography::font(LedgraTextRole::titleSmall)}));

    auto *swatchRow = new QWidget(this);
    auto *flow = new LedgraFlowLayout(swatchRow, 8);
    for (const QString &color : swatches()) {
        auto *swatch = new ColorSwatch(color, swatchRow);
        swatch->setObjectName(m_options.objectName + QStringLiteral("-swatch-") + color.mid(1));
        swatch->setAccessibleName(m_options.label + u' ' + color);
        // By the time this runs, Qt has already flipped the button. Clicking the selected swatch
        // would leave it unchecked, and clicking another would check it before the owner agreed;
        // both are put back here.
        connect(swatch, &QAbstractButton::clicked, this, [this, swatch, color] {
            // A click toggles the button; the value alone decides what is checked.
            swatch->setChecked(color == m_options.value.toUpper());
            report(color);
        });
        flow->addWidget(swatch);
        m_swatches.append(swatch);
    }
    column->addWidget(swatchRow);

    m_custom = new LedgraActionButton(ledgraIcon(QStringLiteral("color_lens")),
                                      QStringLiteral("Choisir une couleur personnalisée"), LedgraActionStyle::outlined,
                                      this);
    m_custom->setObjectName(m_options.objectName + QStringLiteral("-custom"));
    column->addWidget(m_custom, 0, Qt::AlignLeft);

    m_hex = new LedgraFieldRow({.objectName = m_options.objectName + QStringLiteral("-hex"),
                                .label = QStringLiteral("Couleur personnalisée"),
                                .hint = QStringLiteral("#1565C0"),
                                .leadingIcon = ledgraIcon(QStringLiteral("palette")),
                                .maxLength = 7},
                               this);
    connect(m_hex, &LedgraFieldRow::textEdited, this, [this](const QString &text) { typed(text); });
    // Submitting takes the same path as an edit, so a valid code is reported again even if it
    // hasn't changed.
    connect(m_hex, &LedgraFieldRow::submitted, this, [this] { typed(m_hex->text()); });
    column->addWidget(m_hex);

    // The key is set before setValue() runs, so that call sees no new value and leaves the field
    // alone; the text is therefore filled in here.
    m_fieldKey = m_options.label + u'-' + m_options.value;
    m_hex->setText(m_options.value);
    setValue(m_options.value);
    setPickerEnabled(m_options.enabled);
}

void DocumentBrandColorPicker::setValue(const QString &value) {
    m_options.value = value;
    const QString upper = value.toUpper();
    for (qsizetype i = 0; i < m_swatches.size(); ++i) {
        m_swatches.at(i)->setChecked(swatches().at(i) == upper);
    }
    // The label never changes after construction, so the key changes with the value alone. If the
    // owner hands back the same value while "#15" is being typed, the text and its error stay.
    const QString key = m_options.label + u'-' + value;
    if (key != m_fieldKey) {
        // A new value: the typed code starts again from it.
        m_fieldKey = key;
        m_hex->setError({});
        m_hex->setText(value);
    }
}

void DocumentBrandColorPicker::setPickerEnabled(bool enabled) {
    m_options.enabled = enabled;
    for (QAbstractButton *swatch : m_swatches) {
        swatch->setEnabled(enabled);
    }
    if (enabled) {
        m_custom->setOnPressed([this] {
            spawnGuarded(m_alive.token(), chooseCustom(), [this](const QString &message) { m_hex->setError(message); });
        });
    } else {
        m_custom->setOnPressed({});
    }
    m_hex->setEnabled(enabled);
}

// Checks the text in the field, not m_options.value: a half-typed "#15" fails even while the last
// accepted colour is still in force.
bool DocumentBrandColorPicker::validate() {
    const bool valid = isColorText(m_hex->text());
    m_hex->setError(valid ? QString() : kColorMessage);
    return valid;
}

QString DocumentBrandColorPicker::selectedSwatch() const {
    const QString upper = m_options.value.toUpper();
    return swatches().contains(upper) ? upper : QString();
}

QAbstractButton *DocumentBrandColorPicker::swatch(const QString &color) const {
    const qsizetype index = swatches().indexOf(color.toUpper());
    return index < 0 ? nullptr : m_swatches.at(index);
}

// The enabled test also covers a dialog that was opened earlier: an answer that arrives after the
// picker was disabled is dropped.
void DocumentBrandColorPicker::report(const QString &color) {
    if (m_options.enabled && m_onChanged) {
        m_onChanged(color.toUpper());
    }
}

// Incomplete codes never reach the owner. "#1565C" only shows the message; the seventh character
// clears it and reports the colour.
void DocumentBrandColorPicker::typed(const QString &text) {
    if (!isColorText(text)) {
        m_hex->setError(kColorMessage);
        return;
    }
    m_hex->setError({});
    report(text);
}

QCoro::Task<void> DocumentBrandColorPicker::chooseCustom() {
    const ResumeToken alive = m_alive.token();
    QCoro::Task<std::optional<QString>> asking = showDocumentCustomColor(this, m_options.value);
    // An empty result means no colour was chosen, and nothing is reported.
    const std::optional<QString> chosen = co_await resumeIn(alive, std::move(asking));
    if (chosen) {
        report(*chosen);
    }
}

} // namespace ledgra
