/*
 * Drives the shell scaffold through real widgets and checks its layout, navigation, header actions
 * and message area. Most tests build a ShellFixture for a destination and section, show it at a
 * chosen width and zoom, act on it, let it settle, then read the widgets and what the fixture
 * recorded. The busy state and the current section live in fixture.sections, and refreshes are
 * counted by the revision of fixture.workspaces. The last tests measure results instead: the ink
 * of the title's cedilla and the geometry of the message area.
 */
#include "features/shell/presentation/ledgra_responsive_scaffold.h"

#include "core/persistence/ledgra_write_generation.h"
#include "core/theme/ledgra_theme.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_page_heading.h"
#include "features/shell/presentation/ledgra_app_bar.h"
#include "features/shell/presentation/ledgra_brand.h"
#include "features/shell/presentation/ledgra_drawer.h"
#include "core/widgets/ledgra_resizable_columns.h"
#include "features/shell/presentation/ledgra_navigation_entry.h"
#include "features/shell/presentation/ledgra_rail.h"
#include "features/shell/presentation/ledgra_workspace_picker.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPainter>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace ledgra {
namespace {

using test::ShellFixture;

// The search is recursive, so destination and section entries come back together. A container
// without entries gives an empty list, over which a loop of checks would pass without testing
// anything.
QList<LedgraNavigationEntry *> entriesOf(const QWidget *container) {
    return container->findChildren<LedgraNavigationEntry *>();
}

TEST(LedgraResponsiveScaffoldTest, RailAtWideWidthsAndDrawerAtNarrowOnes) {
    ShellFixture wide;
    wide.showAt(1280);
    EXPECT_TRUE(wide.scaffold->rail()->isVisible());
    EXPECT_EQ(wide.scaffold->rail()->width(), LedgraRail::kOpenWidth);
    EXPECT_TRUE(wide.scaffold->appBar()->railToggle()->isVisible());
    EXPECT_FALSE(wide.scaffold->appBar()->drawerButton()->isVisible());
    EXPECT_FALSE(wide.scaffold->drawer()->isOpen());
    EXPECT_TRUE(wide.scaffold->appBar()->brand()->isVisible());
    EXPECT_FALSE(wide.scaffold->appBar()->brand()->isCompact());
    EXPECT_EQ(wide.scaffold->appBar()->height(), 72);

    ShellFixture narrow;
    narrow.showAt(560);
    LedgraAppBar *bar = narrow.scaffold->appBar();
    EXPECT_FALSE(narrow.scaffold->rail()->isVisible());
    EXPECT_TRUE(bar->drawerButton()->isVisible());
    EXPECT_FALSE(bar->railToggle()->isVisible());
    EXPECT_FALSE(bar->brand()->isVisible());
    // Compact: the picker on its own row, the actions in the overflow menu.
    EXPECT_EQ(bar->height(), 116);
    EXPECT_GE(bar->picker()->mapTo(bar, QPoint(0, 0)).y(), LedgraAppBar::kToolbarHeight - 1);
    EXPECT_TRUE(bar->overflowButton()->isVisible());
    EXPECT_FALSE(bar->refreshButton()->isVisible());
    EXPECT_FALSE(bar->cacheButton()->isVisible());

    QTest::mouseClick(bar->drawerButton(), Qt::LeftButton);
    ShellFixture::settle();
    // Stops the test here if the click did not open the drawer, since the next steps click inside
    // it.
    ASSERT_TRUE(narrow.scaffold->drawer()->isOpen());
    EXPECT_NE(narrow.scaffold->drawer()->findChild<LedgraBrand *>(), nullptr);
    // A choice in the drawer closes it first, then goes to the shell.
    QTest::mouseClick(narrow.scaffold->drawer()->list()->destinationEntry(LedgraDestination::catalog), Qt::LeftButton);
    // Read before settling, so the drawer has to close within the click itself. The destination
    // may arrive later, which is why settle() comes before the record is read.
    EXPECT_FALSE(narrow.scaffold->drawer()->isOpen());
    ShellFixture::settle();
    EXPECT_EQ(narrow.destinations, (QList<LedgraDestination>{LedgraDestination::catalog}));
}

TEST(LedgraResponsiveScaffoldTest, BreakpointsFollowTheZoomedWidth) {
    // One window width and zoom with the layout flags expected for them. The breakpoints apply to
    // the width divided by the zoom, not to the window width itself.
    struct Case {
        int window;
        double zoom;
        bool wide;
        bool compact;
        bool compactBrand;
    };
    // The pairs 980/979, 620/619 and 1200/1199 pin each limit from both sides: the larger value
    // already belongs to the roomier layout. Zoom moves a window across them: 1000 at 1.25 lays
    // out as 800 and loses the rail, 740 at 0.75 as about 987 and gains it, 1280 at 1.1 as about
    // 1164 and gets the compact brand, and 700 at 1.25 as 560 and turns compact.
    const Case cases[] = {
        {1000, 1.0, true, false, true},   {1000, 1.25, false, false, true}, {980, 1.0, true, false, true},
        {979, 1.0, false, false, true},   {620, 1.0, false, false, true},   {619, 1.0, false, true, true},
        {1199, 1.0, true, false, true},   {1200, 1.0, true, false, false},  {1280, 1.1, true, false, true},
        {740, 0.75, true, false, true},   {700, 1.25, false, true, true},
    };
    for (const Case &c : cases) {
        ShellFixture fixture;
        fixture.showAt(c.window, c.zoom);
        const LedgraScaffoldLayout &layout = fixture.scaffold->currentLayout();
        const QString what = QStringLiteral("%1 px at %2").arg(c.window).arg(c.zoom);
        // The quotient need not be whole, as with 740 / 0.75 = 986.67, so a difference of up to
        // one pixel is accepted.
        EXPECT_NEAR(fixture.scaffold->layoutWidth(), c.window / c.zoom, 1.0) << what.toStdString();
        EXPECT_EQ(layout.wide, c.wide) << what.toStdString();
        EXPECT_EQ(layout.compact, c.compact) << what.toStdString();
        EXPECT_EQ(layout.compactBrand, c.compactBrand) << what.toStdString();
        // isVisibleTo() the parent tells whether the rail itself is hidden, whatever the state of
        // the widgets above it.
        EXPECT_EQ(fixture.scaffold->rail()->isVisibleTo(fixture.scaffold->rail()->parentWidget()), c.wide)
            << what.toStdString();
        EXPECT_EQ(fixture.scaffold->appBar()->height(), c.compact ? 116 : 72) << what.toStdString();
    }
}

TEST(LedgraResponsiveScaffoldTest, BusyDisablesNavigationRefreshAndThePicker) {
    ShellFixture fixture(LedgraDestination::invoices, InvoiceSection::edit);
    fixture.showAt(1280);
    LedgraAppBar *bar = fixture.scaffold->appBar();
    // Kept from before the busy state, so that the dropped requests can be shown to leave it
    // unchanged and the later click to add exactly one.
    const qint64 revision = fixture.workspaces.revision();

    fixture.sections.setBusy(true);
    ShellFixture::settle();
    const QList<LedgraNavigationEntry *> entries = entriesOf(fixture.scaffold->rail());
    // Without this check an empty list would let the loop below pass unnoticed.
    ASSERT_FALSE(entries.isEmpty());
    for (const LedgraNavigationEntry *entry : entries) {
        EXPECT_FALSE(entry->isEnabled()) << entry->objectName().toStdString();
    }
    // The drawer has its own entries, apart from the rail's, and they must be disabled even at a
    // width where the rail is the one in use.
    for (const LedgraNavigationEntry *entry : entriesOf(fixture.scaffold->drawer())) {
        EXPECT_FALSE(entry->isEnabled()) << entry->objectName().toStdString();
    }
    EXPECT_FALSE(bar->picker()->isEnabled());
    EXPECT_FALSE(bar->refreshButton()->isEnabled());
    EXPECT_FALSE(bar->cacheButton()->isEnabled());

    // Choices that still arrive are dropped, and the header refresh does nothing.
    LedgraNavigationList *list = fixture.scaffold->rail()->list();
    // The signals are emitted directly because a mouse click on a disabled widget would not
    // produce them. This way the handlers behind the entries and the button are tested for
    // refusing by themselves.
    emit list->destinationEntry(LedgraDestination::catalog)->clicked();
    emit list->sectionEntry(InvoiceSection::preview)->clicked();
    emit bar->cacheButton()->clicked();
    ShellFixture::settle();
    EXPECT_TRUE(fixture.destinations.isEmpty());
    EXPECT_TRUE(fixture.chosenSections.isEmpty());
    EXPECT_EQ(fixture.cacheClears, 0);
    EXPECT_EQ(fixture.workspaces.revision(), revision);

    fixture.sections.setBusy(false);
    ShellFixture::settle();
    EXPECT_TRUE(list->destinationEntry(LedgraDestination::catalog)->isEnabled());
    EXPECT_TRUE(bar->picker()->isEnabled());
    EXPECT_TRUE(bar->refreshButton()->isEnabled());
    // With the busy state gone, the same refresh button that was disabled above works again and
    // raises the revision by one.
    QTest::mouseClick(bar->refreshButton(), Qt::LeftButton);
    EXPECT_EQ(fixture.workspaces.revision(), revision + 1);
}

TEST(LedgraResponsiveScaffoldTest, TitleShowsTheSectionOnlyOnInvoices) {
    ShellFixture invoices(LedgraDestination::invoices, InvoiceSection::edit);
    EXPECT_EQ(invoices.scaffold->appBar()->titleText(), QStringLiteral("Saisie"));
    // The history section is titled with the name of the invoices destination, while edit and
    // preview show names of their own. The title is read right after select(), without settling,
    // so it has to follow the change at once.
    invoices.sections.select(InvoiceSection::history);
    EXPECT_EQ(invoices.scaffold->appBar()->title()->text(), QStringLiteral("Factures"));
    invoices.sections.select(InvoiceSection::preview);
    EXPECT_EQ(invoices.scaffold->appBar()->title()->text(), QStringLiteral("Aperçu PDF"));

    // The section is edit here as well, but outside invoices it has no effect on the title.
    ShellFixture stock(LedgraDestination::stock, InvoiceSection::edit);
    EXPECT_EQ(stock.scaffold->appBar()->titleText(), QStringLiteral("Stock"));
}

TEST(LedgraResponsiveScaffoldTest, NavigationListsTheDestinationsWithoutImports) {
    ShellFixture fixture(LedgraDestination::overview);
    fixture.showAt(1280);
    LedgraNavigationList *list = fixture.scaffold->rail()->list();
    QStringList labels;
    // A destination without an entry yields null and is skipped, so the comparison below shows
    // exactly which ones are listed. The labels come in the order of kLedgraDestinations, not by
    // position on screen.
    for (const LedgraDestination destination : kLedgraDestinations) {
        if (LedgraNavigationEntry *entry = list->destinationEntry(destination)) {
            labels.append(entry->label());
        }
    }
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Aperçu"), QStringLiteral("Factures"), QStringLiteral("Brand"),
                                   QStringLiteral("Clients"), QStringLiteral("Produits"), QStringLiteral("Catégories"),
                                   QStringLiteral("Boutiques"), QStringLiteral("Stock"),
                                   QStringLiteral("Téléchargements"), QStringLiteral("Paramètres")}));
    EXPECT_TRUE(list->destinationEntry(LedgraDestination::overview)->isHighlighted());
    EXPECT_NE(list->findChild<QWidget *>(QStringLiteral("ledgra-nav-stock-mark")), nullptr);

    // The current destination does nothing at this level either way; another is forwarded.
    QTest::mouseClick(list->destinationEntry(LedgraDestination::downloads), Qt::LeftButton);
    ShellFixture::settle();
    EXPECT_EQ(fixture.destinations, (QList<LedgraDestination>{LedgraDestination::downloads}));
}

TEST(LedgraResponsiveScaffoldTest, InvoiceGroupOpensOnInvoicesAndRemembersItsToggle) {
    ShellFixture elsewhere(LedgraDestination::brand);
    elsewhere.showAt(1280);
    LedgraNavigationList *list = elsewhere.scaffold->rail()->list();
    LedgraNavigationEntry *group = list->destinationEntry(LedgraDestination::invoices);
    EXPECT_FALSE(list->sectionEntry(InvoiceSection::history)->isVisible());
    EXPECT_EQ(group->trailingIcon(), QStringLiteral("expand_more"));
    // Away from invoices one click does two things: it opens the group and forwards the invoices
    // destination. The fixture only records that choice and the scaffold stays on brand, so no
    // section is highlighted afterwards.
    QTest::mouseClick(group, Qt::LeftButton);
    ShellFixture::settle();
    EXPECT_TRUE(list->sectionEntry(InvoiceSection::history)->isVisible());
    EXPECT_FALSE(list->sectionEntry(InvoiceSection::history)->isHighlighted());
    EXPECT_EQ(elsewhere.destinations, (QList<LedgraDestination>{LedgraDestination::invoices}));
    // The drawer's list follows the same open state.
    EXPECT_TRUE(elsewhere.scaffold->drawer()->list()->sectionEntry(InvoiceSection::history)->isVisibleTo(
        elsewhere.scaffold->drawer()->list()));

    ShellFixture invoices(LedgraDestination::invoices, InvoiceSection::client);
    invoices.showAt(1280);
    // From here list points into the second fixture while group still belongs to the first, so the
    // invoices entry is looked up again below.
    list = invoices.scaffold->rail()->list();
    EXPECT_TRUE(list->sectionEntry(InvoiceSection::client)->isHighlighted());
    EXPECT_EQ(list->sectionEntry(InvoiceSection::numbering)->objectName(), QStringLiteral("invoice-nav-numbering"));
    // The section choice is recorded by the fixture. The group stays open after it, so the next
    // click on the invoices entry is the one that closes it.
    QTest::mouseClick(list->sectionEntry(InvoiceSection::numbering), Qt::LeftButton);
    ShellFixture::settle();
    EXPECT_EQ(invoices.chosenSections, (QList<InvoiceSection>{InvoiceSection::numbering}));
    // Toggling on invoices closes the group and changes no route.
    QTest::mouseClick(list->destinationEntry(LedgraDestination::invoices), Qt::LeftButton);
    ShellFixture::settle();
    EXPECT_FALSE(list->sectionEntry(InvoiceSection::client)->isVisible());
    EXPECT_TRUE(invoices.destinations.isEmpty());
}

TEST(LedgraResponsiveScaffoldTest, CollapsedRailShowsIconsAndTheSectionsOfInvoices) {
    ShellFixture fixture(LedgraDestination::invoices, InvoiceSection::edit);
    fixture.showAt(1280);
    LedgraAppBar *bar = fixture.scaffold->appBar();
    // The tooltip names what the next click will do, so it changes together with the rail's state.
    EXPECT_EQ(bar->railToggle()->toolTip(), QStringLiteral("Replier la barre latérale"));
    QTest::mouseClick(bar->railToggle(), Qt::LeftButton);
    ShellFixture::settle();
    EXPECT_TRUE(fixture.scaffold->isRailCollapsed());
    EXPECT_EQ(fixture.scaffold->rail()->width(), LedgraRail::kCollapsedWidth);
    EXPECT_EQ(bar->railToggle()->toolTip(), QStringLiteral("Déplier la barre latérale"));
    // Collapsing switches the list to its collapsed mode, in which a destination's label is
    // offered as a tooltip. The section entries are still there because the current destination is
    // invoices.
    LedgraNavigationList *list = fixture.scaffold->rail()->list();
    ASSERT_EQ(list->mode(), LedgraNavigationList::Mode::collapsed);
    EXPECT_EQ(list->destinationEntry(LedgraDestination::shops)->toolTip(), QStringLiteral("Boutiques"));
    ASSERT_NE(list->sectionEntry(InvoiceSection::edit), nullptr);
    EXPECT_TRUE(list->sectionEntry(InvoiceSection::edit)->isHighlighted());

    ShellFixture overview(LedgraDestination::overview);
    overview.showAt(1280);
    overview.scaffold->setRailCollapsed(true);
    // In a collapsed rail away from invoices the section entries do not exist, so callers must
    // expect null. An open rail differs: with its group closed, the entry is still found and
    // merely hidden. The result is read without settling, so it has to hold as soon as
    // setRailCollapsed() returns.
    EXPECT_EQ(overview.scaffold->rail()->list()->sectionEntry(InvoiceSection::edit), nullptr);
}

TEST(LedgraResponsiveScaffoldTest, OverflowMenuRunsTheHeaderActions) {
    // The last argument gives the shell a logout action; without it the menu has no such item.
    ShellFixture fixture(LedgraDestination::overview, InvoiceSection::history, true);
    fixture.showAt(560);
    QMenu *menu = fixture.scaffold->appBar()->overflowMenu();
    QStringList values;
    QStringList labels;
    for (QAction *action : menu->actions()) {
        values.append(action->data().toString());
        labels.append(action->text());
    }
    // The calls to at() below depend on this order: 0 is the light theme, 1 the dark one, 2
    // refresh, 3 cache and 4 logout. An item inserted in between would shift them.
    EXPECT_EQ(values, (QStringList{"theme-light", "theme-dark", "refresh", "cache", "logout"}));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Thème clair"), QStringLiteral("Thème foncé"),
                                   QStringLiteral("Actualiser"), QStringLiteral("Vider le cache et recharger"),
                                   QStringLiteral("Déconnexion locale")}));
    EXPECT_EQ(fixture.scaffold->appBar()->overflowButton()->toolTip(), QStringLiteral("Autres actions Ledgra"));

    // Dark is triggered before light, against the menu order, so the recorded list shows that each
    // item sends its own preference.
    menu->actions().at(1)->trigger();
    menu->actions().at(0)->trigger();
    EXPECT_EQ(fixture.themes, (QList<LedgraThemePreference>{LedgraThemePreference::dark, LedgraThemePreference::light}));
    menu->actions().at(2)->trigger();
    // The revision of a new fixture starts at 0. This refresh makes it 1 and the cache action
    // below makes it 2.
    EXPECT_EQ(fixture.workspaces.revision(), 1);
    // Clearing the cache runs the workspace refresh too.
    menu->actions().at(3)->trigger();
    EXPECT_EQ(fixture.cacheClears, 1);
    EXPECT_EQ(fixture.workspaces.revision(), 2);
    menu->actions().at(4)->trigger();
    EXPECT_EQ(fixture.logouts, 1);

    // The menu action must follow the busy state without settling. A disabled QAction ignores
    // trigger(), so the revision stays at 2.
    fixture.sections.setBusy(true);
    EXPECT_FALSE(menu->actions().at(2)->isEnabled());
    menu->actions().at(2)->trigger();
    EXPECT_EQ(fixture.workspaces.revision(), 2);
}

TEST(LedgraResponsiveScaffoldTest, WithoutLogoutActionThereIsNoLogoutControl) {
    ShellFixture fixture;
    fixture.showAt(1280);
    EXPECT_EQ(fixture.scaffold->appBar()->logoutButton(), nullptr);
    // Searched by object name as well, so that a button present in the tree but not returned by
    // logoutButton() would still be found.
    EXPECT_EQ(fixture.scaffold->findChild<QToolButton *>(QStringLiteral("ledgra-header-logout")), nullptr);
    for (QAction *action : fixture.scaffold->appBar()->overflowMenu()->actions()) {
        EXPECT_NE(action->text(), QStringLiteral("Déconnexion locale"));
    }

    ShellFixture withLogout(LedgraDestination::overview, InvoiceSection::history, true);
    withLogout.showAt(1280);
    // The button is dereferenced just below, so a null one has to end the test here.
    ASSERT_NE(withLogout.scaffold->appBar()->logoutButton(), nullptr);
    EXPECT_EQ(withLogout.scaffold->appBar()->logoutButton()->toolTip(), QStringLiteral("Déconnexion locale"));
    QTest::mouseClick(withLogout.scaffold->appBar()->logoutButton(), Qt::LeftButton);
    EXPECT_EQ(withLogout.logouts, 1);
}

TEST(LedgraResponsiveScaffoldTest, HeaderCacheButtonClearsAndRefreshes) {
    ShellFixture fixture;
    fixture.showAt(1280);
    QToolButton *cache = fixture.scaffold->appBar()->cacheButton();
    EXPECT_EQ(cache->toolTip(), QStringLiteral("Vider le cache Ledgra et recharger"));
    // This count comes from a free function and not from the fixture, so it may already have
    // moved; only its growth by one is checked. The cache clears and the revision belong to the
    // new fixture and can be compared with fixed numbers.
    const qint64 generation = ledgraWriteGeneration();
    QTest::mouseClick(cache, Qt::LeftButton);
    EXPECT_EQ(fixture.cacheClears, 1);
    EXPECT_EQ(fixture.workspaces.revision(), 1);
    EXPECT_EQ(ledgraWriteGeneration(), generation + 1);
}

TEST(LedgraResponsiveScaffoldTest, ThePageKnowsTheHeaderShowsItsTitle) {
    for (const double zoom : {1.0, 1.25}) {
        ShellFixture fixture;
        auto *page = new QWidget;
        auto *heading = new LedgraPageHeading(new QLabel(QStringLiteral("Titre de page")), page);
        // Built directly rather than taken from the fixture, because the test needs a page with a
        // heading of its own. The fixture lends its sections and workspaces, and since the
        // scaffold is declared after it, the scaffold is destroyed first.
        LedgraResponsiveScaffold scaffold(LedgraDestination::catalog, fixture.sections, fixture.workspaces, page, {});
        scaffold.displaySettings()->setScale(zoom);
        scaffold.resize(1280, 800);
        scaffold.show();
        ShellFixture::settle();
        EXPECT_TRUE(LedgraHeaderOwnsTitle::isAbove(page)) << zoom;
        // isVisible() alone would also be false for a heading whose page is not shown, so the
        // suppression is checked separately.
        EXPECT_TRUE(heading->isSuppressed()) << zoom;
        EXPECT_FALSE(heading->isVisible()) << zoom;
    }
}

} // namespace
} // namespace ledgra

namespace ledgra {
namespace {

// How many separate marks of solid ink a text leaves when drawn in a font: a
// cedilla too thin at the size, or apart from its letter, makes a mark of its own.
int inkPieces(const QString &text, const QFont &font) {
    const QFontMetrics metrics(font);
    // The 8 extra pixels leave a margin of 4 on each side, for strokes that reach past the
    // measured advance or height.
    QImage image(metrics.horizontalAdvance(text) + 8, metrics.height() + 8, QImage::Format_Grayscale8);
    image.fill(255);
    {
        // The inner block destroys the painter, and so ends the painting, before the pixels are
        // read.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(4, 4 + metrics.ascent(), text);
    }
    // Grey runs from 0 for black to 255 for white. A pixel at 60 counts as ink and a smoothed edge
    // at 150 does not, so a cedilla joined to its letter only by faint grey counts as separate. A
    // text with no pixel dark enough gives 0 pieces.
    const auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) < 100; };
    // One flag per pixel, row after row: in an image 20 wide, the point x = 3, y = 2 has index 2 *
    // 20 + 3 = 43.
    QVector<bool> seen(image.width() * image.height(), false);
    int pieces = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!inked(x, y) || seen[y * image.width() + x]) {
                continue;
            }
            // An inked pixel not seen yet belongs to no earlier piece. The fill below marks all
            // that is connected to it, so the scan passes over the rest of the piece.
            ++pieces;
            QVector<QPoint> stack{{x, y}};
            seen[y * image.width() + x] = true;
            while (!stack.isEmpty()) {
                const QPoint p = stack.takeLast();
                // All eight neighbours are tried, so strokes that touch only at a corner count as
                // joined. The offset 0, 0 is the pixel itself, already seen and therefore skipped.
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx, ny = p.y() + dy;
                        // The bounds have to be tested first, since the later conditions index
                        // with nx and ny. For nx = -1 and ny = 1 the index would be the width
                        // minus 1, which is the last pixel of the row above.
                        if (nx < 0 || ny < 0 || nx >= image.width() || ny >= image.height() ||
                            seen[ny * image.width() + nx] || !inked(nx, ny)) {
                            continue;
                        }
                        // Marked when pushed and not when popped, so a pixel with several inked
                        // neighbours enters the stack only once.
                        seen[ny * image.width() + nx] = true;
                        stack.append({nx, ny});
                    }
                }
            }
        }
    }
    return pieces;
}

TEST(LedgraResponsiveScaffoldTest, TheTitleFaceKeepsTheCedillaOnItsLetter) {
    // In the program's faces, as the program starts.
    LedgraTheme::light().applyToApplication();
    // The first width gives the wide layout and the second the compact one, so the title's font is
    // checked in both.
    for (const int width : {1280, 560}) {
        test::ShellFixture fixture(LedgraDestination::overview);
        fixture.showAt(width);
        const auto *title = fixture.scaffold->appBar()->title();
        ASSERT_EQ(title->text(), QStringLiteral("Aperçu"));
        // Only the letter is drawn, in the font the title really uses, because in the whole word
        // the other letters would count as pieces too.
        EXPECT_EQ(inkPieces(QStringLiteral("ç"), title->font()), 1) << width;
    }
}

TEST(LedgraResponsiveScaffoldTest, ThePageFrameHostsTheMessagesOfThePageAtEveryZoom) {
    for (const double zoom : {1.0, 1.25}) {
        test::ShellFixture fixture(LedgraDestination::downloads);
        fixture.showAt(1280, zoom, 760);
        QWidget *page = fixture.scaffold->page();
        ASSERT_NE(page, nullptr);
        LedgraMessageArea *area = fixture.scaffold->messageArea();
        ASSERT_NE(area, nullptr);
        // The page has to find the scaffold's area by itself, because ledgraShowMessage() is given
        // only the page.
        EXPECT_EQ(LedgraMessageArea::of(page), area) << zoom;
        EXPECT_TRUE(ledgraShowMessage(page, QStringLiteral("Lien copié")));
        EXPECT_EQ(area->message(), QStringLiteral("Lien copié"));
        // Over the page, at the bottom of its frame, not over the header or rail.
        const QWidget *frame = area->parentWidget();
        EXPECT_EQ(frame->objectName(), QStringLiteral("ledgra-page-host"));
        EXPECT_TRUE(frame->rect().contains(area->geometry()));
        // QRect::bottom() is the last row inside the rectangle, hence the minus one: in a frame
        // 700 high with a margin of 10, the area ends at row 689.
        EXPECT_EQ(area->geometry().bottom(), frame->height() - LedgraMessageArea::kBottomMargin - 1);
    }
}

} // namespace
} // namespace ledgra
