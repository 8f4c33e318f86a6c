/*
 * Builds a static status page inside a vertical scroll area: heading, introduction, sign-on
 * notice, connection facts and the financial rule. The constructor does the work from top to
 * bottom, and the helpers above it return finished blocks that it stacks in one column. The
 * composition's sign-on flag chooses between the two forms of the notice; the connection facts are
 * fixed texts and aren't read from any configuration. The flag is read during construction and not
 * kept, so a later change needs a new page.
 */
#include "features/meta_tracking/presentation/meta_tracking_page.h"

#include "core/presentation/ledgra_icons.h"
#include "core/theme/ledgra_typography.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_icon_glyph.h"
#include "core/widgets/ledgra_labels.h"
#include "core/widgets/ledgra_page_heading.h"
#include "ledgra_build_settings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

namespace {

constexpr int kFactLabelWidth = 168;
constexpr int kMaximumWidth = 1120; // as the pixel form

// Takes the role's font and changes just its weight, so size and family still follow the theme.
QFont boldFont(LedgraTextRole role) {
    QFont font = LedgraTypography::font(role);
    font.setBold(true);
    return font;
}

// Whether the user signed in through the authenticated runtime.
QWidget *dependencyNotice(bool verified, QWidget *parent) {
    // The flag picks the role, the icon and both texts, so the four choices below have to stay in
    // step. When it is false, the second line shows the callback address expected for sign-on.
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("metaTrackingDependency"));
    ledgraSetRole(frame, verified ? LedgraRole::successNotice : LedgraRole::warningNotice);
    // Asks Qt to paint the background a style sheet gives this frame; the notice's colour may
    // depend on it.
    frame->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    row->addWidget(new LedgraIconGlyph(ledgraIcon(verified ? QStringLiteral("verified_user") : QStringLiteral("lock_clock")),
                                       24, frame),
                   0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(ledgraPlainLabel(verified ? QStringLiteral("SSO Zephan vérifié") : QStringLiteral("SSO Zephan requis"),
                                      frame,
                                      {.objectName = QStringLiteral("metaTrackingDependencyTitle"),
                                       .font = boldFont(LedgraTextRole::titleSmall)}));
    texts->addWidget(ledgraPlainLabel(verified ? QStringLiteral("Le workspace authentifié peut charger sa configuration.")
                                               : QStringLiteral("Callback attendu : ") +
                                                     MetaTrackingPage::signOnCallbackAddress(),
                                      frame, {.objectName = QStringLiteral("metaTrackingDependencyLine")}));
    // The texts take the stretch, so they receive the spare width while the icon keeps its own
    // size at the top.
    row->addLayout(texts, 1);
    return frame;
}

// One fixed fact of the connection: a label in its column and the bold value.
void addFact(QGridLayout *grid, int row, const QString &label, const QString &value, QWidget *parent) {
    QLabel *name = ledgraPlainLabel(label, parent, {.role = LedgraRole::note});
    // A fixed width keeps the value column at the same place whatever the length of the label; the
    // value gets the remaining width through the column stretch set by connectionCard.
    name->setFixedWidth(kFactLabelWidth);
    grid->addWidget(name, row, 0, Qt::AlignTop);
    // The row number becomes part of the object name, so row 2 is "metaTrackingFact2". Inserting a
    // fact in the middle renames those after it, which matters to code that finds them by name.
    grid->addWidget(ledgraPlainLabel(value, parent,
                                     {.objectName = QStringLiteral("metaTrackingFact%1").arg(row),
                                      .font = boldFont(LedgraTextRole::bodyMedium)}),
                    row, 1, Qt::AlignTop);
}

QWidget *connectionCard(QWidget *parent) {
    auto *card = new LedgraCard(QStringLiteral("Connexion du workspace"), parent);
    card->setObjectName(QStringLiteral("metaTrackingConnectionCard"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(1, 1);
    // These five values are literals. They describe a workspace with nothing connected and would
    // not change if a configuration were saved elsewhere.
    addFact(grid, 0, QStringLiteral("État"), QStringLiteral("Non connecté"), card);
    addFact(grid, 1, QStringLiteral("Source"), QStringLiteral("Désactivé"), card);
    addFact(grid, 2, QStringLiteral("Dataset / pixel"), QStringLiteral("Non configuré"), card);
    addFact(grid, 3, QStringLiteral("Compte publicitaire"), QStringLiteral("Non configuré"), card);
    addFact(grid, 4, QStringLiteral("Consentement"), QStringLiteral("Absent ou révoqué"), card);
    card->body()->addLayout(grid);
    card->body()->addWidget(ledgraPlainLabel(QStringLiteral("Seul le propriétaire du workspace peut modifier cette connexion."),
                                             card, {.objectName = QStringLiteral("metaTrackingOwnerNote"),
                                                    .role = LedgraRole::note}));
    // No action: the button stays disabled.
    auto *connect = new LedgraActionButton(ledgraIcon(QStringLiteral("add_link")), QStringLiteral("Connecter Meta"),
                                           LedgraActionStyle::filled, card);
    connect->setObjectName(QStringLiteral("meta-connection-action"));
    auto *row = new QHBoxLayout;
    row->addWidget(connect);
    // The trailing stretch takes the spare width, which leaves the button at its own size on the
    // left.
    row->addStretch(1);
    card->body()->addLayout(row);
    return card;
}

// States the purchase rule to the reader as text; nothing in this card enforces it.
QWidget *financialRuleCard(QWidget *parent) {
    auto *card = new LedgraCard(QStringLiteral("Règle financière"), parent);
    card->setObjectName(QStringLiteral("metaTrackingFinancialRule"));
    card->body()->addWidget(ledgraPlainLabel(
        QStringLiteral("Seuls les paiements réellement confirmés peuvent produire un Purchase. Une promesse, une "
                       "échéance ou un montant nul ne sera jamais envoyé comme achat."),
        card, {.objectName = QStringLiteral("metaTrackingFinancialRuleText")}));
    return card;
}

} // namespace

// Joins the scheme, the build's web host and the path with no separator added, so the host
// constant must hold a bare host name without a scheme or a trailing slash.
QString MetaTrackingPage::signOnCallbackAddress() {
    return QStringLiteral("https://") + QString::fromLatin1(build::kProductWebHost) +
           QStringLiteral("/auth/sso/callback");
}

MetaTrackingPage::MetaTrackingPage(const MetaTrackingPageComposition &composition, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("metaTrackingPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // Lets the canvas follow the width of the viewport. Without it the canvas would keep its own
    // size and the centring below would not track the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Width is absorbed by the layout; with the bar off, content wider than the viewport is cut
    // off rather than scrolled to.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    // Made without a parent because setWidget at the end hands it to the scroll area, which then
    // owns it.
    auto *canvas = new QWidget;
    canvas->setBackgroundRole(QPalette::Window);
    auto *row = new QHBoxLayout(canvas);
    row->setContentsMargins(24, 24, 24, 24);
    auto *content = new QWidget(canvas);
    content->setMaximumWidth(kMaximumWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_heading = new LedgraPageHeading(ledgraPlainLabel(QStringLiteral("Meta Conversions API"), nullptr,
                                                       {.objectName = QStringLiteral("metaTrackingTitle"),
                                                        .font = boldFont(LedgraTextRole::titleLarge)}),
                                      content);
    column->addWidget(m_heading);
    column->addWidget(ledgraPlainLabel(QStringLiteral("Connectez le pixel et le compte publicitaire propres à ce "
                                                      "workspace. Aucun jeton Meta n’est conservé dans Ledgra."),
                                       content, {.objectName = QStringLiteral("metaTrackingIntro")}));
    column->addWidget(dependencyNotice(composition.signOnVerified, content));
    column->addWidget(connectionCard(content));
    column->addWidget(financialRuleCard(content));
    // Collects the spare height below the last card, so the blocks stay together at the top of a
    // tall window.
    column->addStretch(1);

    row->addStretch(1);
    // The weight of 1000 against 1 on either side gives the content nearly the whole width until
    // its maximum applies. On a canvas 1000 wide the margins leave 952 and the content gets about
    // 950; at 1600 they leave 1552, the content stops at 1120 and about 216 remains on each side.
    row->addWidget(content, 1000);
    row->addStretch(1);
    // Set last, once the canvas has its layout and contents, as Qt advises for widgets placed in a
    // scroll area.
    scroll->setWidget(canvas);
}

} // namespace ledgra
