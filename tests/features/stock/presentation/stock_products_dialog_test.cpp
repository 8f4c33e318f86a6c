/*
 * Tests the stock products dialog, its table, filter and tracking bar, and the separate product
 * filter, over a real controller fed by a fake backend. ProductsFixture fills the backend,
 * initialises the controller, shows a host window and then opens a dialog whose hooks record calls
 * instead of opening further dialogs. Tests act through widgets or the controller, let queued
 * events run, and look the cells up again, since a change rebuilds them. Data altered in the
 * backend shows up only after a controller reload. The last test renders the same widgets as
 * screenshots.
 */
#include "features/stock/presentation/stock_products_dialog.h"

#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_pinned_data_table.h"
#include "core/widgets/ledgra_resizable_columns.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/stock/application/stock_retail_controller.h"
#include "core/domain/secure_random.h"
#include "fake_pickers.h"
#include "features/stock/presentation/stock_inventory_entries_panel.h"
#include "features/stock/presentation/stock_inventory_entry_dialog.h"
#include "features/stock/presentation/stock_product_filter.h"
#include "features/stock/presentation/stock_product_quantity_cell.h"
#include "features/stock/presentation/stock_product_status_badge.h"
#include "features/stock/presentation/stock_products_table.h"
#include "features/stock/presentation/stock_products_tracking_bar.h"
#include "features/stock/presentation/stock_retail_history.h"
#include "features/stock/stock_retail_backend.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace ledgra {
namespace {

using namespace test;
using namespace Qt::Literals::StringLiterals;

const QString kEnable = u"kelvro.enable_catalog_stock_v1"_s;

// Gives the product names in list order, so an expected filter or sort result can be written as
// readable text.
QStringList ids(const QList<StockRetailProduct> &products) {
    QStringList out;
    for (const StockRetailProduct &product : products) {
        out << product.name;
    }
    return out;
}

// One shop of five products over the real controller: 1 and 2 tracked with a
// known quantity for 1, 3 eligible, 4 without code, 5 inactive, 6 of unknown status.
struct ProductsFixture {
    // The controller's catalogue has two shops whatever the argument; the argument sets how many
    // of them get products. The backend must be filled before initialize(), which does the first
    // load, and the window needs its size before a dialog opens, because the dialog measures
    // itself against it.
    explicit ProductsFixture(int shops = 1) {
        for (int n = 1; n <= shops; ++n) {
            RetailShop &shop = b.at(n);
            shop.locations = {1};
            shop.products = Json::array({retailProduct(1, {{"track_stock", true}, {"name", "Bougie"}}),
                                         retailProduct(2, {{"track_stock", true}, {"name", "Savon"}}),
                                         retailProduct(3, {{"name", "Éponge"}, {"sale_price_minor", nullptr}}),
                                         retailProduct(4, {{"sku", nullptr}, {"name", "Brosse"}}),
                                         retailProduct(5, {{"is_active", false}, {"name", "Panier"}}),
                                         retailProduct(6, {{"is_active", nullptr}, {"name", "Torchon"}})});
            // Quantities count thousandths, so 2500 is displayed as 2.5. Product 2 does have an
            // availability row, but its 0 is flagged as not known and must read as missing, not as
            // an empty shelf.
            shop.pages = {Json{{"summary", Json::array({retailSummary(1, 2500)})},
                               {"availability", Json::array({retailAvailability(1, 2500),
                                                             retailAvailability(2, 0, {{"quantity_known", false}})})},
                               {"movements", Json::array({retailMovement(1, "2026-03-20T10:00:00Z")})}}};
        }
        awaitTask(controller.initialize());
        window.resize(1600, 1000);
        window.show();
    }
    // Each call creates a new dialog with fresh view state, and the helpers below then work on
    // that one. Calling them before open() would dereference a null pointer.
    StockProductsDialog *open() {
        StockProductsDialogHooks hooks;
        // Notes the product and whether a base quantity exists, so tests can check what a click
        // asked for without a second dialog appearing.
        hooks.openInventoryEntry = [this](QWidget *parent, const StockRetailProduct &product, bool hasBase) {
            opened.append({product.catalogItemId, hasBase});
            EXPECT_EQ(parent, dialog);
        };
        // Keeps the callback the dialog hands to its panel; calling it later plays the part of a
        // user choosing a reference in the list.
        hooks.makeInventoriesPanel = [this](QWidget *parent, std::function<void(const StockInventoryReference &)> select) {
            selectReference = std::move(select);
            auto *panel = new QLabel(u"Inventaires récents"_s, parent);
            panel->setObjectName(u"fake-inventories"_s);
            return panel;
        };
        dialog = new StockProductsDialog(controller, &window, hooks);
        dialog->open();
        QApplication::processEvents();
        return dialog;
    }
    StockProductsTable &table() const { return *dialog->table(); }
    // Cells are built again at every change; the replaced ones go first.
    QWidget *row(int n) const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return table().table()->rowWidget(stockId('e', n));
    }
    // Without a name, the first child of type W in the row is returned. Each lookup also carries
    // out pending deletions, so a cell pointer kept from before a table change may be dead after
    // the next lookup.
    template <typename W> W *inRow(int n, const QString &name = {}) const {
        return row(n) ? row(n)->findChild<W *>(name) : nullptr;
    }
    // One round of events may queue further work, so several are run. The fixed number keeps a
    // test from hanging when something never finishes.
    void settle() {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
        }
    }

    // The backend comes first because the controller is built from its repository and clock. The
    // window comes after the controller and is therefore destroyed before it, taking its child
    // dialog along while the controller still exists.
    RetailBackend b;
    StockRetailController controller{RetailBackend::catalog(2), b.repository, nullptr, b.clock};
    QWidget window;
    // Turns null when the dialog is deleted, which is why tests check the pointer before asking
    // whether it is visible.
    QPointer<StockProductsDialog> dialog;
    QList<std::pair<QString, bool>> opened;
    std::function<void(const StockInventoryReference &)> selectReference;
};

// With one shop selected there are three tabs; selecting all shops removes the third, the
// inventories, and leaves the journal at index 1. Quantities can no longer be tapped and tracking
// is disabled, even for product 3, which is eligible in its own shop.
TEST(StockProductsDialogTest, AllShopsShowTwoTabsAndNothingToChange) {
    ProductsFixture f(2);
    f.open();
    EXPECT_EQ(f.dialog->tabBar()->count(), 3);
    EXPECT_TRUE(f.inRow<StockProductQuantityCell>(1)->isTappable());

    awaitTask(f.controller.selectAllStores());
    f.settle();
    // A loaded context shows that the disabled controls below result from the all-shops selection
    // and not from a failed load.
    ASSERT_TRUE(f.controller.context());
    EXPECT_EQ(f.dialog->tabBar()->count(), 2);
    EXPECT_EQ(f.dialog->tabBar()->tabText(1), u"Journal"_s);
    EXPECT_FALSE(f.inRow<StockProductQuantityCell>(1)->isTappable());
    EXPECT_FALSE(f.table().trackingBar()->button()->isEnabled());
    EXPECT_FALSE(f.inRow<QToolButton>(3, u"stock-track-"_s + stockId('e', 3))->isEnabled());
}

// The dialog is built before initialize() on purpose: it first shows its own fallback text, then
// must replace it with the controller's error without being rebuilt. It is never opened, so the
// tab bar is checked with isVisibleTo(), which ignores that the dialog itself is hidden.
TEST(StockProductsDialogTest, WithoutAShopTheControllersErrorShows) {
    RetailBackend b;
    StockRetailController none(StockContextCatalog(), b.repository, nullptr, b.clock);
    QWidget window;
    window.resize(1280, 800);
    StockProductsDialog before(none, &window);
    EXPECT_EQ(before.unavailableLabel()->text(), u"Produits indisponibles. Actualisez le stock."_s);
    awaitTask(none.initialize());
    EXPECT_EQ(before.unavailableLabel()->text(), u"Aucune boutique disponible."_s);
    EXPECT_FALSE(before.tabBar()->isVisibleTo(&before));
}

TEST(StockProductsDialogTest, TheSizeFollowsTheWindowAndTheMaximisedFlag) {
    // Maximised content leaves 48 px of width and 180 px of height free: 1600 x 1000 gives 1552 x
    // 820. A window 250 px high would leave only 70, so the height is held at 120.
    EXPECT_EQ(StockProductsDialog::contentSize({1600, 1000}, false), QSize(1050, 640));
    EXPECT_EQ(StockProductsDialog::contentSize({1600, 1000}, true), QSize(1552, 820));
    EXPECT_EQ(StockProductsDialog::contentSize({600, 250}, true), QSize(552, 120));
    ProductsFixture f;
    f.open();
    EXPECT_EQ(f.dialog->frame()->size(), QSize(1050, 640));
    f.dialog->maximiseButton()->click();
    QApplication::processEvents();
    // The dialog itself covers the whole window; maximising changes only the frame inside it.
    EXPECT_EQ(f.dialog->size(), f.window.size());
    EXPECT_EQ(f.dialog->frame()->width(), 1552);
    f.dialog->maximiseButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(f.dialog->frame()->size(), QSize(1050, 640));
    f.dialog->closeButton()->click();
    EXPECT_FALSE(f.dialog && f.dialog->isVisible());
}

TEST(StockProductsDialogTest, TheSearchIsNotTrimmedAndSurvivesTabsAndReloadsButNotANewOpening) {
    ProductsFixture f;
    // SKU-10 also begins with sku-1, so only the trailing space in the query tells it apart from
    // SKU-1. Trimming the query would bring back both rows.
    f.b.at(1).products.push_back(retailProduct(10, {{"name", "Bougie parfumée"}}));
    awaitTask(f.controller.reload());
    f.open();
    QLineEdit *search = f.table().filterBar()->searchField();
    QTest::keyClicks(search, u"sku-1 "_s);
    EXPECT_EQ(ids(f.table().rows()), QStringList{u"Bougie"_s}) << "SKU-10 has no space after sku-1";
    EXPECT_EQ(f.table().filterBar()->countLabel()->text(), u"1 référence(s) · 1 suivie(s)"_s);
    f.table().sortBy(0, false);
    // Column 1 starts at 220, so adding 30 gives the 250 expected after the tab change and reload.
    f.table().resizeColumn(1, 30);

    // The search pointer is used again after this, so the filter field has to outlive both the tab
    // change and the reload, not merely be rebuilt with the same text.
    f.dialog->tabBar()->setCurrentIndex(1);
    awaitTask(f.controller.reload());
    f.dialog->tabBar()->setCurrentIndex(0);
    EXPECT_EQ(search->text(), u"sku-1 "_s);
    EXPECT_EQ(f.table().view().search, u"sku-1 "_s);
    EXPECT_EQ(f.table().view().sortColumn, 0);
    EXPECT_EQ(f.table().widths().at(1), 250);
    EXPECT_EQ(f.table().rows().size(), 1);

    f.dialog->closeButton()->click();
    // The new dialog starts from an empty search and the initial widths, so all seven products
    // show: the fixture's six and the one added here.
    f.open();
    EXPECT_EQ(f.table().view().search, QString());
    EXPECT_EQ(f.table().widths(), StockProductsTable::initialWidths());
    EXPECT_EQ(f.table().rows().size(), 7);
}

TEST(StockProductsDialogTest, SortKeysPutUnknownQuantitiesAndMissingPricesFirst) {
    // Name and id are the same letter, so one string both links a product to its availability row
    // and identifies it in the expected order.
    const auto product = [](const char *name, const char *currency, std::optional<qint64> price) {
        StockRetailProduct p;
        p.catalogItemId = QString::fromLatin1(name);
        p.name = QString::fromLatin1(name);
        p.currencyCode = QString::fromLatin1(currency);
        p.salePriceMinor = price;
        p.isActive = true;
        return p;
    };
    const QList<StockRetailProduct> products{product("a", "XAF", 500), product("b", "EUR", 900),
                                             product("c", "XAF", std::nullopt), product("d", "EUR", std::nullopt),
                                             product("e", "EUR", 100)};
    // Two kinds of unknown quantity are covered: c has a row with 9000 that is flagged as not
    // known, and d has no row at all. Product a has a known 0, which must sort after both.
    const QList<StockRetailAvailability> availability{{u"a"_s, u"a"_s, {}, 0, 0, 0, true},
                                                      {u"b"_s, u"b"_s, {}, 3000, 0, 3000, true},
                                                      {u"c"_s, u"c"_s, {}, 9000, 0, 9000, false},
                                                      {u"e"_s, u"e"_s, {}, 1000, 0, 1000, true}};
    struct Case {
        int column;
        bool ascending;
        QStringList order;
    };
    // Column 2 sorts by quantity: c and d are unknown, then 0, 1 and 3. Descending puts c and d
    // last but still in that order, so ties keep the order of the input. Column 3 sorts by
    // currency before price, so EUR 900 comes before XAF 500, and within a currency a missing
    // price counts as lowest: d, e at 100, b at 900, then c and a.
    const Case cases[] = {
        {2, true, {u"c"_s, u"d"_s, u"a"_s, u"e"_s, u"b"_s}},
        {2, false, {u"b"_s, u"e"_s, u"a"_s, u"c"_s, u"d"_s}},
        {3, true, {u"d"_s, u"e"_s, u"b"_s, u"c"_s, u"a"_s}},
        {3, false, {u"a"_s, u"c"_s, u"b"_s, u"e"_s, u"d"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << (c.ascending ? " up" : " down"));
        StockProductsTable::View view;
        view.sortColumn = c.column;
        view.ascending = c.ascending;
        EXPECT_EQ(ids(StockProductsTable::shown(products, availability, view)), c.order);
    }

    ProductsFixture f;
    f.open();
    // The first press on a heading sorts upwards. Bougie is the only product with a known
    // quantity, so it ends up last.
    f.table().table()->headingCell(2)->press();
    EXPECT_EQ(f.table().view().sortColumn, 2);
    EXPECT_EQ(f.table().rows().constFirst().name == u"Bougie"_s, false) << "unknown quantities come before 2.5";
    EXPECT_EQ(f.table().rows().constLast().name, u"Bougie"_s);
    EXPECT_FALSE(f.table().table()->headingCell(4)->isSortable());
}

TEST(StockProductsDialogTest, ResizingClampsAndTheCurrencyColumnJumpsToTheMinimum) {
    ProductsFixture f;
    f.open();
    // Column 4 starts at 65, below the minimum of 80 that applies once it is resized. One step of
    // the grip adds 16 and gives 81; taking off 100 then stops at 80.
    auto *grip = f.table().table()->findChild<LedgraColumnResizeGrip *>(u"stock-resize-column-4"_s);
    ASSERT_TRUE(grip);
    grip->step(+LedgraColumnResizeGrip::kStep);
    EXPECT_EQ(f.table().widths().at(4), 81);
    f.table().resizeColumn(4, -100);
    EXPECT_EQ(f.table().widths().at(4), 80);
    // 220 + 1000 stops at the maximum of 650. The table reports 24 more for the same column, so
    // the two widths must not be compared directly.
    f.table().resizeColumn(1, 1000);
    EXPECT_EQ(f.table().widths().at(1), 650);
    EXPECT_EQ(f.table().table()->content().columnWidths.at(1), 674) << "the table adds the cell padding";
    // A second fixture is needed because the first column 4 has already been clamped and could not
    // return to its initial 65.
    ProductsFixture fresh;
    fresh.open();
    fresh.table().resizeColumn(4, 1);
    EXPECT_EQ(fresh.table().widths().at(4), 80) << "65 + 1 is below the minimum";
}

TEST(StockProductsDialogTest, StatusesFilterAndTheirTrackButtons) {
    ProductsFixture f;
    f.open();
    struct Case {
        int product;
        QString status;
        QString tooltip;
        bool enabled;
    };
    // Each row blocks tracking for a different reason, and the tooltip has to name that reason.
    // Product 6 has a null status, which counts as unconfirmed and not as inactive.
    const Case cases[] = {
        {3, u"Actif"_s, u"Activer le suivi"_s, true},
        {4, u"Actif"_s, u"Renseignez un SKU dans Produits"_s, false},
        {5, u"Inactif"_s, u"Article inactif"_s, false},
        {6, u"Statut inconnu"_s, u"Statut non confirmé"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.product);
        EXPECT_EQ(f.inRow<StockProductStatusBadge>(c.product)->text(), c.status);
        auto *add = f.inRow<QToolButton>(c.product, u"stock-track-"_s + stockId('e', c.product));
        ASSERT_TRUE(add);
        EXPECT_EQ(add->toolTip(), c.tooltip);
        EXPECT_EQ(add->isEnabled(), c.enabled);
    }
    // A tracked product carries a marker in place of the button, so the button must be absent, not
    // just disabled.
    EXPECT_TRUE(f.inRow<QWidget>(1, u"stock-tracked-"_s + stockId('e', 1)));
    EXPECT_FALSE(f.inRow<QToolButton>(1, u"stock-track-"_s + stockId('e', 1)));
    EXPECT_EQ(f.inRow<StockProductStatusBadge>(1)->color(), QColor(0x19, 0x76, 0xD2));

    QComboBox *activity = f.table().filterBar()->activityField()->comboBox();
    // Setting the index in code does not emit activated(), which Qt keeps for choices made by the
    // user, so the test emits it by hand.
    activity->setCurrentIndex(1);
    activity->activated(1);
    // The active filter keeps Brosse, which lacks a code, but drops Torchon, whose status is
    // unknown. Éponge follows Savon because names are compared by character code, where É lies
    // after the plain letters.
    EXPECT_EQ(ids(f.table().rows()), (QStringList{u"Bougie"_s, u"Brosse"_s, u"Savon"_s, u"Éponge"_s}));
    activity->setCurrentIndex(2);
    activity->activated(2);
    // Torchon is missing here too: an unknown status belongs to neither the active nor the
    // inactive choice.
    EXPECT_EQ(ids(f.table().rows()), QStringList{u"Panier"_s});
    EXPECT_EQ(StockProductStatusBadge::statusColor(false, true), QColor(0xEF, 0x9A, 0x9A));
}

TEST(StockProductsDialogTest, TrackAllCountsTheWholeShopWhateverTheSearch) {
    ProductsFixture f;
    f.open();
    StockProductsTrackingBar *bar = f.table().trackingBar();
    // The query matches nothing, so a count taken from the visible rows would be 0 and would
    // disable the button.
    QTest::keyClicks(f.table().filterBar()->searchField(), u"zzz"_s);
    EXPECT_TRUE(f.table().rows().isEmpty());
    EXPECT_TRUE(bar->button()->isEnabled()) << "the hidden Éponge is eligible";
    EXPECT_TRUE(bar->eligibleLabel()->text().startsWith(u"1 article(s) éligible(s)"_s));

    // Index 2 is product 3, the only eligible one. Once it is tracked, what remains is either
    // tracked already or excluded.
    f.b.at(1).products[2]["track_stock"] = true;
    awaitTask(f.controller.reload());
    EXPECT_FALSE(bar->button()->isEnabled()) << "no code, inactive and unknown are never eligible";
    EXPECT_TRUE(bar->eligibleLabel()->text().startsWith(u"0 article(s)"_s));
}

TEST(StockProductsDialogTest, ARunOverAllProductsShowsItsProgressAndEachFailure) {
    ProductsFixture f;
    // Together with product 3 this makes two eligible products, enough for one to fail and the
    // other to succeed within the same run.
    f.b.at(1).products.push_back(retailProduct(7, {{"name", "Seau"}}));
    awaitTask(f.controller.reload());
    f.open();
    // Holding the enable calls freezes the run at 0 of 2, so its progress can be checked before
    // any answer arrives. The hold must be in place before the click.
    f.b.inner.hold(kEnable);
    StockProductsTrackingBar *bar = f.table().trackingBar();
    bar->button()->click();
    f.settle();
    ASSERT_TRUE(f.controller.tracking().all());
    EXPECT_EQ(bar->button()->label(), u"Suivi : 0 / 2"_s);
    EXPECT_TRUE(f.inRow<QWidget>(3, u"stock-tracking-"_s + stockId('e', 3)));
    EXPECT_FALSE(f.inRow<StockProductQuantityCell>(1)->isTappable()) << "nothing is counted during a run";
    // Holding ends first, so that enable calls sent from now on are not kept back. A held call is
    // then refused with a 403, while the rest of the run may go on.
    f.b.inner.hold(kEnable, false);
    f.b.inner.releaseFailure(0, FakeLedgraTransport::restError(u"42501"_s, u"refus"_s, 403));
    f.b.inner.release(0);
    // The wait is bounded, so a run that never ends fails the assertion below instead of blocking
    // the test program.
    for (int i = 0; i < 50 && f.controller.tracking().running(); ++i) {
        QApplication::processEvents();
    }
    ASSERT_FALSE(f.controller.tracking().running());
    const QHash<QString, QString> errors = f.controller.tracking().errors();
    ASSERT_EQ(errors.size(), 1);
    // The order in which the run takes products is not part of the test; whichever of 3 and 7
    // failed must carry the error mark.
    const int failed = errors.contains(stockId('e', 3)) ? 3 : 7;
    auto *mark = f.inRow<QWidget>(failed, u"stock-tracking-error-"_s + stockId('e', failed));
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->toolTip(), errors.value(stockId('e', failed)));
    EXPECT_FALSE(mark->toolTip().isEmpty());
    EXPECT_EQ(bar->button()->label(), u"Suivre tous les articles"_s);
    EXPECT_TRUE(bar->failedLabel()->isVisibleTo(bar));
    EXPECT_EQ(bar->failedLabel()->text(), u"1 article(s) non confirmé(s). Consultez les erreurs des lignes."_s);
}

TEST(StockProductsDialogTest, AKnownQuantityOpensARecountAndOnlyTrackedActiveProductsOpen) {
    ProductsFixture f;
    f.open();
    // Both products are tracked and both cells open an entry. The known quantity passes true, for
    // a correction, and the unknown one passes false, for a first count.
    auto *known = f.inRow<StockProductQuantityCell>(1);
    EXPECT_EQ(known->text(), u"2.5"_s);
    EXPECT_EQ(known->toolTip(), u"Corriger la quantité comptée"_s);
    known->click();
    auto *unknown = f.inRow<StockProductQuantityCell>(2);
    EXPECT_EQ(unknown->text(), u"Non renseignée"_s);
    EXPECT_EQ(unknown->toolTip(), u"Saisir la quantité initiale"_s);
    unknown->click();
    EXPECT_EQ(f.opened, (QList<std::pair<QString, bool>>{{stockId('e', 1), true}, {stockId('e', 2), false}}));
    EXPECT_FALSE(f.inRow<StockProductQuantityCell>(3)->isTappable()) << "not tracked";

    // The contexts built below have empty lists, so no availability row can supply a base and the
    // history argument has to. Only the location differs between the two calls: without one there
    // is no base, while with location 1 product 1 has one.
    StockRetailContext two = *f.controller.context();
    const std::optional<StockRetailHistory> &history = f.controller.history();
    EXPECT_FALSE(StockProductsDialog::hasBase(RetailBackend::shop(1), StockRetailContext{two.capabilities, {}, {}, {}},
                                              history, stockId('e', 1)))
        << "no location to count in";
    EXPECT_TRUE(StockProductsDialog::hasBase(RetailBackend::shop(1, stockId('c', 1)),
                                             StockRetailContext{two.capabilities, {}, {}, {}}, history, stockId('e', 1)));
}

TEST(StockProductsDialogTest, TheProgramsHooksOpenTheInventoryDialogAndPanel) {
    ProductsFixture f;
    SystemSecureRandom random;
    test::FakePickers pickers;
    // The dialog is built here and not through open(), which would install the recording hooks.
    // Storing it in the fixture keeps the row helpers usable.
    f.dialog = new StockProductsDialog(f.controller, &f.window,
                                       StockProductsDialogHooks::standard(f.controller, random, pickers, f.b.clock));
    f.dialog->open();
    f.settle();
    f.inRow<StockProductQuantityCell>(1)->click();
    f.settle();
    // The entry dialog is searched for from the window, which is the ancestor of everything opened
    // here.
    auto *entry = f.window.findChild<StockInventoryEntryDialog *>();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->mode(), StockInventoryEntryMode::recount) << "a known quantity is counted again";
    // The entry dialog is closed before the test goes on to the inventories tab of the dialog
    // behind it.
    entry->reject();
    f.settle();
    f.dialog->tabBar()->setCurrentIndex(2);
    EXPECT_TRUE(f.dialog->inventoriesPage()->findChild<StockInventoryEntriesPanel *>());
}

TEST(StockProductsDialogTest, AReferenceOfAnotherShopIsRefusedInPlace) {
    ProductsFixture f;
    f.open();
    f.dialog->tabBar()->setCurrentIndex(2);
    // The select callback is stored when the panel is created, so the panel must exist before the
    // callback can be used.
    ASSERT_TRUE(f.dialog->inventoriesPage()->findChild<QLabel *>(u"fake-inventories"_s));
    ASSERT_TRUE(f.selectReference);
    const Instant at = Instant::parseIso8601OrThrow(u"2026-03-10T08:00:00Z"_s, u"date"_s);
    // Product 1 exists, but the shop has only location 1, so location 7 cannot belong to it. The
    // dialog stays open with a message, and the controller's product filter remains unset.
    f.selectReference({stockId('e', 1), stockId('c', 7), at});
    EXPECT_TRUE(f.dialog && f.dialog->isVisible());
    EXPECT_EQ(LedgraMessageArea::of(f.dialog)->message(),
              u"Cette base ne correspond pas au produit et à la boutique sélectionnés."_s);
    EXPECT_FALSE(f.controller.productId());

    // The same product with the shop's own location is accepted: the dialog closes, and product
    // and location both reach the controller.
    f.selectReference({stockId('e', 1), stockId('c', 1), at});
    f.settle();
    EXPECT_FALSE(f.dialog && f.dialog->isVisible());
    EXPECT_EQ(f.controller.productId(), stockId('e', 1));
    EXPECT_EQ(f.controller.selection()->locationId, stockId('c', 1));
}

TEST(StockProductFilterTest, TheLabelFollowsTheChoiceAndThePickerSearchesCodesAndNames) {
    ProductsFixture f;
    StockProductFilter filter(f.controller, &f.window);
    EXPECT_EQ(filter.label(), u"Tous les produits"_s);
    EXPECT_EQ(filter.width(), 240);

    ProductFilterDialog *picker = filter.openPicker();
    QApplication::processEvents();
    // The picker offers all six products, including the inactive one and the one of unknown
    // status, because it filters what is displayed and does not start tracking.
    EXPECT_EQ(picker->shownIds().size(), 6);
    EXPECT_EQ(picker->shownIds().constFirst(), stockId('e', 1)) << "Bougie, Brosse, Panier, Savon, Torchon, Éponge";
    EXPECT_EQ(picker->shownIds().constLast(), stockId('e', 3));
    // The query is matched against codes as well as names, and case does not matter: SKU-2 finds
    // Savon, and pan finds Panier.
    QTest::keyClicks(picker->queryField(), u"SKU-2"_s);
    EXPECT_EQ(picker->shownIds(), QStringList{stockId('e', 2)});
    picker->setQuery(u"pan"_s);
    EXPECT_EQ(picker->shownIds(), QStringList{stockId('e', 5)});
    picker->findChild<QPushButton *>(u"product-filter-"_s + stockId('e', 5))->click();
    f.settle();
    EXPECT_EQ(f.controller.productId(), stockId('e', 5));
    EXPECT_EQ(filter.label(), u"Panier"_s);

    // The picker is opened anew for the second choice. Its entry for all products clears the
    // controller's filter, and the label follows.
    picker = filter.openPicker();
    QApplication::processEvents();
    picker->findChild<QPushButton *>(u"product-filter-all"_s)->click();
    f.settle();
    EXPECT_FALSE(f.controller.productId());
    EXPECT_EQ(filter.label(), u"Tous les produits"_s);
}

TEST(StockProductsDialogTest, Screenshots) {
    // Keeps the fixtures alive until the test ends, since the widgets being rendered use their
    // controllers after the factory has returned.
    std::vector<std::unique_ptr<ProductsFixture>> kept;
    const auto shot = [&kept](bool maximised, int tab) {
        return [&kept, maximised, tab](int width) -> QWidget * {
            auto f = std::make_unique<ProductsFixture>();
            f->window.hide();
            auto *frame = new QWidget;
            frame->resize(width, 760);
            // The plain pointer is taken before ownership moves into the list. It stays valid when
            // the list grows, because only the unique_ptr moves and not the fixture.
            ProductsFixture *fixture = f.get();
            kept.push_back(std::move(f));
            // The dialog opens on the next turn of the event loop, once the frame has been handed
            // back to the caller, because it takes its size from its host. With the frame as
            // context object, the callback is dropped if the frame is deleted first.
            QTimer::singleShot(0, frame, [fixture, frame, maximised, tab] {
                fixture->controller.tracking();
                StockProductsDialogHooks hooks;
                hooks.makeInventoriesPanel = [](QWidget *parent, auto) {
                    return new QLabel(u"Inventaires récents"_s, parent);
                };
                hooks.openInventoryEntry = [](QWidget *, const StockRetailProduct &, bool) {};
                auto *dialog = new StockProductsDialog(fixture->controller, frame, hooks);
                dialog->open();
                if (maximised) {
                    dialog->toggleMaximised();
                }
                dialog->tabBar()->setCurrentIndex(tab);
            });
            return frame;
        };
    };
    saveScreenshots(u"stock-products-dialog"_s, shot(false, 0), 760);
    saveScreenshots(u"stock-products-dialog-maximised"_s, shot(true, 0), 760);
    saveScreenshots(u"stock-products-dialog-journal"_s, shot(false, 1), 760);
    saveScreenshots(u"stock-products-dialog-inventories-maximised"_s, shot(true, 2), 760);
    // The same pattern for the filter alone: the picker opens from a timer tied to the filter,
    // after the frame has been returned.
    saveScreenshots(u"stock-product-filter"_s, [&kept](int width) -> QWidget * {
        auto f = std::make_unique<ProductsFixture>();
        f->window.hide();
        auto *frame = new QWidget;
        frame->resize(width, 760);
        auto *filter = new StockProductFilter(f->controller, frame);
        filter->move(24, 24);
        ProductsFixture *fixture = f.get();
        kept.push_back(std::move(f));
        QTimer::singleShot(0, filter, [filter] { filter->openPicker(); });
        (void)fixture;
        return frame;
    }, 760);
}

} // namespace
} // namespace ledgra
