// The stock destination of the signed-in program against the sample backend:
// the retail page over the composition the start-up gate loaded, its shop
// field, its store actions and a receipt that reaches the journal; and the
// local prototype's demonstration stock.
#include "app/root/presentation/ledgra_app.h"
#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_select_field.h"
#include "dialog_answerer.h"
#include "e2e_program.h"
#include "fake_clock.h"
#include "features/catalog/presentation/catalog_shop_selector.h"
#include "features/catalog/presentation/shop_picker.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/presentation/stock_action_store_picker.h"
#include "features/stock/presentation/stock_location_dialog.h"
#include "features/stock/presentation/stock_page.h"
#include "features/stock/presentation/stock_read_only_page.h"
#include "features/stock/presentation/stock_products_dialog.h"
#include "features/stock/presentation/stock_receipt_dialog.h"
#include "features/stock/presentation/stock_sales_location_picker.h"
#include "features/stock/presentation/stock_retail_page.h"
#include "features/stock/presentation/stock_retail_store_selector.h"
#include "sample_backend_fixture.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace ledgra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// These ids must match rows of the sample backend. The first also forms the shop picker's row
// name, and the other two are matched against the data of the receipt dialog's combo boxes.
const QString kAkwa = u"9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001"_s;
const QString kShirt = u"e5b1c2d3-4444-4e5f-9a6b-00000000c001"_s;
const QString kRayon = u"1d2e3f4a-8888-4c9d-8e0f-000000001001"_s;

// Each test builds its own fixture and so its own program. The helpers go in order: signIn, then
// openStock, then idle after each dialog, because a dialog can leave a load or an open action
// behind it.
struct StockPageScenario : ::testing::Test {
    // ASSERT_TRUE needs a void function, and a failure returns from this helper only. The test
    // body goes on, so it checks the result of openStock itself.
    void signIn(const char *email, const char *password) {
        ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(email), QString::fromLatin1(password)));
        ASSERT_TRUE(program.waitForShell());
    }
    // Returns null when the navigation entry cannot be clicked or no page shows up. After a
    // timeout it may still return a page that is loading, so callers also assert the controller's
    // context.
    StockRetailPage *openStock() {
        if (!program.click(u"ledgra-nav-stock"_s)) {
            return nullptr;
        }
        StockRetailPage *page = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            page = program.visible<StockRetailPage>(u"stockRetailPage"_s);
            // The page is looked up again on each poll because it may not exist at first. The
            // selection is awaited as well as the end of loading, since callers dereference it.
            return page && !page->controller().loading() && page->controller().selection();
        }));
        return page;
    }
    // Waits for both the end of loading and the end of the page's action. Clicking the next button
    // earlier could meet an action that is still open.
    static bool idle(StockRetailPage *page) {
        return waitUntil([page] { return !page->controller().loading() && !page->actionOpen(); });
    }
    // Saves four images for one name, two themes by two widths. The first arg call fills the name
    // and theme, the second the width: "stock-retail-shop" gives "stock-retail-shop-dark-560.png"
    // among others.
    void shoot(const QString &name) {
        QWidget *window = program.root->window();
        const QSize was = window->size();
        for (bool dark : {false, true}) {
            ScopedTheme theme(dark);
            for (int width : {1280, 560}) {
                window->resize(width, 860);
                processEvents(4);
                saveScreenshot(window, u"%1-%2-%3.png"_s.arg(name, dark ? u"dark"_s : u"light"_s).arg(width));
            }
        }
        // The rest of the test clicks in this same window, so it gets back the size it had before
        // the narrow shots.
        window->resize(was);
        processEvents(2);
    }

    E2eProgram program;
};

// One signed-in session walks through the views in turn: one shop, all shops, the first shop
// again, then its dialogs. Only the receipt dialog in the middle is saved; the others are closed
// or rejected, which the later request count relies on.
TEST_F(StockPageScenario, TheOwnerChoosesAShopAndReceivesGoodsFromTheRetailPage) {
    signIn(kOwnerEmail, kOwnerPassword);
    StockRetailPage *page = openStock();
    ASSERT_NE(page, nullptr) << "the retail page, not the stand-in";
    ASSERT_TRUE(page->controller().context()) << page->controller().error().value_or(QString()).toStdString();
    EXPECT_EQ(page->controller().selection()->storeId, kAkwa);
    EXPECT_NE(page->content()->findChild<QWidget *>(u"stock-quantity-workflow"_s), nullptr);
    shoot(u"stock-retail-shop"_s);

    // All shops, then Kora Akwa again, through the shop field's picker.
    const auto pickShop = [&](const QString &row) {
        auto *field = page->filters()->shopField()->field();
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        // The row belongs to a picker that opens after the click on the field, so it has to be
        // visible before it can be clicked.
        EXPECT_TRUE(waitUntil([&] { return program.visible<QAbstractButton>(row) != nullptr; })) << row.toStdString();
        program.click(row);
    };
    pickShop(u"catalog-shop-all"_s);
    ASSERT_TRUE(waitUntil([&] { return page->controller().allStores() && !page->controller().loading(); }));
    EXPECT_EQ(page->filters()->locationField(), nullptr);
    shoot(u"stock-retail-all-shops"_s);

    // The chooser of the all-shops view lists the bound shops: the point of
    // sale and the online shop the directory bound at start-up, not Vantro.
    DialogAnswerer<StockActionStorePicker> chooser([&](StockActionStorePicker &picker) {
        QStringList names;
        for (const StockStoreOption &option : picker.candidates()) {
            names << option.name;
        }
        EXPECT_EQ(names, (QStringList{u"Kora Akwa"_s, u"Kora en ligne"_s}));
        shoot(u"stock-retail-shop-chooser"_s);
        picker.reject();
    });
    // The same button behaves differently by view: with all shops shown it first asks for a shop,
    // while further down, with one shop selected, it opens the location dialog directly. The
    // answerer is created before the click so that it is ready when the dialog appears.
    ASSERT_TRUE(program.click(u"stockAddLocationButton"_s));
    ASSERT_TRUE(chooser.wait());
    ASSERT_TRUE(idle(page));

    pickShop(u"catalog-shop-ledgra:"_s + kAkwa);
    // History is awaited too, because the movement count below dereferences it.
    ASSERT_TRUE(waitUntil([&] { return !page->controller().allStores() && page->controller().context() &&
                                       page->controller().history(); }));
    EXPECT_EQ(page->controller().selection()->storeId, kAkwa);

    // The row and the workflow card open the location and receipt dialogs.
    DialogAnswerer<StockLocationDialog> location([](StockLocationDialog &dialog) { dialog.closeButton()->click(); });
    ASSERT_TRUE(program.click(u"stockAddLocationButton"_s));
    ASSERT_TRUE(location.wait());
    ASSERT_TRUE(idle(page));
    DialogAnswerer<StockReceiptDialog> fromCard([](StockReceiptDialog &dialog) { dialog.closeButton()->click(); });
    ASSERT_TRUE(program.click(u"stock-workflow-receipt"_s));
    ASSERT_TRUE(fromCard.wait());
    ASSERT_TRUE(idle(page));

    // A receipt typed as a user would.
    const int movements = page->controller().history()->movements().size();
    QString failure;
    DialogAnswerer<StockReceiptDialog> receipt([&](StockReceiptDialog &dialog) {
        QComboBox *product = dialog.productField()->comboBox();
        QComboBox *place = dialog.locationField()->comboBox();
        // findData gives -1 when the id is not offered, and the last entry is taken instead. With
        // five entries that is index 4.
        const int productIndex = product->findData(kShirt) >= 0 ? product->findData(kShirt) : product->count() - 1;
        product->setCurrentIndex(productIndex);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand for whatever listens to it.
        emit product->activated(productIndex);
        const int placeIndex = place->findData(kRayon) >= 0 ? place->findData(kRayon) : place->count() - 1;
        place->setCurrentIndex(placeIndex);
        emit place->activated(placeIndex);
        QLineEdit *quantity = dialog.quantityField()->lineEdit();
        quantity->setFocus();
        QTest::keyClicks(quantity, u"3"_s);
        dialog.saveButton()->click();
    });
    ASSERT_TRUE(program.click(u"stockReceiptButton"_s));
    ASSERT_TRUE(receipt.wait());
    // A saved receipt closes its dialog. If the dialog is still there at the timeout, its error
    // label becomes the failure message; the null check keeps that message from touching a dialog
    // that has gone.
    ASSERT_TRUE(waitUntil([&] { return !receipt.dialog() && idle(page); }))
        << (receipt.dialog() ? receipt.dialog()->errorLabel()->text().toStdString() : std::string());
    // The count covers the whole session, so a single request also shows that the dialogs closed
    // earlier sent no stock command.
    EXPECT_EQ(program.exchanges("/rest/v1/rpc/shop_operation_stock_command_v1").size(), 1);
    ASSERT_TRUE(page->controller().history());
    EXPECT_EQ(page->controller().history()->movements().size(), movements + 1) << "the journal shows the receipt";
    EXPECT_NE(page->content()->findChild<QWidget *>(u"stockRetailFigures"_s), nullptr) << "the period's figures";

    // The settings block and the workflow card open the products dialog; the
    // sales-location action its picker.
    DialogAnswerer<StockProductsDialog> products([](StockProductsDialog &dialog) { dialog.reject(); });
    ASSERT_TRUE(program.click(u"stock-settings-products"_s));
    ASSERT_TRUE(products.wait());
    ASSERT_TRUE(idle(page));
    DialogAnswerer<StockProductsDialog> counting([](StockProductsDialog &dialog) { dialog.reject(); });
    ASSERT_TRUE(program.click(u"stock-workflow-count"_s));
    ASSERT_TRUE(counting.wait());
    ASSERT_TRUE(idle(page));
    DialogAnswerer<StockSalesLocationPicker> sales([](StockSalesLocationPicker &picker) { picker.reject(); });
    // run starts the action without waiting for it. Awaiting it here would block on the picker
    // before sales.wait() is reached.
    page->run(page->openAction(StockStoreAction::salesLocation));
    ASSERT_TRUE(sales.wait());
    ASSERT_TRUE(idle(page));
}

// Checks the restriction at three levels: the controller's right, the marker and disabled button,
// and the action itself.
TEST_F(StockPageScenario, ACashierSeesHerShopReadOnly) {
    signIn("jean.etoga@example.com", "Caisse-Demo-2026");
    StockRetailPage *page = openStock();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->controller().context()) << page->controller().error().value_or(QString()).toStdString();
    EXPECT_FALSE(page->controller().canManage());
    EXPECT_NE(page->filters()->findChild<QLabel *>(u"stockReadOnlyMarker"_s), nullptr);
    EXPECT_FALSE(page->filters()->addLocationButton()->isEnabled());
    shoot(u"stock-retail-read-only"_s);
    // The button is disabled, so the action is called directly to show that it refuses by itself.
    // It can be awaited because the refusal is a message on the page and no dialog needs an
    // answer.
    awaitTask(page->openAction(StockStoreAction::location));
    EXPECT_EQ(LedgraMessageArea::of(page)->message(), u"Consultation uniquement pour cette boutique."_s);
}

// Uses no fixture, sign-in or backend. Time moves only when the test advances the fake clock,
// which makes the state before the data arrives observable.
TEST(StockPageLocalScenario, TheLocalPrototypeShowsTheDemonstrationStock) {
    // Declared before the app, and so destroyed after it, because the platform keeps a pointer to
    // this clock.
    FakeClock clock;
    LedgraApp::Platform platform;
    platform.documents.clock = &clock;
    platform.releases = []() -> QCoro::Task<QList<LedgraAndroidRelease>> { co_return QList<LedgraAndroidRelease>{}; };
    auto app = LedgraApp::local(std::move(platform));
    app->resize(1280, 860);
    app->show();
    processEvents();
    app->replaceRoute({u"/stock"_s, {}});
    StockReadOnlyPage *page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = app->findChild<StockReadOnlyPage *>();
        // Only the selection is awaited here. Waiting for data would time out, since the clock has
        // not moved yet.
        return page && page->isVisible() && page->controller().state().selection();
    }));
    processEvents();
    EXPECT_FALSE(page->controller().state().data()) << "the demonstration answers after its delay";
    clock.advance(std::chrono::milliseconds(20));
    ASSERT_TRUE(waitUntil([&] { return page->controller().state().data().has_value(); }));
    const StockPageState &state = page->controller().state();
    EXPECT_EQ(state.selection()->locationId, u"location-douala-main"_s);
    // Quantities are in thousandths of a unit: 57000 on hand less 12000 reserved leaves 45000
    // available, that is 45 units.
    EXPECT_EQ(state.data()->onHandMilliunits(), Int128(57000));
    EXPECT_EQ(state.data()->reservedMilliunits(), Int128(12000));
    EXPECT_EQ(state.data()->availableMilliunits(), Int128(45000));
    EXPECT_EQ(state.data()->alerts().size(), 1);
    EXPECT_FALSE(state.policy().isReadOnly());

    // The task is started, not awaited, because it finishes only once the clock advances further
    // down. Events are processed in between so that it can reach its delay first.
    SharedResult<void> choosing =
        SharedResult<void>::start(page->controller().selectLocation(u"location-douala-empty"_s));
    processEvents();
    clock.advance(std::chrono::milliseconds(20));
    ASSERT_TRUE(waitUntil([&] { return choosing.isDone(); }));
    // The controller finishing does not mean the widgets have been rebuilt, so the empty view gets
    // a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return page->content()->findChild<QWidget *>(u"stock-empty"_s) != nullptr; }));
}

} // namespace
} // namespace ledgra::test
