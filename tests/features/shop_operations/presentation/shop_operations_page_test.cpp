/*
 * Runs the shops page over the five shops of ShopsScreenFixture and checks what it shows, what it
 * locks and which calls it makes. The page reads the list on its own once it has a panel, so most
 * tests first wait until the controller is no longer busy; before that, the rows and buttons they
 * look for may not be ready. Dialogs are handled by a DialogAnswerer that is set up before the
 * click that opens them. Call counts then tell whether an action wrote something, reloaded the
 * list or did neither.
 */
#include "features/shop_operations/presentation/shop_operations_page.h"

#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_pinned_data_table.h"
#include "core/widgets/ledgra_select_field.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "dialog_answerer.h"
#include "features/shop_operations/presentation/shop_creation_dialog.h"
#include "features/shop_operations/presentation/shop_operation_history_dialog.h"
#include "features/shop_operations/presentation/shop_operations_table.h"
#include "screenshots.h"
#include "shop_operations_screen_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace test;
using namespace test::shops;

// Gives an empty string for a label that is missing as well as for one that is hidden, so
// comparing with a text also checks that it is visible. Visibility is taken relative to root, not
// to the screen.
QString text(QWidget *root, const QString &name) {
    auto *label = root->findChild<QLabel *>(name);
    return label && label->isVisibleTo(root) ? label->text() : QString();
}

LedgraActionButton *button(QWidget *root, const QString &name) {
    return root->findChild<LedgraActionButton *>(name);
}

// Builds the source and store part of a key, such as "youcan:" followed by the id of shop 1. The
// object names of the row buttons end with it, and the table puts the workspace id in front.
QString shopKey(int n, const char *source) {
    return QString::fromLatin1(source) + QLatin1Char(':') + QString::fromStdString(storeId(n));
}

// The panel needs exactly one workspace and a retail repository. In the three other situations the
// page shows its message instead, and must not send even the list read.
TEST(ShopOperationsPageTest, AsksForOneWorkspaceWithRetailStockAndCallsNothingElse) {
    struct Case {
        const char *what;
        int workspaces;
        bool retail;
    };
    for (const Case &c : {Case{"no retail stock", 1, false}, Case{"no workspace", 0, true}, Case{"two workspaces", 2, true}}) {
        SCOPED_TRACE(c.what);
        ShopsScreenFixture f;
        auto page = f.page({shopTarget(1, QStringLiteral("Marque A"), 1)}, c.workspaces, c.retail);
        EXPECT_FALSE(page->panel());
        EXPECT_EQ(text(page.get(), QStringLiteral("shop-operations-choose-workspace")),
                  ShopOperationsPage::kChooseWorkspace);
        EXPECT_TRUE(f.inner.calls().isEmpty());
    }
}

TEST(ShopOperationsPageTest, ListsFiltersAndCountsTheShops) {
    ShopsScreenFixture f;
    // A target of another workspace is not this panel's.
    auto page = f.page({shopTarget(1, QStringLiteral("Marque A"), 1), shopTarget(2, QStringLiteral("Autre"), 2,
                                                                                    QStringLiteral("bbbbbbbb-0000-4000-8000-000000000002"))});
    ShopOperationsPanel *panel = page->panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitUntil([&] { return !panel->controller().isBusy(); }));
    EXPECT_EQ(f.inner.callCount(kList), 1);
    EXPECT_EQ(text(panel, QStringLiteral("shop-operations-count")), QStringLiteral("5 boutique(s) · 2 active(s)"));
    LedgraPinnedDataTable *table = panel->table()->table();
    // Row keys join the workspace, the source and the store id.
    EXPECT_TRUE(table->rowWidget(kWorkspaceText + QLatin1Char(':') + shopKey(2, "shopify")));

    auto *status = panel->findChild<QComboBox *>(QStringLiteral("shop-operations-status"));
    status->setCurrentIndex(2);
    // QComboBox emits activated for a choice made by the user and not for setCurrentIndex(), so
    // the signal is sent by hand to imitate the choice.
    emit status->activated(2);
    // The first number follows the filter while the second still counts the active shops of the
    // whole list: three inactive shops are listed and the two active ones remain in the text.
    EXPECT_EQ(text(panel, QStringLiteral("shop-operations-count")), QStringLiteral("3 boutique(s) · 2 active(s)"));
    EXPECT_EQ(table->content().rows.size(), 3);

    // Back to all shops, so that the search below works on the five rows and not on what the
    // status filter left.
    panel->setStatusFilter(ShopOperationsPanel::StatusFilter::all);
    // "Bonapriso" does not contain the typed word. The match comes from its source, "shopify", and
    // ignores case.
    panel->findChild<QLineEdit *>(QStringLiteral("shop-operations-search"))->setText(QStringLiteral("SHOPIFY"));
    ASSERT_EQ(panel->filteredShops().size(), 1);
    EXPECT_EQ(panel->filteredShops()[0].name, QStringLiteral("Bonapriso"));

    panel->setSearch(QStringLiteral("personne"));
    EXPECT_EQ(text(panel, QStringLiteral("shop-operations-empty")), QStringLiteral("Aucune boutique dans ce filtre."));
    EXPECT_FALSE(panel->table()->isVisibleTo(panel));
    EXPECT_EQ(text(panel, QStringLiteral("shop-operations-count")), QStringLiteral("0 boutique(s) · 2 active(s)"));
}

// Resizing far beyond either end must stop at the bound, 650 for column 0 and 90 for column 2, and
// the table must receive the new width.
TEST(ShopOperationsPageTest, ColumnsResizeWithinTheirBounds) {
    ShopsScreenFixture f;
    auto page = f.page();
    ShopOperationsTable *table = page->panel()->table();
    ASSERT_TRUE(waitUntil([&] { return !page->panel()->controller().isBusy(); }));
    auto *grip = table->findChild<LedgraColumnResizeGrip *>(QStringLiteral("shop-column-resize:0"));
    ASSERT_TRUE(grip);
    table->resizeColumn(0, 1000);
    EXPECT_EQ(table->widths().at(0), 650);
    // The table lays the column out 24 wider than the width kept by ShopOperationsTable, hence 674
    // for 650.
    EXPECT_EQ(table->table()->content().columnWidths.at(0), 674);
    table->resizeColumn(2, -1000);
    EXPECT_EQ(table->widths().at(2), 90);
    grip = table->findChild<LedgraColumnResizeGrip *>(QStringLiteral("shop-column-resize:1"));
    grip->step(LedgraColumnResizeGrip::kStep);
    // Column 1 has not been touched yet, so one step of the grip is added to its starting width of
    // 150.
    EXPECT_EQ(table->widths().at(1), 150 + LedgraColumnResizeGrip::kStep);
    EXPECT_EQ(table->table()->tableStyle().headingHeight, 42);
    EXPECT_EQ(table->table()->tableStyle().rowMinHeight, 44);

    // Another theme tints the heading anew and keeps rows and widths.
    const std::optional<QColor> light = table->table()->tableStyle().headingColor;
    {
        ScopedTheme dark(true);
        processEvents();
        EXPECT_NE(table->table()->tableStyle().headingColor, light);
        EXPECT_EQ(table->table()->content().rows.size(), 5);
        EXPECT_EQ(table->widths().at(0), 650);
        // Looked up again by name instead of reusing the earlier pointer, since a change of theme
        // may have rebuilt the heading.
        EXPECT_TRUE(table->findChild<LedgraColumnResizeGrip *>(QStringLiteral("shop-column-resize:4")));
    }
}

// While a change is pending, a second change, a creation, a refresh or opening a journal must be
// impossible. The console link stays usable because it just opens an address and does not touch
// the shops.
TEST(ShopOperationsPageTest, ABusyChangeLocksEverythingButTheConsoleLink) {
    ShopsScreenFixture f;
    auto page = f.page();
    ShopOperationsPanel *panel = page->panel();
    ASSERT_TRUE(waitUntil([&] { return !panel->controller().isBusy(); }));
    // Set after the first list read and before the click, so that the change stays pending while
    // the buttons are checked.
    f.inner.hold(kChange);
    const QString akwa = shopKey(1, "youcan");
    {
        DialogAnswerer<LedgraDialog> confirm([](LedgraDialog &dialog) {
            dialog.findChild<LedgraActionButton *>(QStringLiteral("shop-operation-confirmation-save"))->click();
        });
        button(panel, QStringLiteral("shop-toggle:") + akwa)->click();
        ASSERT_TRUE(confirm.wait());
    }
    ASSERT_TRUE(waitUntil([&] { return f.inner.callCount(kChange) == 1; }));
    EXPECT_TRUE(panel->findChild<LedgraThinBar *>(QStringLiteral("shop-operations-progress"))->isVisibleTo(panel));
    EXPECT_FALSE(button(panel, QStringLiteral("shop-toggle:") + akwa)->isEnabled());
    EXPECT_FALSE(panel->findChild<QAbstractButton *>(QStringLiteral("shop-history:") + akwa)->isEnabled());
    EXPECT_FALSE(button(panel, QStringLiteral("shop-operations-create"))->isEnabled());
    EXPECT_FALSE(button(panel, QStringLiteral("shop-operations-refresh"))->isEnabled());
    ASSERT_TRUE(button(panel, QStringLiteral("shop-operations-connect"))->isEnabled());
    button(panel, QStringLiteral("shop-operations-connect"))->click();
    EXPECT_EQ(f.launcher.opened, QList<QUrl>{kConsole});

    f.inner.release(0);
    ASSERT_TRUE(waitUntil([&] { return !panel->controller().isBusy(); }));
    EXPECT_EQ(f.inner.callCount(kChange), 1);
    // One list read from opening the page and one after the change has been answered, which brings
    // the new state of the shop into the table.
    EXPECT_EQ(f.inner.callCount(kList), 2);
    EXPECT_TRUE(button(panel, QStringLiteral("shop-operations-create"))->isEnabled());
}

// Each way out of the confirmation has to count as a refusal: the cancel button, the close button
// of the title and reject().
TEST(ShopOperationsPageTest, ClosingTheConfirmationChangesNothing) {
    ShopsScreenFixture f;
    auto page = f.page();
    ShopOperationsPanel *panel = page->panel();
    ASSERT_TRUE(waitUntil([&] { return !panel->controller().isBusy(); }));
    const std::vector<std::function<void(LedgraDialog &)>> closings{
        [](LedgraDialog &d) { d.findChild<LedgraActionButton *>(QStringLiteral("shop-operation-confirmation-cancel"))->click(); },
        [](LedgraDialog &d) { d.titleRow()->closeButton()->click(); },
        [](LedgraDialog &d) { d.reject(); }, // Esc and a press beside it
    };
    for (const auto &close : closings) {
        DialogAnswerer<LedgraDialog> answer([&](LedgraDialog &d) {
            EXPECT_TRUE(d.closesOnOutsidePress());
            // Bonapriso is inactive in the fixture, so its toggle offers to reactivate it.
            EXPECT_EQ(d.titleRow()->title(), QStringLiteral("Réactiver Bonapriso ?"));
            close(d);
        });
        button(panel, QStringLiteral("shop-toggle:") + shopKey(2, "shopify"))->click();
        ASSERT_TRUE(answer.wait());
        // Lets work queued by the closing run now, so that a call sent by mistake is included in
        // the counts after the loop.
        processEvents();
    }
    EXPECT_EQ(f.inner.callCount(kChange), 0);
    EXPECT_EQ(f.inner.callCount(kList), 1);
}

// Each recorded call notes the write generation that held when it was made. A refresh has to raise
// it first, so that the list read already runs under the new generation.
TEST(ShopOperationsPageTest, RefreshMovesTheWriteGenerationBeforeTheListRead) {
    ShopsScreenFixture f;
    // Stops the fake transport from counting writes itself, so that a higher generation can be put
    // down to the refresh.
    f.inner.setCountsWrites(false);
    auto page = f.page();
    ShopOperationsPanel *panel = page->panel();
    ASSERT_TRUE(waitUntil([&] { return !panel->controller().isBusy(); }));
    const qint64 before = f.inner.callsTo(kList).last().generationBefore;
    button(panel, QStringLiteral("shop-operations-refresh"))->click();
    ASSERT_TRUE(waitUntil([&] { return f.inner.callCount(kList) == 2; }));
    EXPECT_GT(f.inner.callsTo(kList).last().generationBefore, before);
}

TEST(ShopOperationsPageTest, CreationNeedsATargetAndReloadsAfterTheDialogClosed) {
    {
        // The page has a workspace and retail stock but no target to create a shop for, so the
        // list loads and the create button stays disabled.
        ShopsScreenFixture f;
        auto page = f.page({});
        ASSERT_TRUE(waitUntil([&] { return !page->panel()->controller().isBusy(); }));
        EXPECT_FALSE(button(page.get(), QStringLiteral("shop-operations-create"))->isEnabled());
    }
    ShopsScreenFixture f;
    auto page = f.page();
    ShopOperationsPanel *panel = page->panel();
    ASSERT_TRUE(waitUntil([&] { return !panel->controller().isBusy(); }));
    {
        DialogAnswerer<ShopCreationDialog> answer([](ShopCreationDialog &d) { d.reject(); });
        button(panel, QStringLiteral("shop-operations-create"))->click();
        ASSERT_TRUE(answer.wait());
    }
    // The dialog was rejected and nothing was created, yet the list is read again: the reload
    // follows the closing of the dialog, whatever its result.
    ASSERT_TRUE(waitUntil([&] { return f.inner.callCount(kList) == 2; }));
    EXPECT_EQ(f.inner.callCount(kCreate), 0);
}

// Opens the journal from the row button of shop 3 and closes it while its first read is still
// held, so the answer arrives after the dialog has gone.
TEST(ShopOperationsPageTest, TheJournalOpensForTheShop) {
    ShopsScreenFixture f;
    f.inner.hold(kHistory);
    auto page = f.page();
    ShopOperationsPanel *panel = page->panel();
    ASSERT_TRUE(waitUntil([&] { return !panel->controller().isBusy(); }));
    DialogAnswerer<ShopOperationHistoryDialog> answer([](ShopOperationHistoryDialog &d) {
        EXPECT_EQ(d.titleRow()->title(), QStringLiteral("Historique · Comptoir Deido"));
        d.reject();
    });
    panel->findChild<QAbstractButton *>(QStringLiteral("shop-history:") + shopKey(3, "ledgra"))->click();
    ASSERT_TRUE(answer.wait());
    ASSERT_EQ(f.inner.callCount(kHistory), 1);
    EXPECT_EQ(f.inner.callsTo(kHistory)[0].parameters["p_source"], "ledgra");
    f.inner.release(0); // the closed journal takes nothing of it
    processEvents();
}

} // namespace
} // namespace ledgra
