/*
 * Stacks a title row over a body layout that callers fill. Setting the title or adding a trailing
 * widget re-evaluates which parts of the row are visible, so an unused row takes no space in the
 * column.
 */
#include "core/widgets/ledgra_card.h"

#include "core/theme/ledgra_theme.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ledgra {

LedgraCard::LedgraCard(const QString &title, QWidget *parent) : QFrame(parent) {
    ledgraSetRole(this, LedgraRole::card);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    m_titleRow = new QWidget(this);
    m_titleRow->setObjectName(QStringLiteral("ledgraCardTitleRow"));
    m_titleLayout = new QHBoxLayout(m_titleRow);
    m_titleLayout->setContentsMargins(0, 0, 0, 0);
    m_titleLayout->setSpacing(8);
    m_title = ledgraPlainLabel(title, m_titleRow, {.objectName = QStringLiteral("ledgraCardTitle")});
    // The title takes the spare width, which pushes trailing widgets to the end of the row.
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_titleLayout->addWidget(m_title, 1);
    column->addWidget(m_titleRow);

    m_body = new QVBoxLayout();
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(kSpacing);
    // The body is nested in the card's layout, so widgets added to it become children of the card.
    column->addLayout(m_body);
    QFont titleFont = LedgraTypography::font(LedgraTextRole::titleMedium);
    titleFont.setWeight(QFont::ExtraBold);
    m_title->setFont(titleFont);
    refreshTitleRow();
}

void LedgraCard::setTitle(const QString &title) {
    m_title->setText(title);
    refreshTitleRow();
}

QString LedgraCard::title() const {
    return m_title->text();
}

void LedgraCard::addTrailing(QWidget *widget) {
    m_titleLayout->addWidget(widget, 0, Qt::AlignVCenter);
    refreshTitleRow();
}

void LedgraCard::refreshTitleRow() {
    m_title->setVisible(!m_title->text().isEmpty());
    // The title always counts as one item, even while hidden, so more than one means something
    // trails it. The text is tested instead of isVisible(), which is false until the card itself
    // is on screen.
    m_titleRow->setVisible(!m_title->text().isEmpty() || m_titleLayout->count() > 1);
}


} // namespace ledgra
