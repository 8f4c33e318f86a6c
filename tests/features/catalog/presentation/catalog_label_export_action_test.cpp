/*
 * Exercises the Excel label export from the button and its menu down to the file on disk. The
 * fixture puts real repositories on a fake transport and the real file writer behind a fake save
 * dialog, so a test steers an export by the answers it sets and by holding one back. open() places
 * a new action in a new window, and rebuild() gives new controls to that same action, as a page
 * does when it is built again. An export runs asynchronously: a test starts it, waits with
 * settle(), then reads the message, the dialog or the saved workbook.
 */
#include "features/catalog/presentation/catalog_label_export_action.h"

#include "app/root/document_dialog_fakes.h"
#include "await_task.h"
#include "core/widgets/ledgra_message_area.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "features/catalog/catalog_test_rows.h"
#include "features/catalog/data/supabase_catalog_administration_repository.h"
#include "features/catalog/data/supabase_catalog_label_stock_repository.h"
#include "features/catalog/presentation/catalog_label_export_controls.h"
#include "features/catalog/zip_reading.h"
#include "screenshots.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::articleId;
using test::catalogRow;
using test::jsonText;
using test::processEvents;
using test::waitUntil;

// Both names lead to catalog articles: the first is called when no shop is chosen, the second when
// one is. Holding or answering the wrong one would leave a test waiting for a call that never
// comes.
const QString kList = u"ledgra.list_catalog_admin_v1"_s;
const QString kShopList = u"ledgra.list_catalog_admin_by_shop_v1"_s;
// The first two are points of sale and appear among the targets. The third is an online shop and
// never a target, so it cannot supply stock by itself.
const QString kPointOfSale = u"5e000000-0000-4000-8000-000000000001"_s;
const QString kSecondPointOfSale = u"5e000000-0000-4000-8000-000000000002"_s;
const QString kOnline = u"5e000000-0000-4000-8000-0000000000a1"_s;
const std::string kWorkspace = test::kCatalogWorkspace.toStdString();
const std::string kBrand = test::kCatalogBrand.toStdString();

// Targets made here differ only in store and name. Workspace, brand and currency are the same, so
// a changed target in a test means another point of sale and nothing else.
InvoiceDraftTarget targetAt(const QString &store, const QString &name) {
    return InvoiceDraftTarget(test::catalogWorkspace(), test::catalogBrand(), StoreId(store), u"Maison Kora"_s,
                              u"Kora Cosmétiques"_s, name, u"XAF"_s, std::nullopt);
}

// A shop whose source is "ledgra" carries its store id as its own point of sale; from another
// source that field stays empty. This difference decides whether the menu has to ask for a point
// of sale.
CatalogShop shopOf(const QString &source, const QString &store) {
    return CatalogShop(source, store, u"Boutique"_s, test::kCatalogBrand,
                       source == u"ledgra"_s ? std::optional<QString>(store) : std::nullopt,
                       ShopStoreIdentity(source, store));
}

// The same rule as shopOf(), in the form the transport answers with: a shop from another source
// has null as its point of sale.
Json shopRow(const char *source, const QString &store) {
    return Json{{"source", source},
                {"source_store_id", store.toStdString()},
                {"business_profile_id", kBrand},
                {"name", "Boutique"},
                {"ledgra_store_id", std::string(source) == "ledgra" ? Json(store.toStdString()) : Json()}};
}

// Rows are numbered from 1 to count. Fields in extra are added last and replace those of the same
// name, so an extra "items" discards the rows made here.
Json catalogReply(int count, const Json &extra = Json::object()) {
    Json items = Json::array();
    for (int n = 1; n <= count; ++n) {
        items.push_back(catalogRow(n));
    }
    Json reply{{"can_manage", true}, {"can_view_costs", false}, {"items", items}};
    reply.update(extra);
    return reply;
}

// Members are destroyed in reverse order, so the window goes first, and the action in it, while
// the transport, the dialog and the folder that an export may use still exist.
struct ExportActionTest : ::testing::Test {
    test::FakeLedgraTransport transport;
    test::FakeClock clock;
    std::shared_ptr<SupabaseCatalogAdministrationRepository> catalog =
        std::make_shared<SupabaseCatalogAdministrationRepository>(transport, false);
    std::shared_ptr<test::AnsweringSaveDialog> dialog = std::make_shared<test::AnsweringSaveDialog>();
    QTemporaryDir folder;
    // Read at each write, not when the window opens, so a test can make a later save fail without
    // building anything anew.
    bool failWrite = false;
    std::unique_ptr<QWidget> window;
    CatalogLabelExportAction *action = nullptr;

    // Gives the answers for a load without a shop. A test with a shop chosen must add the answer
    // for kShopList itself before the export starts.
    void SetUp() override {
        transport.answer(u"ledgra.list_catalog_shops_v1"_s,
                         jsonText(Json{{"workspace_id", kWorkspace},
                                       {"no_send", true},
                                       {"shops", {shopRow("ledgra", kPointOfSale), shopRow("youcan", kOnline)}}}));
        transport.answer(kList, jsonText(catalogReply(3)));
        transport.answer(u"ledgra.stores"_s, jsonText(Json::array({{{"id", kPointOfSale.toStdString()},
                                                                   {"workspace_id", kWorkspace},
                                                                   {"business_profile_id", kBrand}}})));
        // The quantities are in thousandths: articles 1, 2 and 3 have 1, 2 and 3 units. They are
        // tied to the first point of sale by the store id of the reply.
        Json stock = Json::array();
        for (int n = 1; n <= 3; ++n) {
            stock.push_back(Json{{"catalog_item_id", articleId(n).toStdString()},
                                 {"track_stock", true},
                                 {"quantity_known", true},
                                 {"on_hand_milliunits", n * 1000},
                                 {"physical_stock_location_id", nullptr}});
        }
        transport.answer(u"kelvro.list_stock_products_v2"_s,
                         jsonText(Json{{"workspace_id", kWorkspace},
                                       {"store_id", kPointOfSale.toStdString()},
                                       {"items", stock}}));
        // The path is the dialog's answer; a test resets it to stand for a cancelled save.
        dialog->path = folder.filePath(u"etiquettes.xlsx"_s);
    }

    // By default no shop is chosen and there are two points of sale, so whose stock to use is left
    // open. Each call makes a new stock repository on the same transport, which lets a test change
    // the objects while what they stand for remains equal.
    CatalogLabelExportControls controls(std::optional<CatalogShop> shop = std::nullopt,
                                        QList<InvoiceDraftTarget> targets = {
                                            targetAt(kPointOfSale, u"Kora Akwa"_s),
                                            targetAt(kSecondPointOfSale, u"Kora Bastos"_s)}) {
        // The list of targets may be empty, but a target is still needed; calling front() on an
        // empty list would be undefined.
        return CatalogLabelExportControls{.repository = catalog,
                                          .target = targets.isEmpty() ? targetAt(kPointOfSale, u"Kora Akwa"_s)
                                                                      : targets.front(),
                                          .shop = std::move(shop),
                                          .targets = targets,
                                          .enabled = true,
                                          .selectedIds = {},
                                          .shops = catalog->catalogShops(),
                                          .stock = std::make_shared<SupabaseCatalogLabelStockRepository>(transport)};
    }

    // Replacing the window deletes the previous one with its action, so a test can call this
    // repeatedly. Pointers taken from the earlier action are invalid afterwards.
    void open(const CatalogLabelExportControls &given, int width = 900) {
        window = std::make_unique<QWidget>();
        window->resize(width, 400);
        LedgraMessageArea::install(window.get());
        auto *row = new QHBoxLayout(window.get());
        // Path and bytes are taken by value: a coroutine keeps such parameters in its own frame,
        // so they remain valid across the suspension, while references could outlive what they
        // refer to.
        const CatalogExportFileWriter writer = [this](QString path, QByteArray bytes) -> QCoro::Task<void> {
            if (failWrite) {
                // The directory "absent" is never created, so the real writer fails on a real path
                // and the error takes its ordinary way back.
                path = folder.filePath(u"absent/x.xlsx"_s);
            }
            QCoro::Task<void> writing = writeCatalogExportFile(path, bytes);
            co_await std::move(writing);
        };
        // A null first argument asks for a new action; rebuild() passes the existing one instead.
        action = placeCatalogLabelExport(nullptr, given, catalogLabelDownload(dialog, writer), window.get());
        row->addWidget(action);
        row->addStretch();
        window->show();
        processEvents();
    }
    // Expects the same action back, which keeps its place in the layout. The download passed is
    // empty, and an export that survives the rebuild still reaches the dialog given in open().
    void rebuild(const CatalogLabelExportControls &given) {
        EXPECT_EQ(placeCatalogLabelExport(action, given, {}, window.get()), action);
    }

    QString message() const { return LedgraMessageArea::of(action)->message(); }
    // True at once if nothing is running. It shows that an export has ended, not that one took
    // place, so tests also look at the message or the dialog.
    bool settle() { return waitUntil([this] { return !action->isBusy(); }); }
    // Needs a path in the dialog, so it must not be called after a reset. A file that cannot be
    // opened gives empty bytes.
    QByteArray saved() const {
        QFile file(*dialog->path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Null both when no menu has been opened and when the menu has no such entry. Look it up again
    // after openMenu(), since an earlier pointer may belong to another menu.
    QAction *entry(const char *key) const {
        return action->menu() ? action->menu()->findChild<QAction *>(u"catalogLabelExportMenu-"_s + QLatin1String(key))
                              : nullptr;
    }
    QAction *entry(const QByteArray &key) const { return entry(key.constData()); }
};

TEST_F(ExportActionTest, AClickExportsEveryArticleAndOffersTheFile) {
    open(controls());
    // The catalog reply is held back so that the busy state lasts long enough to be examined.
    transport.hold(kList);
    QTest::mouseClick(action, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return transport.heldCount() == 1; }));
    EXPECT_TRUE(action->isBusy());
    EXPECT_FALSE(action->isEnabled());
    EXPECT_EQ(action->label(), u"Préparation Excel…"_s);
    // This click meets a disabled button and must not start a second export.
    QTest::mouseClick(action, Qt::LeftButton);
    transport.release();
    ASSERT_TRUE(settle());
    EXPECT_EQ(action->label(), u"Exporter Excel · étiquettes"_s);
    EXPECT_TRUE(action->isEnabled());

    EXPECT_EQ(dialog->suggested, QStringList{u"Ledgra_Produits.xlsx"_s}) << "one export for two clicks";
    EXPECT_EQ(test::exportedRows(saved(), false).size(), 3);
    // Without a chosen point of sale there is no stock to rely on, so all 3 rows leave it empty
    // and the message says so. The stock function is not even called.
    EXPECT_EQ(message(), u"Fichier enregistré · 3 produits · 1 fichier(s). Stock non vérifié laissé vide pour 3 "
                         u"produit(s)."_s)
        << "two points of sale and none chosen: no stock";
    EXPECT_EQ(transport.callCount(u"kelvro.list_stock_products_v2"_s), 0);
}

// Takes one action through success, cancellation, a failed write and an empty catalog. Each step
// changes a single condition and keeps the settings of the earlier ones.
TEST_F(ExportActionTest, OutcomesOfTheSave) {
    // A shop of this program: its own point of sale, whose stock is verified.
    open(controls(shopOf(u"ledgra"_s, kPointOfSale)));
    // The reply for a shop repeats which workspace, brand, source and store it is for, matching
    // the shop chosen above.
    transport.answer(kShopList, jsonText(catalogReply(2, {{"workspace_id", kWorkspace},
                                                          {"business_profile_id", kBrand},
                                                          {"source", "ledgra"},
                                                          {"source_store_id", kPointOfSale.toStdString()},
                                                          {"no_send", true}})));
    action->click();
    ASSERT_TRUE(settle());
    EXPECT_EQ(message(), u"Fichier enregistré · 2 produits · 1 fichier(s)."_s);

    // The sentence of the first save has to go, or the check for an empty message would fail
    // although the cancelled save added nothing.
    LedgraMessageArea::of(action)->clearMessage();
    dialog->path.reset();
    action->click();
    ASSERT_TRUE(settle());
    EXPECT_EQ(message(), QString()) << "a cancelled save says nothing";

    dialog->path = folder.filePath(u"second.xlsx"_s);
    // From here on each write fails. Whatever the cause, the user gets the general sentence, not
    // the text of the file error.
    failWrite = true;
    action->click();
    ASSERT_TRUE(settle());
    EXPECT_EQ(message(), u"Export indisponible. Aucune donnée modifiée."_s);
    EXPECT_FALSE(QFile::exists(*dialog->path));

    // The one row made by the count is replaced by the empty "items". Writing is still set to
    // fail, but the sentence about no articles shows that the export stopped before it got that
    // far.
    transport.answer(kShopList, jsonText(catalogReply(1, {{"workspace_id", kWorkspace},
                                                          {"business_profile_id", kBrand},
                                                          {"source", "ledgra"},
                                                          {"source_store_id", kPointOfSale.toStdString()},
                                                          {"no_send", true},
                                                          {"items", Json::array()}})));
    action->click();
    ASSERT_TRUE(settle());
    EXPECT_EQ(message(), u"Aucun article à exporter."_s) << "a refusal shows its own sentence";
}

// Rebuilds the action while its export waits for the catalog. Controls with equal keys let the
// export go on; another target or shop drops it, so that its file cannot be saved for a choice no
// longer shown.
TEST_F(ExportActionTest, ARebuildKeepsOrDropsTheRunningExportByItsKeys) {
    const struct {
        const char *what;
        // A function and not a finished value, because the new controls need the repositories of
        // the running fixture.
        std::function<CatalogLabelExportControls(ExportActionTest &)> rebuilt;
        bool kept;
    } cases[] = {
        {"same keys, new repositories and selection",
         [](ExportActionTest &t) {
             CatalogLabelExportControls next = t.controls();
             next.shops = t.catalog->catalogShops();
             next.stock = std::make_shared<SupabaseCatalogLabelStockRepository>(t.transport);
             return next;
         },
         true},
        {"another target",
         [](ExportActionTest &t) {
             // Both the target and the list of targets change: the second point of sale is now the
             // only one.
             return t.controls(std::nullopt, {targetAt(kSecondPointOfSale, u"Kora Bastos"_s)});
         },
         false},
        {"a shop chosen", [](ExportActionTest &t) { return t.controls(shopOf(u"youcan"_s, kOnline)); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(controls());
        // The dialog is shared by the rounds, so the names it recorded in the previous one must
        // not be counted.
        dialog->suggested.clear();
        transport.hold(kList);
        action->click();
        ASSERT_TRUE(waitUntil([&] { return transport.heldCount() == 1; }));
        rebuild(c.rebuilt(*this));
        // Checked before the reply is released: a dropped export frees the button at once and does
        // not wait for its answer.
        EXPECT_EQ(action->isBusy(), c.kept);
        transport.release();
        // Lets the held reply arrive in the dropped cases too. settle() would return immediately
        // there, and a late dialog or message could go unnoticed.
        processEvents(20);
        EXPECT_TRUE(settle());
        EXPECT_EQ(dialog->suggested.size(), c.kept ? 1 : 0);
        EXPECT_EQ(message().isEmpty(), !c.kept);
        // Ends the holding, so that the next round starts from the same state and sets it again
        // itself.
        transport.hold(kList, false);
    }
}

// Goes through the menu in the order a user would change the page: no shop, an online shop, then a
// shop with its own point of sale, followed by absent repositories and a narrow window.
TEST_F(ExportActionTest, TheMenuOffersThePointOfSaleBothModesAndTheHelp) {
    open(controls(), 1280);
    QContextMenuEvent secondary(QContextMenuEvent::Mouse, QPoint(4, 4));
    QApplication::sendEvent(action, &secondary);
    ASSERT_TRUE(action->menu());
    EXPECT_EQ(action->menu()->width(), 340);
    EXPECT_EQ(entry("products")->text(), u"Tous les articles · une étiquette par article"_s);
    EXPECT_FALSE(entry("stockLabels")->isEnabled()) << "no shop selected";
    // Looks the label up at each call, because the menu can be another one after each opening.
    const auto heading = [this] {
        return action->menu()->findChild<QLabel *>(u"catalogLabelExportPointOfSaleHeading"_s);
    };
    ASSERT_TRUE(heading());
    EXPECT_EQ(heading()->text(), u"Point de vente Kelvro"_s);
    EXPECT_EQ(entry("pointOfSale-" + kPointOfSale.toLatin1())->text(), u"Kora Akwa"_s);
    EXPECT_FALSE(entry("pointOfSale-" + kPointOfSale.toLatin1())->isChecked()) << "none chosen yet";
    EXPECT_FALSE(entry("pointOfSale-" + kSecondPointOfSale.toLatin1())->isChecked());
    const auto help = [this] { return action->menu()->findChild<QLabel *>(u"catalogLabelExportHelp"_s)->text(); };
    EXPECT_EQ(help(), u"Print Master / Phomemo M110. Stock physique : point de vente à choisir. Importez chaque lot, "
                      u"associez SKU au code-barres et imprimez une copie par ligne."_s);

    action->menu()->findChild<QAction *>(u"catalogLabelExportMenu-pointOfSale-"_s + kSecondPointOfSale)->trigger();
    ASSERT_TRUE(action->pointOfSale());
    EXPECT_EQ(action->pointOfSale()->storeName(), u"Kora Bastos"_s);
    // trigger() does not close the menu, so it is closed here before the action gets new controls.
    action->menu()->close();

    // A shop: the stock labels; a selection: its count.
    CatalogLabelExportControls online = controls(shopOf(u"youcan"_s, kOnline));
    online.selectedIds = {CatalogItemId(articleId(1)), CatalogItemId(articleId(2))};
    rebuild(online);
    EXPECT_FALSE(action->pointOfSale()) << "the shop changed: the choice went with it";
    action->openMenu();
    EXPECT_EQ(entry("products")->text(), u"2 article(s) sélectionné(s)"_s);
    EXPECT_FALSE(entry("stockLabels")->isEnabled()) << "no point of sale yet";
    action->menu()->findChild<QAction *>(u"catalogLabelExportMenu-pointOfSale-"_s + kPointOfSale)->trigger();
    action->openMenu();
    EXPECT_TRUE(entry("stockLabels")->isEnabled());
    EXPECT_TRUE(entry("pointOfSale-" + kPointOfSale.toLatin1())->isChecked()) << "the choice shows";
    EXPECT_TRUE(help().contains(u"Stock physique : Kora Akwa."_s));

    // A shop of this program names its own point of sale: no list.
    rebuild(controls(shopOf(u"ledgra"_s, kSecondPointOfSale)));
    action->openMenu();
    EXPECT_FALSE(heading());
    EXPECT_FALSE(entry("pointOfSale-" + kPointOfSale.toLatin1()));
    EXPECT_TRUE(entry("stockLabels")->isEnabled());
    EXPECT_TRUE(help().contains(u"Stock physique : Kora Bastos."_s));

    // The page keeps no repositories: the catalog's transport makes them.
    CatalogLabelExportControls bare = controls(shopOf(u"ledgra"_s, kSecondPointOfSale));
    bare.shops = nullptr;
    bare.stock = nullptr;
    rebuild(bare);
    EXPECT_TRUE(action->inputs().shops && action->inputs().stock);
    EXPECT_TRUE(action->canExportStockLabels());

    CatalogLabelExportInputs withoutStock = bare.inputs();
    withoutStock.stock = nullptr;
    // setInputs() takes the inputs as they are, without the filling in done by
    // placeCatalogLabelExport(). The stock repository therefore stays null and the entry is
    // disabled, although shop and point of sale are known.
    action->setInputs(withoutStock);
    action->openMenu();
    EXPECT_FALSE(entry("stockLabels")->isEnabled());
    action->menu()->close();

    // The menu follows the width of the window: 340 in the wide one above, and here 268, which is
    // 32 less than the window's 300.
    window->resize(300, 400);
    action->openMenu();
    EXPECT_EQ(action->menu()->width(), 268);
    action->menu()->close();
}

// Turns quantities into rows: 1000, 2000 and 3000 thousandths give 1, 2 and 3 labels, so 6 rows,
// while the message still counts 3 products.
TEST_F(ExportActionTest, TheStockLabelsEntryExportsOneRowPerUnit) {
    open(controls(shopOf(u"ledgra"_s, kPointOfSale)));
    transport.answer(kShopList, jsonText(catalogReply(3, {{"workspace_id", kWorkspace},
                                                          {"business_profile_id", kBrand},
                                                          {"source", "ledgra"},
                                                          {"source_store_id", kPointOfSale.toStdString()},
                                                          {"no_send", true}})));
    action->openMenu();
    entry("stockLabels")->trigger();
    // settle() is content when nothing runs yet, so pending events are processed first in case the
    // menu entry starts its export through one.
    processEvents();
    ASSERT_TRUE(settle());
    EXPECT_EQ(dialog->suggested, QStringList{u"Ledgra_Etiquettes_Stock.xlsx"_s});
    EXPECT_EQ(test::exportedRows(saved(), false).size(), 6) << "1 + 2 + 3 units";
    EXPECT_EQ(message(), u"Fichier enregistré · 3 produits · 1 fichier(s)."_s);
}

// Reaches the export without a plain click. The counts build on one another, so the order of the
// steps matters: two exports from the keyboard, then none from the long press.
TEST_F(ExportActionTest, KeyboardLongPressAndDisabledState) {
    open(controls());
    window->activateWindow();
    // Key events need an active window with the focus on the action; if the window does not become
    // active, the test stops here and not at a misleading later check.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    action->setFocus();
    // Sent to the window and not to the widget, so the key has to find its way to the widget that
    // has the focus.
    QTest::keyClick(window->windowHandle(), Qt::Key_Menu);
    processEvents();
    ASSERT_TRUE(action->menu() && action->menu()->isVisible()) << "the menu key opens the menu";
    QTest::keyClick(action->menu(), Qt::Key_Escape);
    processEvents();
    // After Escape the menu may be deleted or merely hidden; both count as closed.
    EXPECT_FALSE(action->menu() && action->menu()->isVisible());
    QTest::keyClick(action, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(action->menu() && action->menu()->isVisible()) << "so does Shift+F10";
    // The export of all articles is the active entry: Enter runs it.
    dialog->path.reset();
    EXPECT_EQ(action->menu()->activeAction(), entry("products"));
    QTest::keyClick(action->menu(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return dialog->asked == 1; })) << "the first entry, from the keyboard";
    ASSERT_TRUE(settle());

    // The menu had the focus, so it is given back to the button before the key is pressed.
    action->setFocus();
    QTest::keyClick(action, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return dialog->asked == 2; })) << "space exports";
    ASSERT_TRUE(settle());

    // Held down: the menu, and no export when the button is let go.
    QTest::mousePress(action, Qt::LeftButton);
    // Longer than the platform's hold interval, in real time, so that the press counts as held.
    QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 150);
    EXPECT_TRUE(action->menu() && action->menu()->isVisible());
    QTest::mouseRelease(action, Qt::LeftButton);
    processEvents();
    EXPECT_FALSE(action->isBusy());
    // The two calls are those of Enter and Space; releasing the held button added no third.
    EXPECT_EQ(transport.callCount(kList), 2);
    if (action->menu()) {
        action->menu()->close();
    }

    CatalogLabelExportControls off = controls();
    off.enabled = false;
    rebuild(off);
    EXPECT_FALSE(action->isEnabled());
    // A direct call passes by the disabled button, so the action itself has to refuse as well.
    action->exportLabels(CatalogLabelExportMode::products);
    EXPECT_FALSE(action->isBusy());
}

// Builds everything anew for each theme and saves two pictures: an idle button beside a busy one,
// and the open menu.
TEST(CatalogLabelExportLook, ButtonBusyStateAndMenuInBothThemes) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    for (const bool dark : {false, true}) {
        // Declared first in the round, so the theme stays in force until the widgets made under it
        // have been destroyed.
        test::ScopedTheme theme(dark);
        const QString suffix = dark ? u"dark"_s : u"light"_s;
        test::FakeLedgraTransport transport;
        transport.answer(u"ledgra.list_catalog_shops_v1"_s,
                         jsonText(Json{{"workspace_id", kWorkspace},
                                       {"no_send", true},
                                       {"shops", {shopRow("youcan", kOnline)}}}));
        // The reply is held so that the busy button is still busy when its picture is taken.
        transport.hold(kShopList);
        auto catalog = std::make_shared<SupabaseCatalogAdministrationRepository>(transport, false);
        const auto make = [&](QWidget *parent) {
            return placeCatalogLabelExport(
                nullptr,
                CatalogLabelExportControls{
                    .repository = catalog,
                    .target = targetAt(kPointOfSale, u"Kora Akwa"_s),
                    .shop = shopOf(u"youcan"_s, kOnline),
                    .targets = {targetAt(kPointOfSale, u"Kora Akwa"_s), targetAt(kSecondPointOfSale, u"Kora Bastos"_s)},
                    .enabled = true,
                    .selectedIds = {},
                    .shops = catalog->catalogShops(),
                    .stock = std::make_shared<SupabaseCatalogLabelStockRepository>(transport)},
                [](CatalogLabelExportFile) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, parent);
        };
        // Declared after the transport, so the frame and its two actions are destroyed before the
        // transport they use.
        QWidget frame;
        frame.setAutoFillBackground(true);
        frame.resize(560, 84);
        auto *row = new QHBoxLayout(&frame);
        row->setContentsMargins(20, 20, 20, 20);
        CatalogLabelExportAction *idle = make(&frame);
        CatalogLabelExportAction *busy = make(&frame);
        row->addWidget(idle);
        row->addWidget(busy);
        row->addStretch();
        frame.show();
        busy->click();
        ASSERT_TRUE(waitUntil([&] { return transport.heldCount() == 1; }));
        ASSERT_TRUE(busy->isBusy());
        EXPECT_FALSE(test::saveScreenshot(&frame, u"catalog-label-export-button-"_s + suffix + u".png"_s).isEmpty());
        // With an online shop a point of sale must be chosen first; the picture then shows a
        // checked entry and stock labels that can be used.
        idle->choosePointOfSale(targetAt(kPointOfSale, u"Kora Akwa"_s).key());
        idle->openMenu();
        processEvents();
        EXPECT_FALSE(test::saveScreenshot(idle->menu(), u"catalog-label-export-menu-"_s + suffix + u".png"_s).isEmpty());
        idle->menu()->close();
        // Lets the waiting export finish while its button and the transport still exist.
        transport.release();
        processEvents();
    }
}

} // namespace
} // namespace ledgra
