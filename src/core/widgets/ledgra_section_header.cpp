/*
 * Lays out a title over an optional subtitle, with room for further widgets on the right. The
 * constructor builds the whole row; later calls only change texts or append to it.
 */
#include "core/widgets/ledgra_section_header.h"

#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

LedgraSectionHeader::LedgraSectionHeader(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ledgraSectionHeader"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    auto *texts = new QVBoxLayout();
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    QFont titleFont = LedgraTypography::font(LedgraTextRole::titleSmall);
    titleFont.setWeight(QFont::Bold);
    m_title = ledgraPlainLabel(title, this, {.objectName = QStringLiteral("ledgraSectionTitle"), .font = titleFont});
    m_subtitle = ledgraPlainLabel(subtitle, this,
                                  {.objectName = QStringLiteral("ledgraSectionSubtitle"),
                                   .font = LedgraTypography::font(LedgraTextRole::bodySmall),
                                   .role = LedgraRole::note});
    // A layout gives a hidden widget no space, so without a subtitle the 2 pixel gap disappears as
    // well. setSubtitle() applies the same rule at each change.
    m_subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // The texts take the stretch, which pushes trailing widgets to the far end.
    m_row->addLayout(texts, 1);
}

void LedgraSectionHeader::setTitle(const QString &title) {
    m_title->setText(title);
}

void LedgraSectionHeader::setSubtitle(const QString &subtitle) {
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

// Widgets line up from left to right in the order of the calls. The layout reparents each one to
// the header, which then owns it.
void LedgraSectionHeader::addTrailing(QWidget *widget) {
    m_row->addWidget(widget, 0, Qt::AlignVCenter);
}

} // namespace ledgra
