/*
 * Stacks a header button over a content widget and keeps both in step with one flag, m_expanded. A
 * click on the header and a call from the program both go through setExpanded(), which stores the
 * flag, lets refresh() apply it to the content, the arrow and the accessibility text, and then
 * emits the signal.
 */
#include "core/widgets/ledgra_expandable_row.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_theme.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_icon_glyph.h"
#include "core/widgets/ledgra_labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledgra {

LedgraExpandableRow::LedgraExpandableRow(const QIcon &icon, const QString &title, const QString &subtitle,
                                         QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ledgraExpandableRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_header = new QPushButton(this);
    m_header->setObjectName(QStringLiteral("ledgraExpandableHeader"));
    m_header->setAccessibleName(title);
    m_header->setCursor(Qt::PointingHandCursor);
    ledgraSetRole(m_header, LedgraRole::choiceRow);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(12);
    if (!icon.isNull()) {
        row->addWidget(new LedgraIconGlyph(icon, 24, m_header), 0, Qt::AlignVCenter);
    }
    auto *texts = new QVBoxLayout();
    texts->setSpacing(0);
    QFont titleFont = LedgraTypography::font(LedgraTextRole::titleSmall);
    auto *titleLabel =
        ledgraPlainLabel(title, m_header, {.objectName = QStringLiteral("ledgraExpandableTitle"), .font = titleFont});
    // Mouse events pass through the label to the header button behind it, which keeps its own
    // cursor and hover state.
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_subtitle = ledgraPlainLabel(subtitle, m_header,
                                  {.objectName = QStringLiteral("ledgraExpandableSubtitle"),
                                   .font = LedgraTypography::font(LedgraTextRole::bodySmall),
                                   .role = LedgraRole::note});
    m_subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(titleLabel);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_arrow = new LedgraIconGlyph(ledgraIcon(QStringLiteral("expand_more")), 24, m_header);
    row->addWidget(m_arrow, 0, Qt::AlignVCenter);
    // A QPushButton computes its size hint from its own text and icon, both empty here, not from
    // the layout inside it. The minimum reserves the height: 48 less the margins of 8 and 8 leaves
    // 32 for the texts.
    m_header->setMinimumHeight(48);
    connect(m_header, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
    column->addWidget(m_header);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("ledgraExpandableContent"));
    m_body = new QVBoxLayout(m_content);
    m_body->setContentsMargins(12, 0, 0, 0);
    m_body->setSpacing(8);
    column->addWidget(m_content);
    // Runs last because it touches the header, the arrow and the content; with m_expanded still
    // false, the row starts closed.
    refresh();
}

void LedgraExpandableRow::setExpanded(bool expanded) {
    if (expanded == m_expanded) {
        // Setting the current state again emits nothing, so an owner may write the value back from
        // its expandedChanged() slot without looping.
        return;
    }
    m_expanded = expanded;
    refresh();
    // Emitted after refresh(), so slots find the content already shown or hidden.
    emit expandedChanged(expanded);
}

void LedgraExpandableRow::setSubtitle(const QString &subtitle) {
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void LedgraExpandableRow::refresh() {
    m_content->setVisible(m_expanded);
    m_arrow->setIcon(ledgraIcon(m_expanded ? QStringLiteral("expand_less")
                                                                 : QStringLiteral("expand_more")));
    m_header->setProperty("expanded", m_expanded);
    m_header->setAccessibleDescription(m_expanded ? QStringLiteral("Ouvert") : QStringLiteral("Fermé"));
}

} // namespace ledgra
