/*
 * Shows one value as a row: an optional icon, the text with its optional label, and a copy button
 * where the value is worth copying. The constructor builds everything from the options once, and
 * nothing is rebuilt afterwards.
 */
#include "features/invoice_screens/presentation/tellura_history_field.h"

#include "core/platform/ledgra_clipboard.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_icon_glyph.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_resizable_columns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include <chrono>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

TelluraHistoryField::TelluraHistoryField(Options options, LedgraClipboard *clipboard, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_clipboard(clipboard) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    QFont font = this->font();
    font.setPixelSize(qRound(m_options.fontSize));
    if (m_options.bold) {
        font.setWeight(QFont::Bold);
    }
    QPalette palette = this->palette();
    const QColor muted = palette.color(QPalette::PlaceholderText);
    // Without a colour the text keeps the inherited palette, while icon and copy button fall back
    // to the muted placeholder colour.
    if (m_options.color) {
        palette.setColor(QPalette::WindowText, *m_options.color);
        palette.setColor(QPalette::Text, *m_options.color);
    }
    if (!m_options.iconName.isEmpty()) {
        row->addWidget(new LedgraIconGlyph(ledgraIcon(m_options.iconName, m_options.color.value_or(muted)), 13, this),
                       0, Qt::AlignTop);
    }
    const QString text = shownText();
    // A single line is elided when space is short, with the full text in the tooltip; any other
    // limit gives a wrapping label whose text can be selected.
    if (m_options.maximumLines == 1) {
        auto *label = new LedgraElidedLabel(text, this);
        label->setFont(font);
        label->setPalette(palette);
        label->setToolTip(text);
        row->addWidget(label, 1);
    } else {
        auto *label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFont(font);
        label->setPalette(palette);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(label, 1);
    }
    // When this does not hold, no button is created and the member keeps its initial value.
    if (m_options.copyable && offersCopy(m_options.value)) {
        m_copy = new QToolButton(this);
        m_copy->setObjectName(u"tellura-copy"_s);
        m_copy->setAutoRaise(true);
        m_copy->setIcon(ledgraIcon(LedgraAppIcon::copy, m_options.color.value_or(muted)));
        m_copy->setIconSize(QSize(12, 12));
        m_copy->setFixedSize(13, 16);
        m_copy->setCursor(Qt::PointingHandCursor);
        const QString tooltip =
            m_options.copyTooltip.value_or(u"Copier "_s + m_options.label.value_or(u"la valeur"_s));
        m_copy->setToolTip(tooltip);
        m_copy->setAccessibleName(tooltip);
        connect(m_copy, &QToolButton::clicked, this, [this] { copy(); });
        row->addWidget(m_copy, 0, Qt::AlignTop);
    }
}

// Refuses values that are no real content: empty, the dash placeholder, or anything with an
// asterisk or three hyphens in it. So "06 ** ** 12" gets no button, while "A-12" does.
bool TelluraHistoryField::offersCopy(const QString &value) {
    return !value.isEmpty() && value != u"—"_s && !value.contains(u'*') && !value.contains(u"---"_s);
}

QString TelluraHistoryField::shownText() const {
    return m_options.label ? *m_options.label + u" : "_s + m_options.value : m_options.value;
}

void TelluraHistoryField::copy() {
    // A field without a clipboard can still show the button; pressing it then does nothing and
    // confirms nothing.
    if (!m_clipboard) {
        return;
    }
    // Copies the bare value, without the label that shownText() puts in front.
    m_clipboard->setText(m_options.value);
    ledgraShowMessage(this, u"Copié"_s, std::chrono::seconds(1));
}

} // namespace ledgra
