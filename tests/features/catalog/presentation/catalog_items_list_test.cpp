/*
 * Drives the catalog list in a shown window and checks both what it displays and what it reports
 * back. The fixture's list writes into the fixture's fields through its actions; a test supplies
 * records with setInputs(), presses widgets found by object name, then reads those fields, the
 * launcher or the message area. A selection is handed out as a whole set, and the test itself
 * gives it back with the next setInputs(). The first test puts a real controller and repository on
 * a fake transport, while the others give records straight to the list. Replaced cells linger
 * until their deferred deletion, so some checks must flush that first.
 */
#include "features/catalog/presentation/catalog_items_list.h"

#include "await_task.h"
#include "dialog_answerer.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "fake_url_launcher.h"
#include "features/catalog/catalog_screen_rows.h"
#include "features/catalog/catalog_table_rows.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/presentation/catalog_correspondence_controls.h"
#include "screenshots.h"

#include "core/platform/ledgra_url_launcher.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_pinned_data_table.h"
#include "core/widgets/ledgra_resizable_columns.h"
#include "core/widgets/ledgra_switch_row.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace std::chrono_literals;
using test::articleId;
using test::processEvents;
using test::publicSource;
using test::record;

using test::FakeUrlLauncher;

// Lets the widgets of replaced cells go (they are deleted later).
void dropReplacedWidgets() {
    // The null receiver covers the pending deletions of all objects in this thread. Without this
    // call findChild() could still return a check box or cell that is merely waiting to be
    // deleted, and a test for its absence would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Two distinct addresses, so that a record with both sources leaves a name press with no single
// page to open.
const QString kShopPage = QStringLiteral("https://kora.example.com/savon");
const QString kOtherPage = QStringLiteral("https://akwa.example.com/savon");

// The launcher is declared before the window, so it is destroyed after the window has deleted the
// lists that were given it. Each list is a child of the window; the raw pointer below owns
// nothing.
struct ItemsListTest : ::testing::Test {
    FakeUrlLauncher launcher;
    QWidget window;
    // Holds the last set handed over, replaced as a whole and never merged. It does not flow back
    // by itself: a test that needs the selection to persist passes it to setInputs() again.
    QSet<QString> handedOver;
    // Ids are appended, not overwritten, so the size also shows that an action ran twice or not at
    // all.
    QList<QString> corresponded;
    QList<QString> edited;
    int nextPages = 0;
    CatalogItemsList *list = nullptr;

    void SetUp() override {
        window.resize(1400, 800);
        auto *column = new QVBoxLayout(&window);
        // The tests later reach this area through LedgraMessageArea::of(list), so it has to be
        // installed on the window that holds the list.
        LedgraMessageArea::install(&window);
        list = make(true);
        column->addWidget(list);
        window.show();
    }
    // Builds a list on the fixture's callbacks. With false the correspondence function stays
    // empty, which is how a list is told that it has no such action. The result belongs to the
    // window but is not put in its layout; SetUp() does that for the main list.
    CatalogItemsList *make(bool withCorrespondence) {
        CatalogItemsList::Actions actions{
            .nextPage = [this] { ++nextPages; },
            .edit = [this](const CatalogRecord &r) { edited << r.item().id().value(); },
            .status = [](const CatalogRecord &) {},
            .correspondence = {},
            .selectionChanged = [this](const QSet<QString> &ids) { handedOver = ids; }};
        if (withCorrespondence) {
            actions.correspondence = [this](const CatalogRecord &r) { corresponded << r.item().id().value(); };
        }
        return new CatalogItemsList(actions, launcher, &window);
    }
    // Searches below the main list alone, so a second list made by a test must be searched through
    // its own pointer. Gives null when no widget of that type has the name.
    template <typename W = QWidget> W *child(const QString &name) const { return list->findChild<W *>(name); }
};

// Records the summary at each change the controller signals, so the expected texts are the
// successive states of one load and not just its end.
TEST_F(ItemsListTest, TheSummaryFollowsTheControllerThroughALoad) {
    test::FakeClock clock;
    test::FakeLedgraTransport transport;
    transport.answer(test::kListShops,
                     test::shopsReply({test::shopRow("ledgra", 2, QStringLiteral("Kora Akwa"), 1)}));
    // Quantities are in thousandths of a unit: article 1 has 4 units and article 120 has 1. The
    // first page contains article 1 but not 120, hence 4 for one reference at first and 4 + 1 = 5
    // for two once the whole set is read.
    test::answerStock(transport, {{1, {{1, 4000}, {120, 1000}}}});
    transport.answerWith(test::kListCatalog, test::catalogOf(120));
    CatalogAdministrationController controller(
        std::make_shared<SupabaseCatalogAdministrationRepository>(transport, false), {test::catalogTarget()}, clock);
    std::vector<std::string> summaries;
    // Must be connected before load() starts, or the first states would be missed.
    QObject::connect(&controller, &CatalogAdministrationController::changed, [&] {
        list->setInputs(CatalogItemsList::inputsOf(controller), {});
        summaries.push_back(list->summaryText().toStdString());
    });
    test::awaitTask(controller.load());

    // The count starts with the quantities of the first page, then the whole
    // set's quantities are read again.
    const std::string more = "50 référence(s) affichée(s) · suite disponible · Total filtres : ";
    const std::string unknownRest = "Les quantités inconnues restent distinctes de zéro.";
    // The whole vector is compared, so a missing, additional or reordered signal fails as well as
    // a wrong text. The quantity goes back to unknown in the fourth state: the total of 120 has
    // arrived, but the stock for that larger set has not.
    EXPECT_EQ(summaries,
              (std::vector<std::string>{
                  "0 référence(s) affichée(s) · Total filtres : 0. Quantité physique : inconnue. " + unknownRest,
                  more + "calcul en cours. Quantité physique : inconnue. Quantités des lignes affichées uniquement. "
                         "Vérification du stock…",
                  more + "calcul en cours. Quantité physique connue : 4 pour 1 référence(s). Quantités des lignes "
                         "affichées uniquement. " + unknownRest,
                  more + "120. Quantité physique : inconnue. Vérification du stock…",
                  more + "120. Quantité physique connue : 5 pour 2 référence(s). " + unknownRest}));
    // Knowing all 120 references does not lengthen the table: it stays at the 50 of the page.
    EXPECT_EQ(list->displayedRecords().size(), 50u);
    EXPECT_EQ(child<QLabel>(QStringLiteral("catalog-sort-note"))->text(),
              QStringLiteral("Le tri porte sur toutes les références filtrées."));
    // Descending by name: the table shows the first fifty of the whole sorted set.
    list->table()->headingCell(1)->press();
    EXPECT_FALSE(list->state().sort.ascending);
    EXPECT_EQ(list->displayedRecords().front().item().name(), QStringLiteral("Article 99"));
    // The list only reports the press through its action; here the callback counts it and fetches
    // nothing.
    child<LedgraActionButton>(QStringLiteral("catalog-next-page"))->click();
    EXPECT_EQ(nextPages, 1);
}

// Separates the three sets a selection deals with: the displayed records, the whole filtered set,
// and ids already selected that belong to neither.
TEST_F(ItemsListTest, SwitchesShowOnlyForSuchRecordsAndSelectAllCoversTheWholeFilteredSet) {
    const std::vector<CatalogRecord> loaded{record({.n = 1}), record({.n = 2})};
    list->setInputs({.records = loaded}, {});
    // isVisibleTo() asks whether the switch would show if the list did, so the answer does not
    // depend on the state of the window.
    EXPECT_FALSE(list->commercialPagesSwitch()->isVisibleTo(list));
    EXPECT_FALSE(list->oldReferencesSwitch()->isVisibleTo(list));

    // Article 3 has an H- code and article 4 is tied to physical article 1: these two make the
    // switches appear. Article 5 is ordinary but not loaded in the page, so it tests that select
    // all looks beyond the table.
    std::vector<CatalogRecord> whole = loaded;
    whole.push_back(record({.n = 3, .sku = QStringLiteral("H-3")}));
    whole.push_back(record({.n = 4, .physicalArticle = articleId(1)}));
    whole.push_back(record({.n = 5}));
    // Article 9 is selected beforehand and is in neither record list. Selecting all has to add to
    // it: {9} becomes {9, 1, 2, 5}.
    list->setInputs({.records = loaded, .allRecords = whole}, {articleId(9)});
    EXPECT_TRUE(list->commercialPagesSwitch()->isVisibleTo(list));
    EXPECT_TRUE(list->oldReferencesSwitch()->isVisibleTo(list));
    ASSERT_EQ(list->displayedRecords().size(), 2u);

    list->table()->selectAllBox()->click();
    EXPECT_EQ(handedOver, (QSet<QString>{articleId(9), articleId(1), articleId(2), articleId(5)}))
        << "the undisplayed article 5 too; hidden offers and old references not";

    list->oldReferencesSwitch()->click();
    // The set that was handed over is given back here, as the owner of the selection would do.
    // Clearing then takes out the ids of the filtered set and leaves 9, which the list does not
    // know.
    list->setInputs({.records = loaded, .allRecords = whole}, handedOver);
    list->selectAll(false);
    EXPECT_EQ(handedOver, (QSet<QString>{articleId(9)}));

    // A row's box hands over a copy with its id; none while loading.
    list->setInputs({.records = loaded, .allRecords = whole}, {});
    list->table()->findChild<QCheckBox *>(QStringLiteral("ledgraRowSelect_") + articleId(2))->click();
    EXPECT_EQ(handedOver, (QSet<QString>{articleId(2)}));
    list->setInputs({.records = loaded, .allRecords = whole, .loading = true}, {});
    // The box from the previous inputs is still a child of the table until its deferred deletion
    // runs, and findChild() would return it.
    dropReplacedWidgets();
    EXPECT_FALSE(list->table()->findChild<QCheckBox *>(QStringLiteral("ledgraRowSelect_") + articleId(2)));
}

// Asks each grip for more than its column allows and checks where the width stops.
TEST_F(ItemsListTest, ColumnsResizeWithinTheirBoundsThroughTheirGrips) {
    list->setInputs({.records = {record({.n = 1})}}, {});
    auto *grip = list->table()->findChild<LedgraColumnResizeGrip *>(QStringLiteral("catalog-column-resize:0"));
    ASSERT_TRUE(grip);
    // Asks for 160 pixels less in one go; the width ends at the lower bound of 80 for this column.
    grip->step(-16 * 10);
    EXPECT_EQ(list->state().widths[0], 80);
    // The lower bound of this column depends on the actions given: 144 with the correspondence
    // action, while a list made without it has a width of 108.
    auto *actions = list->table()->findChild<LedgraColumnResizeGrip *>(QStringLiteral("catalog-column-resize:6"));
    actions->step(-16 * 10);
    EXPECT_EQ(list->state().widths[6], 144) << "the correspondence action needs its room";
    auto *sources = list->table()->findChild<LedgraColumnResizeGrip *>(QStringLiteral("catalog-column-resize:7"));
    // Forty steps of 16 ask for 640 pixels more in total. The steps beyond the upper bound have no
    // effect, so the width ends at exactly 650.
    for (int i = 0; i < 40; ++i) {
        sources->step(16);
    }
    EXPECT_EQ(list->state().widths[7], 650);
    // The widths survive new inputs.
    list->setInputs({.records = {record({.n = 2})}}, {});
    EXPECT_EQ(list->state().widths[0], 80);
}

// What a name press does depends on the addresses of the record's sources: one public address
// opens at once, several addresses or an edit address alone bring up the dialog, and no source
// gives no button.
TEST_F(ItemsListTest, ANamePressOpensOneAddressOrTheSourcesDialog) {
    // The true passed to publicSource() gives the source an edit address too. It is what the press
    // with Ctrl opens below, while a plain press takes the public page.
    const CatalogRecord one = record({.n = 1, .sources = CatalogRecord::Sources{publicSource(QStringLiteral("Kora"), kShopPage, true)}});
    const CatalogRecord several =
        record({.n = 2, .sources = CatalogRecord::Sources{publicSource(QStringLiteral("Kora"), kShopPage),
                                                          publicSource(QStringLiteral("Akwa"), kOtherPage)}});
    const CatalogRecord editOnly =
        record({.n = 3, .sources = CatalogRecord::Sources{publicSource(QStringLiteral("Kora"), std::nullopt, true)}});
    const CatalogRecord none = record({.n = 4});
    list->setInputs({.records = {one, several, editOnly, none}}, {});
    EXPECT_FALSE(child(QStringLiteral("catalog-public-name:") + articleId(4))) << "a plain label";

    // This button is used again at the end of the test. That holds because no setInputs() comes in
    // between, which could replace the cells and leave the pointer dangling.
    auto *name = child<QPushButton>(QStringLiteral("catalog-public-name:") + articleId(1));
    ASSERT_TRUE(name);
    QTest::mouseClick(name, Qt::LeftButton);
    ASSERT_EQ(launcher.opened, (QList<QUrl>{QUrl(kShopPage)}));
    QTest::mouseClick(name, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(launcher.opened.size(), 2);
    EXPECT_EQ(launcher.opened.last(), QUrl(test::sellerEditAddress())) << "Ctrl: the edit address";

    // Matches on the object name, so that another dialog is not counted and closed by mistake.
    const auto sourcesDialog = [] {
        return test::visibleDialog(
            [](QDialog *d) { return d->objectName() == QLatin1String("catalog-public-sources-dialog"); });
    };
    for (const CatalogRecord &r : {several, editOnly}) {
        int links = 0;
        // Set up before the click, so that it is already waiting when the dialog opens. The
        // buttons are counted while the dialog still exists, and rejecting it ends the round
        // without opening an address.
        test::DialogAnswererBase answer(sourcesDialog, [&links](QDialog &d) {
            links = int(d.findChildren<LedgraActionButton *>().size());
            d.reject();
        }, 2s, QStringLiteral("sources"));
        QTest::mouseClick(child<QPushButton>(QStringLiteral("catalog-public-name:") + r.item().id().value()),
                          Qt::LeftButton);
        ASSERT_TRUE(answer.wait());
        // Article 2 has two public pages and no edit address, so two buttons; article 3 has just
        // its edit address, so one.
        EXPECT_EQ(links, r.item().id().value() == articleId(2) ? 2 : 1) << "one button per address";
    }
    EXPECT_EQ(launcher.opened.size(), 2) << "the dialog opened instead";

    // A launcher that declines and one that throws must end in the same message, and the exception
    // must not leave the click.
    launcher.answer = FakeUrlLauncher::Answer::refused;
    QTest::mouseClick(name, Qt::LeftButton);
    EXPECT_EQ(LedgraMessageArea::of(list)->message(), QStringLiteral("La fiche source n’a pas pu s’ouvrir."));
    // Cleared in between, or the second check would pass on the text left by the first.
    LedgraMessageArea::of(list)->clearMessage();
    launcher.answer = FakeUrlLauncher::Answer::throws;
    QTest::mouseClick(name, Qt::LeftButton);
    EXPECT_EQ(LedgraMessageArea::of(list)->message(), QStringLiteral("La fiche source n’a pas pu s’ouvrir."));
}

// Each record stands for one state of its cells: a source deleted, an ordinary article, sources
// that could not be told, and stock that is not tracked.
TEST_F(ItemsListTest, CellsTellTheirSourcesQuantitiesAndPrices) {
    const CatalogRecord deleted = record(
        {.n = 1,
         .sources = CatalogRecord::Sources{publicSource(QStringLiteral("Kora"), kShopPage, false,
                                                        QStringLiteral("source_deleted"))}});
    const CatalogRecord shown = record({.n = 2, .price = 1234567,
                                        .sources = CatalogRecord::Sources{publicSource(QStringLiteral("Kora"), kShopPage)}});
    // No value for the sources means that they are unknown and reads differently from a record
    // that simply has none, as article 4 shows.
    const CatalogRecord unknown = record({.n = 3, .sources = std::nullopt});
    // This article is given a quantity of 3000 below, yet its cell must not show 3: without
    // tracking, the number is not to be relied on.
    const CatalogRecord untracked = record({.n = 4, .tracked = false});
    list->setInputs({.records = {deleted, shown, unknown, untracked},
                     .quantities = {{articleId(2), 1500}, {articleId(4), 3000}}},
                    {});
    // Collects the labels of one row. contains() on a string list compares whole texts, so "1.5",
    // made from 1500 thousandths, would not be found inside a longer number.
    const auto cellTexts = [this](const QString &id) {
        QStringList texts;
        for (const QLabel *label : list->table()->rowWidget(id)->findChildren<QLabel *>()) {
            texts << label->text();
        }
        return texts;
    };
    EXPECT_TRUE(cellTexts(articleId(2)).contains(QStringLiteral("1.5")));
    EXPECT_TRUE(cellTexts(articleId(2)).contains(QStringLiteral("1 234 567")));
    EXPECT_TRUE(cellTexts(articleId(3)).contains(QStringLiteral("Provenance indisponible")));
    EXPECT_TRUE(cellTexts(articleId(4)).contains(QStringLiteral("Inconnue"))) << "not tracked: unknown, never 0";
    EXPECT_TRUE(cellTexts(articleId(4)).contains(QStringLiteral("Aucune source liée · URL publique absente")));
    // The source still carries an address in its record, but once it is marked as deleted the text
    // calls the address absent. Article 2 has the same address without that mark and shows it.
    EXPECT_EQ(child<QPushButton>(QStringLiteral("catalog-public-sources:") + articleId(1))->accessibleName(),
              QStringLiteral("Kora · youcan\nProduit supprimé à la source · URL publique absente"));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("catalog-public-sources:") + articleId(2))->accessibleName(),
              QStringLiteral("Kora · youcan\n") + kShopPage);
    // The tooltip names what a press would do, not the present state.
    EXPECT_EQ(child<QToolButton>(QStringLiteral("catalog-status:") + articleId(2))->toolTip(),
              QStringLiteral("Désactiver le produit"));
    EXPECT_EQ(CatalogProductStatus::colourFor(true, false), QColor(0x00, 0x5D, 0xAA));
    EXPECT_EQ(CatalogProductStatus::colourFor(false, true), QColor(0xFF, 0x9A, 0xB3));
}

// Follows the cell's menu through its ways of opening, and checks that an entry chosen late, after
// its row has gone, does not act on the old record.
TEST_F(ItemsListTest, ASecondaryClickOrALongPressOnACellOffersTheCorrespondence) {
    list->setInputs({.records = {record({.n = 1})}}, {});
    auto *cell = list->table()->rowWidget(articleId(1))->findChild<CatalogCorrespondenceCell *>();
    ASSERT_TRUE(cell && cell->hasAction());
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(4, 4), cell->mapToGlobal(QPoint(4, 4)));
    // sendEvent() delivers the event before it returns, so the menu can be examined on the next
    // line.
    QCoreApplication::sendEvent(cell, &context);
    ASSERT_TRUE(cell->openMenu());
    ASSERT_EQ(cell->openMenu()->actions().size(), 1);
    EXPECT_EQ(cell->openMenu()->actions().front()->text(), QStringLiteral("Correspondance…"));
    cell->openMenu()->actions().front()->trigger();
    EXPECT_EQ(corresponded, (QList<QString>{articleId(1)}));
    // Triggering an action from code does not close its menu, so the test closes it before the
    // next one is opened.
    cell->openMenu()->close();
    processEvents();

    // A long press on the content (the code label) opens it too.
    QWidget *content = cell->content();
    QTest::mousePress(content, Qt::LeftButton, {}, QPoint(4, 4));
    // Waits in real time for longer than the platform's own hold interval; a fixed delay could be
    // too short on another platform.
    QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 100);
    QTest::mouseRelease(content, Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(cell->openMenu());
    // The row goes (a reload) before the entry is chosen: nothing runs.
    QPointer<QMenu> menu = cell->openMenu();
    list->setInputs({.records = {record({.n = 2})}}, {});
    processEvents();
    if (menu) {
        menu->actions().front()->trigger();
        menu->close();
    }
    // The one call is the one from the first menu; the entry of the vanished row added none.
    EXPECT_EQ(corresponded.size(), 1);

    // A long press on a name link opens the menu, not the address.
    list->setInputs({.records = {record({.n = 3, .sources = CatalogRecord::Sources{publicSource(
                                                    QStringLiteral("Kora"), kShopPage)}})}},
                    {});
    auto *link = child<QPushButton>(QStringLiteral("catalog-public-name:") + articleId(3));
    ASSERT_TRUE(link);
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 100);
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(4, 4));
    // The release that ends a long press must not count as a click on the link.
    EXPECT_TRUE(launcher.opened.isEmpty());
    // The link has to sit directly in its cell. Under any other parent the cast gives null, and
    // the assertion stops the test before the pointer is used.
    auto *linkCell = qobject_cast<CatalogCorrespondenceCell *>(link->parentWidget());
    ASSERT_TRUE(linkCell && linkCell->openMenu());
    linkCell->openMenu()->close();
    processEvents();

    // While loading, or without the action, the cells offer nothing.
    list->setInputs({.records = {record({.n = 2})}, .loading = true}, {});
    dropReplacedWidgets();
    EXPECT_FALSE(list->table()->rowWidget(articleId(2))->findChild<CatalogCorrespondenceCell *>()->hasAction());
    // A second list without the correspondence function: its cells have no action, its row has no
    // button for it, and the column keeps its smaller width.
    CatalogItemsList *plain = make(false);
    plain->setInputs({.records = {record({.n = 2})}}, {});
    EXPECT_FALSE(plain->table()->rowWidget(articleId(2))->findChild<CatalogCorrespondenceCell *>()->hasAction());
    EXPECT_FALSE(plain->findChild<QToolButton *>(QStringLiteral("catalog-correspondence:") + articleId(2)));
    EXPECT_EQ(plain->state().widths[6], 108);
    delete plain;
}

// Saves pictures for inspection by eye; the checks here only count the files.
TEST_F(ItemsListTest, LooksRightInLightAndDark) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    const auto build = [this](int width) {
        auto *frame = new QWidget;
        frame->resize(width, 720);
        auto *column = new QVBoxLayout(frame);
        column->setContentsMargins(24, 24, 24, 24);
        // The callbacks do nothing but are not empty: an empty correspondence function would take
        // the action out of the picture.
        auto *shown = new CatalogItemsList({.nextPage = [] {}, .edit = [](const CatalogRecord &) {},
                                            .status = [](const CatalogRecord &) {},
                                            .correspondence = [](const CatalogRecord &) {},
                                            .selectionChanged = [](const QSet<QString> &) {}},
                                           launcher, frame);
        column->addWidget(shown);
        // Each record brings a look of its own, such as two sources, a long name on an inactive
        // product, another currency, untracked stock or a deleted source.
        const std::vector<CatalogRecord> records{
            record({.n = 1, .name = QStringLiteral("Savon noir au karité"), .sku = QStringLiteral("SV-001"),
                    .sources = CatalogRecord::Sources{publicSource(QStringLiteral("Kora en ligne"), kShopPage, true),
                                                      publicSource(QStringLiteral("Akwa"), kOtherPage)}}),
            record({.n = 2, .name = QStringLiteral("Beurre de karité brut 500 g, pot en verre recyclé"),
                    .sku = QStringLiteral("12"), .price = 1250000, .active = false}),
            record({.n = 3, .name = QStringLiteral("Huile d’argan"), .sku = QStringLiteral("A-7"),
                    .price = 1990, .currency = QStringLiteral("EUR"), .sources = std::nullopt}),
            record({.n = 4, .name = QStringLiteral("Coffret découverte"), .tracked = false,
                    .physicalArticle = articleId(1),
                    .sources = CatalogRecord::Sources{publicSource(QStringLiteral("Kora en ligne"), std::nullopt,
                                                                   false, QStringLiteral("source_deleted"))}}),
            record({.n = 5, .name = QStringLiteral("Ancien savon"), .sku = QStringLiteral("H-5"),
                    .sources = CatalogRecord::Sources{}}),
            record({.n = 6, .name = QStringLiteral("Lait corporel"), .sku = QStringLiteral("9"),
                    .sources = CatalogRecord::Sources{publicSource(QStringLiteral("Kora en ligne"), std::nullopt, false,
                                                                   QStringLiteral("source_deleted"))}}),
        };
        // Shows the list in the middle of its work: no whole set yet, more pages to come and
        // quantities still being read. The quantities given are 12.5 units and a negative 0.25;
        // the other articles have none.
        shown->setInputs({.records = records,
                          .allRecords = std::nullopt,
                          .quantities = {{articleId(1), 12500}, {articleId(2), -250}},
                          .hasMore = true,
                          .readingQuantities = true},
                         {articleId(2)});
        return frame;
    };
    EXPECT_EQ(test::saveScreenshots(QStringLiteral("catalog-items-list"), build, 720).size(), 4);
    // The sources dialog of the first article, over the list.
    const auto sources = [&build](int width) {
        QWidget *frame = build(width);
        // The click waits until the event loop runs, when build has returned the frame to its
        // caller. With the frame as context, the call is dropped if the frame is deleted first.
        QTimer::singleShot(0, frame, [frame] {
            frame->findChild<QPushButton *>(QStringLiteral("catalog-public-sources:") + articleId(1))->click();
        });
        return frame;
    };
    EXPECT_EQ(test::saveScreenshots(QStringLiteral("catalog-public-sources"), sources, 720).size(), 4);
}

} // namespace
} // namespace ledgra
