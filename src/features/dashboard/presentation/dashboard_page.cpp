/*
 * Builds the dashboard: a coloured welcome panel with three ways to create an invoice, above an
 * overview that appears only once the repository grants access to the private financials. The page
 * hands its options down to these two parts and later passes on new revisions, each of which makes
 * the overview ask again. The panel and the metric grid rearrange themselves from their own width
 * on every resize. The overview runs on one permission state: load() starts a numbered ask, and
 * its answer or failure ends in settle(), which alone builds, shows or hides the content.
 */
#include "features/dashboard/presentation/dashboard_page.h"
#include "core/widgets/ledgra_labels.h"

#include "core/theme/ledgra_typography.h"
#include "core/async/guarded_boundary.h"
#include "core/async/resume_in.h"
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_action_bar.h"
#include "core/widgets/ledgra_action_button.h"
#include "features/financial_privacy/domain/private_financial_access_repository.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ledgra {

namespace {

constexpr int kPanelPadding = 28;
constexpr int kPanelGap = 24;
const QColor kSecondaryYellow(0xF2, 0xB4, 0x41);
const QColor kOnSecondary(0x17, 0x21, 0x2B);

// Sets one role in all three colour groups, so the colour stays the same when the window loses
// focus or the widget is disabled. The other roles keep what the widget's palette had.
void paintWith(QWidget *widget, QPalette::ColorRole role, const QColor &colour) {
    QPalette palette = widget->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, role, colour);
    }
    widget->setPalette(palette);
}

// A card in the theme's surface colour with its border (the theme's style sheet).
QFrame *card(QWidget *parent) {
    auto *frame = new QFrame(parent);
    ledgraSetRole(frame, LedgraRole::card);
    frame->setAttribute(Qt::WA_StyledBackground);
    return frame;
}


// A metric has a label and an icon but no value: the cards show a fixed text in its place.
struct MetricData {
    const char16_t *label;
    const char16_t *icon;
};

// The order here is the order of the cards in the grid, and the position gives each card its
// object name, from dashboardMetricCard0 to dashboardMetricCard3.
constexpr MetricData kMetrics[] = {
    {u"Factures ce mois", u"receipt"},
    {u"Chiffre d’affaires", u"trending_up"},
    {u"À encaisser", u"schedule"},
    {u"Alertes stock", u"inventory"},
};

// The index serves only the object name; the place in the grid is chosen later by
// DashboardMetricGrid::arrange().
QWidget *metricCard(const MetricData &metric, int index, QWidget *parent) {
    QFrame *frame = card(parent);
    frame->setObjectName(QStringLiteral("dashboardMetricCard%1").arg(index));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(10);
    layout->addWidget(new LedgraIconBadge(QString::fromUtf16(metric.icon), 44, 10, 12, frame));
    QFont valueFont = LedgraTypography::font(LedgraTextRole::titleLarge);
    // The size comes from the title role, the family from the running text.
    valueFont.setFamily(LedgraTypography::textFamily());
    valueFont.setBold(true);
    auto *value = ledgraPlainLabel(QStringLiteral("Non disponible"), frame, {.font = valueFont});
    value->setObjectName(QStringLiteral("dashboardMetricValue"));
    layout->addWidget(value);
    auto *label = ledgraPlainLabel(QString::fromUtf16(metric.label), frame,
                                   {.font = LedgraTypography::font(LedgraTextRole::bodyMedium)});
    label->setObjectName(QStringLiteral("dashboardMetricLabel"));
    label->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(label);
    return frame;
}

} // namespace

// ---- welcome panel

DashboardWelcomePanel::DashboardWelcomePanel(std::function<void()> createInvoice,
                                             std::function<void()> createFromForm,
                                             std::function<void()> createFromShop, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("dashboardWelcomePanel"));
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(kPanelPadding, kPanelPadding, kPanelPadding, kPanelPadding);
    m_layout->setSpacing(kPanelGap);

    // Heading and body share one widget, so that arrange() can measure and align them as a single
    // block beside the actions.
    m_text = new QWidget(this);
    m_text->setMaximumWidth(kTextMaxWidth);
    auto *textLayout = new QVBoxLayout(m_text);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(10);
    QFont headingFont = LedgraTypography::font(LedgraTextRole::headlineSmall);
    headingFont.setBold(true);
    auto *heading =
        ledgraPlainLabel(QStringLiteral("Votre facturation, rapide et connectée"), m_text, {.font = headingFont});
    heading->setObjectName(QStringLiteral("dashboardWelcomeHeading"));
    paintWith(heading, QPalette::WindowText, Qt::white);
    textLayout->addWidget(heading);
    auto *body = ledgraPlainLabel(QStringLiteral("Préparez une facture pour une boutique, un service, une formation ou "
                                                 "un abonnement. Les factures validées sont enregistrées dans votre "
                                                 "espace de travail."),
                                  m_text, {.font = LedgraTypography::font(LedgraTextRole::bodyLarge)});
    body->setObjectName(QStringLiteral("dashboardWelcomeText"));
    // Our own fixed sentence: rich text only for its line height.
    body->setAccessibleName(body->text());
    // text() still holds the bare sentence here, so it is read and escaped before setText()
    // replaces it with the markup. The accessible name was taken earlier for the same reason:
    // afterwards text() would return the tags as well.
    body->setTextFormat(Qt::RichText);
    body->setText(QStringLiteral("<p style=\"line-height:135%\">") + body->text().toHtmlEscaped() +
                  QStringLiteral("</p>"));
    paintWith(body, QPalette::WindowText, QColor(255, 255, 255, 220));
    textLayout->addWidget(body);

    m_actions = new LedgraActionBar(this, 10);
    m_actions->setObjectName(QStringLiteral("dashboardWelcomeActions"));
    // The card's colour shows through the bar.
    m_actions->setAutoFillBackground(false);
    m_actions->viewport()->setAutoFillBackground(false);
    if (QWidget *strip = m_actions->widget()) {
        strip->setAutoFillBackground(false);
    }

    auto *create = new LedgraActionButton(ledgraIcon(QStringLiteral("add")), QStringLiteral("Créer une facture"),
                                          LedgraActionStyle::filled, this);
    create->setObjectName(QStringLiteral("dashboardCreateInvoiceButton"));
    paintWith(create, QPalette::Highlight, kSecondaryYellow);
    paintWith(create, QPalette::HighlightedText, kOnSecondary);
    create->setOnPressed(std::move(createInvoice));

    // Builds the two secondary buttons, which differ only in icon, label, name and action. An
    // empty action is not installed on the button.
    const auto outlinedWhite = [this](const QString &icon, const QString &label, const QString &name,
                                      std::function<void()> action) {
        auto *button = new LedgraActionButton(ledgraIcon(icon), label, LedgraActionStyle::outlined, this);
        button->setObjectName(name);
        paintWith(button, QPalette::Highlight, Qt::white);
        paintWith(button, QPalette::Mid, QColor(255, 255, 255, 230));
        paintWith(button, QPalette::WindowText, Qt::white);
        paintWith(button, QPalette::Link, kSecondaryYellow);
        if (action) {
            button->setOnPressed(std::move(action));
        }
        return button;
    };
    m_actions->addWidget(create);
    m_actions->addWidget(outlinedWhite(QStringLiteral("content_paste"), QStringLiteral("Créer depuis Quorel"),
                                       QStringLiteral("dashboardCreateFromFormButton"), std::move(createFromForm)));
    m_actions->addWidget(outlinedWhite(QStringLiteral("storefront"), QStringLiteral("Créer depuis un shop"),
                                       QStringLiteral("dashboardCreateFromShopButton"), std::move(createFromShop)));

    // The text takes no more height than it needs, which leaves the layout free to centre it
    // beside the actions. With stretch 1 against 0, spare width goes to the text first.
    m_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_layout->addWidget(m_text, 1, Qt::AlignVCenter);
    m_layout->addWidget(m_actions, 0, Qt::AlignRight | Qt::AlignVCenter);
}

// Puts the actions under the text when both do not fit side by side. At a width of 900 the padding
// leaves 844; a text of 500, the gap of 24 and actions needing 330 make 854, so the panel stacks.
// At 910 exactly 854 are left and they stay in one row.
void DashboardWelcomePanel::arrange(int width) {
    const int inner = width - 2 * kPanelPadding;
    // The text's wish is capped at its maximum width; without the cap a long unwrapped sentence
    // would ask for more than it can ever get and stack the panel too early.
    const int textWidth = qMin(kTextMaxWidth, m_text->sizeHint().width());
    const bool stacked = inner < textWidth + kPanelGap + m_actions->neededWidth();
    // Resizes come often, so the layout is touched only when the choice flips. m_stacked must
    // therefore match the direction the layout really has.
    if (stacked == m_stacked) {
        return;
    }
    m_stacked = stacked;
    m_layout->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // The alignments change with the direction: centring vertically and pushing right suit a row,
    // while stacked parts start at the top and the left.
    m_layout->setAlignment(m_text, stacked ? Qt::AlignTop : Qt::AlignVCenter);
    m_layout->setAlignment(m_actions, stacked ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignRight | Qt::AlignVCenter);
}

// Keeps the minimum width of the layout but asks for no minimum height, so the panel's height
// follows from its size hint and not from a lower bound reported here.
QSize DashboardWelcomePanel::minimumSizeHint() const {
    return {QWidget::minimumSizeHint().width(), 0};
}

void DashboardWelcomePanel::resizeEvent(QResizeEvent *event) {
    arrange(width());
    QWidget::resizeEvent(event);
}

// Only the rounded rectangle is filled, so whatever lies behind the panel shows at its corners.
void DashboardWelcomePanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBackground);
    painter.drawRoundedRect(QRectF(rect()), 18, 18);
}

// ---- metric grid

int DashboardMetricGrid::columnsFor(int width) {
    if (width >= 960) {
        return 4;
    }
    return width >= 560 ? 2 : 1;
}

DashboardMetricGrid::DashboardMetricGrid(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dashboardMetricGrid"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(kSpacing);
    int index = 0;
    for (const MetricData &metric : kMetrics) {
        m_cards << metricCard(metric, index++, this);
    }
    // Starts from the narrowest arrangement; the resize event then picks the count from the real
    // width.
    arrange(1);
}

// Lays the same cards out again in `columns` columns, which must be at least 1 because the
// positions are divided by it. Nothing happens when the count stays the same.
void DashboardMetricGrid::arrange(int columns) {
    if (columns == m_columns) {
        return;
    }
    m_columns = columns;
    for (QWidget *cardWidget : std::as_const(m_cards)) {
        // This takes the card out of the layout only; it remains a child of the grid widget and is
        // placed again below.
        m_grid->removeWidget(cardWidget);
    }
    // All four columns are set, not just those in use: a grid layout remembers stretches, and
    // after going from 4 to 2 the empty columns would still claim a share of the width.
    for (int column = 0; column < 4; ++column) {
        m_grid->setColumnStretch(column, column < columns ? 1 : 0);
    }
    for (int i = 0; i < m_cards.size(); ++i) {
        // Fills row by row: with two columns, card 3 goes to row 1, column 1; with four, to row 0,
        // column 3.
        m_grid->addWidget(m_cards[i], i / columns, i % columns);
    }
}

void DashboardMetricGrid::resizeEvent(QResizeEvent *event) {
    arrange(columnsFor(width()));
    QWidget::resizeEvent(event);
}

// ---- owner overview

OwnerOverviewSection::OwnerOverviewSection(std::optional<WorkspaceId> workspaceId,
                                           std::shared_ptr<PrivateFinancialAccessRepository> repository,
                                           qint64 revision, QWidget *parent)
    : QWidget(parent), m_workspaceId(std::move(workspaceId)), m_repository(std::move(repository)),
      m_revision(revision) {
    setObjectName(QStringLiteral("dashboardOwnerOverview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Must come after the layout is created, since settle() adds the content through layout(). A
    // permissionChanged() emitted during construction reaches nobody, so the owner has to read the
    // first state itself.
    load();
}

// Like the other two setters, asks again only when the value really changes; setting the same
// workspace twice leaves the shown state alone.
void OwnerOverviewSection::setWorkspaceId(std::optional<WorkspaceId> workspaceId) {
    if (workspaceId != m_workspaceId) {
        m_workspaceId = std::move(workspaceId);
        load();
    }
}

void OwnerOverviewSection::setRepository(std::shared_ptr<PrivateFinancialAccessRepository> repository) {
    if (repository != m_repository) {
        m_repository = std::move(repository);
        load();
    }
}

// The revision is not sent to the repository. It only serves as a signal: a different number,
// higher or lower, triggers a new ask for the same workspace.
void OwnerOverviewSection::setRevision(qint64 revision) {
    if (revision != m_revision) {
        m_revision = revision;
        load();
    }
}

void OwnerOverviewSection::load() {
    // The ticket is taken before the check below, so that clearing the workspace also outdates an
    // ask under way; otherwise a late grant for the old workspace could bring the overview back.
    const ResumeToken ticket = m_asks.next();
    if (!m_workspaceId || !m_repository) {
        settle(Permission::denied);
        return;
    }
    // Set before the ask starts, because the answer must be the last state written. It also hides
    // content shown from an earlier grant until the new answer is in.
    settle(Permission::pending);
    // A failed read shows nothing and says nothing: the overview stays hidden.
    spawnGuarded(ticket, ask(ticket, *m_workspaceId, m_repository),
                 [this](const std::exception_ptr &) { settle(Permission::denied); });
}

// Workspace and repository are passed by value: the coroutine holds its own share of the
// repository while it waits, even if a setter replaces the member meanwhile.
QCoro::Task<void> OwnerOverviewSection::ask(ResumeToken ticket, WorkspaceId workspaceId,
                                            std::shared_ptr<PrivateFinancialAccessRepository> repository) {
    const bool granted = co_await resumeIn(ticket, repository->canViewPrivateFinancials(std::move(workspaceId)));
    settle(granted ? Permission::granted : Permission::denied);
}

// The only place where the permission changes. The content is built at the first grant, then kept
// and merely hidden, so a later grant shows the same widgets again. The signal goes out last and
// only for a real change: pending, granted, granted emits once for the two grants.
void OwnerOverviewSection::settle(Permission permission) {
    if (permission == Permission::granted && !m_content) {
        m_content = buildContent();
        layout()->addWidget(m_content);
    }
    if (m_content) {
        m_content->setVisible(permission == Permission::granted);
    }
    if (permission != m_permission) {
        m_permission = permission;
        emit permissionChanged();
    }
}

// Called once, from settle(), at the first grant; until then none of these widgets exist. The
// caller adds the result to the layout.
QWidget *OwnerOverviewSection::buildContent() {
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("dashboardOwnerOverviewContent"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    QFont titleFont = LedgraTypography::font(LedgraTextRole::titleLarge);
    titleFont.setBold(true);
    auto *title = ledgraPlainLabel(QStringLiteral("Vue d’ensemble"), content, {.font = titleFont});
    title->setObjectName(QStringLiteral("dashboardOwnerOverviewTitle"));
    layout->addWidget(title);

    layout->addWidget(new DashboardMetricGrid(content));

    QFrame *notice = card(content);
    notice->setObjectName(QStringLiteral("dashboardPrototypeNotice"));
    auto *noticeLayout = new QHBoxLayout(notice);
    noticeLayout->setContentsMargins(18, 16, 18, 16);
    noticeLayout->setSpacing(12);
    auto *icon = new QLabel(notice);
    // Rendered for the screen's pixel ratio, so at a ratio of 2 the pixmap has 44 by 44 pixels and
    // still fills the 22 by 22 label sharply.
    icon->setPixmap(ledgraIcon(QStringLiteral("info_outline"), palette().color(QPalette::PlaceholderText))
                        .pixmap(QSize(22, 22), devicePixelRatioF()));
    icon->setFixedSize(22, 22);
    noticeLayout->addWidget(icon, 0, Qt::AlignTop);
    auto *text = ledgraPlainLabel(QStringLiteral("Les indicateurs agrégés ne sont pas encore disponibles. Consultez "
                                                 "l’historique pour les soldes des factures."),
                                  notice, {.font = LedgraTypography::font(LedgraTextRole::bodyMedium)});
    text->setObjectName(QStringLiteral("dashboardPrototypeNoticeText"));
    text->setForegroundRole(QPalette::PlaceholderText);
    noticeLayout->addWidget(text, 1);
    layout->addWidget(notice);
    return content;
}

// ---- page

DashboardPage::DashboardPage(Options options, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dashboardPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("dashboardScroll"));
    // The canvas follows the width of the viewport, which is what makes the panel and the grid
    // below rearrange; with the horizontal bar off, content that is too wide cannot be scrolled
    // to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    // Created without a parent because setWidget() at the end hands it to the scroll area, which
    // then owns it.
    auto *canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("dashboardCanvas"));
    canvas->setBackgroundRole(QPalette::Window);
    auto *centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(24, 24, 24, 24);
    auto *column = new QWidget(canvas);
    column->setMaximumWidth(kContentMaxWidth);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(28);
    m_welcome = new DashboardWelcomePanel(std::move(options.createInvoice), std::move(options.createFromForm),
                                          std::move(options.createFromShop), column);
    columnLayout->addWidget(m_welcome);
    m_overview = new OwnerOverviewSection(std::move(options.workspaceId), std::move(options.privateFinancialAccess),
                                          options.revision, column);
    columnLayout->addWidget(m_overview);
    // The content sits at the top; what is left of the height stays below it.
    m_welcome->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_overview->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    columnLayout->addStretch(1);
    // Centred at most 1240 wide: the column takes the width first, the two
    // stretches what is left beyond its maximum.
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // In a viewport of 1600 the margins leave 1552; the column stops at 1240 and the stretches
    // share the other 312, 156 on each side. In one of 1000 the column gets about 950 of 952, as
    // its factor of 1000 outweighs theirs.
    centring->addStretch(1);
    centring->addWidget(column, 1000);
    centring->addStretch(1);
    scroll->setWidget(canvas);
}

// Makes the overview ask for the permission again when the number differs; the welcome panel is
// not affected.
void DashboardPage::setRevision(qint64 revision) {
    m_overview->setRevision(revision);
}

} // namespace ledgra
