/*
 * Builds a static page: a scroll area around a centred card with an icon, a title, the caller's
 * message and a fixed notice that the feature is planned. The constructor does all the work, and
 * imports only supplies ready texts to it. Nothing is loaded and nothing changes afterwards except
 * through the widgets it exposes.
 */
#include "features/placeholders/presentation/feature_placeholder_page.h"
#include "core/widgets/ledgra_labels.h"

#include "core/theme/ledgra_typography.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_page_heading.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

FeaturePlaceholderPage::FeaturePlaceholderPage(const QString &iconName, const QString &title,
                                               const QString &message, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("featurePlaceholderPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto *canvas = new QWidget;
    canvas->setBackgroundRole(QPalette::Window);
    auto *centring = new QVBoxLayout(canvas);
    centring->setContentsMargins(24, 24, 24, 24);

    auto *card = new QFrame(canvas);
    card->setObjectName(QStringLiteral("featurePlaceholderCard"));
    ledgraSetRole(card, LedgraRole::card);
    // Lets the style sheet paint the card's background.
    card->setAttribute(Qt::WA_StyledBackground);
    card->setMaximumWidth(kCardMaxWidth);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(14);
    column->addWidget(new LedgraIconBadge(iconName, 64, 17, -1, card), 0, Qt::AlignHCenter);

    QFont titleFont = LedgraTypography::font(LedgraTextRole::titleLarge);
    titleFont.setBold(true);
    // The label starts without a parent and is handed to the page heading, which goes into the
    // card in its place.
    auto *titleLabel = ledgraPlainLabel(title, nullptr, {.font = titleFont, .alignment = Qt::AlignHCenter});
    titleLabel->setObjectName(QStringLiteral("featurePlaceholderTitle"));
    m_heading = new LedgraPageHeading(titleLabel, card);
    column->addWidget(m_heading);

    m_message = ledgraPlainLabel(
        message, card, {.font = LedgraTypography::font(LedgraTextRole::bodyLarge), .alignment = Qt::AlignHCenter});
    m_message->setObjectName(QStringLiteral("featurePlaceholderMessage"));
    m_message->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_message);

    QFont planFont = LedgraTypography::font(LedgraTextRole::bodyMedium);
    planFont.setBold(true);
    auto *plan =
        ledgraPlainLabel(QStringLiteral("Cette fonctionnalité est prévue pour une prochaine livraison validée."), card,
                         {.font = planFont, .alignment = Qt::AlignHCenter});
    plan->setObjectName(QStringLiteral("featurePlaceholderPlan"));
    column->addWidget(plan);

    // Centred and at most 520 wide: the card takes the width first, the
    // stretches what is left beyond its maximum.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // The factor 1000 against 1 and 1 gives the card nearly all the width until it reaches its
    // maximum. In a canvas 800 wide, the margins leave 752: the card takes 520 and each side about
    // 116. At 400 wide, it fills almost all of the 352 left.
    row->addWidget(card, 1000);
    row->addStretch(1);
    // Equal stretches above and below centre the card vertically.
    centring->addStretch(1);
    centring->addLayout(row);
    centring->addStretch(1);
    // Set once the canvas has its layout, which QScrollArea requires to size the widget properly.
    scroll->setWidget(canvas);
}

// The caller owns the returned page if it passes no parent.
FeaturePlaceholderPage *FeaturePlaceholderPage::imports(QWidget *parent) {
    return new FeaturePlaceholderPage(
        QStringLiteral("content_paste_go"), QStringLiteral("Reprise des données"),
        QStringLiteral("La reprise Quorel est disponible dans Factures → Saisie. L’historique et les clients Tellura "
                       "sont consultables dans leurs écrans. Les imports de classeurs restent un outil de migration "
                       "séparé."),
        parent);
}

// Reads the label itself, so no second copy of the text has to be kept in step.
QString FeaturePlaceholderPage::message() const {
    return m_message->text();
}

} // namespace ledgra
