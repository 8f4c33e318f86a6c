/*
 * Drives the sales location block and the picker dialog through a real StockRetailController over
 * a fake backend. The fake answers by request name, so a test can hold, fail or count the save
 * request and then compare what was sent. SettingsFixture owns the backend, controller and host
 * window, and PickerFixture adds the opened dialog. Backend data is set before start(), because
 * the controller reads it while initializing; a later change needs a reload. Events are processed
 * after an action so that queued work reaches the widgets before they are checked.
 */
#include "features/stock/presentation/stock_retail_settings.h"
#include "features/stock/presentation/stock_sales_location_picker.h"

#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_card.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_select_field.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/stock_retail_backend.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {
namespace {

using namespace test;
using namespace Qt::Literals::StringLiterals;

// Request name that holds, failures and counts are keyed on. It has to match the name the
// repository sends, otherwise a hold or failure set here would never take effect.
const QString kSave = u"kelvro.save_store_sales_policy_v1"_s;

// Locations 1 and 2 of the shop are store shelves, 3 is virtual.
struct SettingsFixture {
    // The answer below captures this, so a fixture has to stay at one address. The screenshots
    // test therefore keeps its fixtures behind unique_ptr.
    SettingsFixture() {
        b.at(1).locations = {1, 2, 3};
        // Reads the shop's locations when the request arrives, not when the answer is installed,
        // so a test may still change them before start(). The store id comes from the request's
        // own filter.
        b.inner.answerWith(u"kelvro.locations"_s, [this](const RetailBackend::Call &call) {
            const std::string storeId = filterOf(call, "store_id").toStdString();
            std::vector<Json> rows;
            for (int n : b.shops[storeId].locations) {
                rows.push_back(locationRow(n, {{"store_id", storeId}, {"kind", n == 3 ? "virtual" : "store"}}));
            }
            return RetailBackend::reply(keysetRows(rows, call));
        });
        // The message area is installed on the host before a settings widget exists; the failure
        // test later finds it from the settings widget, which is a child of the host.
        host.resize(1000, 700);
        LedgraMessageArea::install(&host);
    }
    void start() {
        awaitTask(controller.initialize());
        QApplication::processEvents();
    }
    // The host owns the widget, so tests never delete it. The three callbacks only record that
    // they ran: two counters and the list of dialog parents, which lets a test tell which path a
    // click took.
    StockRetailSettings *make() {
        settings = new StockRetailSettings(controller,
                                           {.openProducts = [this] { ++storeActions; },
                                            .chooseSalesLocation = [this] { ++chooseActions; },
                                            .productsDialog = [this](QWidget *parent) { dialogParents.append(parent); }},
                                           &host);
        return settings;
    }
    // Goes through the controller as the page would, then processes events so the buttons show the
    // new selection before the next expectation.
    void select(int location) {
        awaitTask(controller.selectLocation(stockId('c', location)));
        QApplication::processEvents();
    }

    // Declaration order matters. The controller takes the repository and clock of b, so b comes
    // first; host comes after the controller, so it is destroyed earlier and takes the widgets
    // that use the controller with it.
    RetailBackend b;
    std::shared_ptr<StockSalesLocationCommands> commands = std::make_shared<StockSalesLocationCommands>();
    StockRetailController controller{RetailBackend::catalog(2), b.repository, commands, b.clock};
    QWidget host;
    StockRetailSettings *settings = nullptr;
    int storeActions = 0;
    int chooseActions = 0;
    QList<QWidget *> dialogParents;
};

// Builds a location whose id is stockId('c', n), so a test can name it again by number alone, for
// instance as the policy's or the selection's location.
StockLocation location(int n, StockLocationKind kind, bool active = true) {
    return StockLocation(StockLocationId(stockId('c', n)), WorkspaceId(kStockWorkspace), StoreId(kStockStore),
                         u"R%1"_s.arg(n), u"Rayon %1"_s.arg(n), kind, u"stock-location:"_s + stockId('c', n), false,
                         active);
}

// canUseForSales is checked without any widget. Refused are an empty selection, the current sales
// location, a virtual location and an id the context lacks. Being inactive does not refuse a
// warehouse here, whereas the picker's physicalLocations leaves inactive ones out.
TEST(StockRetailSettingsTest, WhichSelectedLocationMayBecomeTheSalesLocation) {
    StockRetailContext context;
    context.locations = {location(1, StockLocationKind::store), location(2, StockLocationKind::virtualLocation),
                         location(3, StockLocationKind::warehouse, false)};
    context.salesPolicy.locationId = stockId('c', 1);
    struct Case {
        const char *name;
        std::optional<QString> selected;
        bool allowed;
    };
    for (const Case &c : {Case{"no location selected", std::nullopt, false},
                          Case{"already the sales location", stockId('c', 1), false},
                          Case{"a virtual location", stockId('c', 2), false},
                          Case{"an inactive warehouse", stockId('c', 3), true},
                          Case{"not in the context", stockId('c', 4), false}}) {
        SCOPED_TRACE(c.name);
        const StockPageSelection selection{kStockWorkspace, kStockStore, c.selected, std::nullopt};
        EXPECT_EQ(StockRetailSettings::canUseForSales(context, selection), c.allowed);
    }
}

// Follows one shop through the selections that switch the use button. Its four products give both
// counts: product 1 is tracked, and products 2, 3 and 4 have no code, since a sku of two blanks
// counts like null.
TEST(StockRetailSettingsTest, OneShopTellsItsSalesLocationAndItsProducts) {
    SettingsFixture f;
    f.b.at(1).salesLocation = 1;
    f.b.at(1).products = Json::array({retailProduct(1, {{"track_stock", true}}), retailProduct(2, {{"sku", nullptr}}),
                                      retailProduct(3, {{"sku", "  "}}), retailProduct(4, {{"sku", nullptr}})});
    f.make();
    // The widget is made before start() on purpose, to see the card stay hidden until the
    // controller has a context.
    EXPECT_TRUE(f.settings->card()->isHidden()) << "nothing before the context";
    f.start();
    EXPECT_FALSE(f.settings->card()->isHidden());
    EXPECT_EQ(f.settings->statusLabel()->text(), u"Enregistré : Rayon"_s);
    EXPECT_TRUE(f.settings->chooseButton()->isHidden());
    EXPECT_FALSE(f.settings->useButton()->isHidden());
    EXPECT_FALSE(f.settings->useButton()->isEnabled()) << "no location selected";
    EXPECT_FALSE(f.settings->selectHint()->isHidden());
    EXPECT_EQ(f.settings->productsButton()->label(), u"Produits suivis (1)"_s);
    EXPECT_EQ(f.settings->missingCodes()->text(),
              u"3 produit(s) sans code : renseignez leur référence dans Produits avant de suivre leur stock."_s);

    f.select(1);
    EXPECT_FALSE(f.settings->useButton()->isEnabled()) << "already the sales location";
    EXPECT_TRUE(f.settings->selectHint()->isHidden());
    f.select(3);
    EXPECT_FALSE(f.settings->useButton()->isEnabled()) << "a virtual location";
    f.select(2);
    EXPECT_TRUE(f.settings->useButton()->isEnabled());
    // Location 2 is still selected and was usable just above, so the disabled button can only come
    // from the busy state.
    f.settings->setBusy(true);
    EXPECT_FALSE(f.settings->useButton()->isEnabled()) << "a store action is open";
    EXPECT_FALSE(f.settings->productsButton()->isEnabled());
    f.settings->setBusy(false);

    // With a single shop chosen the click calls productsDialog, and openProducts stays at zero.
    // The all-shops test expects the reverse.
    f.settings->productsButton()->click();
    EXPECT_EQ(f.dialogParents.size(), 1) << "the products dialog opens directly";
    EXPECT_EQ(f.storeActions, 0);

    // The permission is read with the context, so changing the backend shows nothing until
    // reload(). Location 2 remains selected, which means the button disappears because of the
    // permission and not for lack of a selection.
    f.b.at(1).canManage = false;
    awaitTask(f.controller.reload());
    EXPECT_TRUE(f.settings->useButton()->isHidden()) << "only when the policy grants the change";
    EXPECT_TRUE(f.settings->selectHint()->isHidden());
}

TEST(StockRetailSettingsTest, AllShopsOfferTheShopChoiceAndTheTrackedProducts) {
    SettingsFixture f;
    f.make();
    f.start();
    // Starts from the single shop that initialize() leaves and switches over, so the block has to
    // change its text and its buttons while it exists.
    awaitTask(f.controller.selectAllStores());
    QApplication::processEvents();
    ASSERT_TRUE(f.controller.allStores());
    EXPECT_EQ(f.settings->statusLabel()->text(),
              u"Choisissez une boutique pour consulter ou gérer son emplacement des ventes."_s);
    EXPECT_FALSE(f.settings->chooseButton()->isHidden());
    EXPECT_TRUE(f.settings->useButton()->isHidden());
    EXPECT_TRUE(f.settings->selectHint()->isHidden());
    EXPECT_FALSE(f.settings->productsButton()->isHidden());
    f.settings->chooseButton()->click();
    f.settings->productsButton()->click();
    EXPECT_EQ(f.chooseActions, 1);
    EXPECT_EQ(f.storeActions, 1) << "the store action asks for the shop first";
    EXPECT_TRUE(f.dialogParents.isEmpty());
}

// The first save fails with a 503 and the second click succeeds. The controller keeps the failed
// command, so the second request must carry the same parameters; new ones would make a repeat look
// like another command to the server.
TEST(StockRetailSettingsTest, SavingTheSelectedLocationAndAFailureInASnackBar) {
    SettingsFixture f;
    f.make();
    f.start();
    f.select(2);
    // failOnce affects one call, so the second click below is answered normally without resetting
    // anything.
    f.b.inner.failOnce(kSave, FakeLedgraTransport::restError(u"XX000"_s, u"panne"_s, 503));
    f.settings->useButton()->click();
    QApplication::processEvents();
    ASSERT_EQ(f.b.inner.callCount(kSave), 1);
    ASSERT_TRUE(f.controller.error());
    EXPECT_EQ(LedgraMessageArea::of(f.settings)->message(), *f.controller.error());
    // The failed save must leave the fake shop unchanged, otherwise the success checked later
    // would prove nothing.
    EXPECT_TRUE(f.b.at(1).salesLocation == std::nullopt);

    f.settings->useButton()->click();
    QApplication::processEvents();
    const QList<FakeLedgraTransport::Call> saves = f.b.inner.callsTo(kSave);
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(saves[1].parameters, saves[0].parameters) << "the pending command is sent again";
    EXPECT_EQ(saves[1].parameters.at("p_location_id"), stockIdText('c', 2));
    // The label alone cannot tell which location was saved, since it reads the same for location 1
    // in the earlier test. The backend value and the sent p_location_id are what show that it is
    // 2.
    EXPECT_EQ(f.b.at(1).salesLocation, 2);
    EXPECT_EQ(f.settings->statusLabel()->text(), u"Enregistré : Rayon"_s);
    EXPECT_FALSE(f.settings->useButton()->isEnabled()) << "now the sales location";
}

struct PickerFixture : SettingsFixture {
    // Starts the controller before creating the dialog, so the locations are loaded by the time
    // the picker lists them. Call it once, before choose().
    StockSalesLocationPicker *open() {
        start();
        host.show();
        picker = new StockSalesLocationPicker(controller, &host);
        picker->open();
        QApplication::processEvents();
        return picker;
    }
    // Emits activated by hand because QComboBox sends that signal for a user's choice and not when
    // code changes the index. The index counts list entries, so 1 means location 2.
    void choose(int index) {
        emit picker->locationField()->comboBox()->activated(index);
        QApplication::processEvents();
    }
    // A QPointer turns null if the dialog is deleted, which lets the tests assert that it still
    // exists before they use it.
    QPointer<StockSalesLocationPicker> picker;
};

TEST(StockSalesLocationPickerTest, ItListsTheActivePhysicalLocations) {
    PickerFixture f;
    f.open();
    EXPECT_EQ(f.picker->savedLabel()->text(), u"Enregistré : Aucun"_s);
    const QList<LedgraSelectField::Entry> expected{{stockId('c', 1), u"Rayon 1"_s}, {stockId('c', 2), u"Rayon 2"_s}};
    EXPECT_EQ(f.picker->locationField()->entries(), expected);
    EXPECT_FALSE(f.picker->locationField()->currentValue());
    EXPECT_FALSE(f.picker->saveButton()->isEnabled()) << "nothing chosen yet";

    StockRetailContext context;
    // One candidate per rule: location 1 is inactive, 3 is virtual, and 2 is an active warehouse.
    // A single result with id 2 shows that both filters apply and that warehouses count as
    // physical.
    context.locations = {location(1, StockLocationKind::store, false), location(2, StockLocationKind::warehouse),
                         location(3, StockLocationKind::virtualLocation)};
    const QList<StockLocation> physical = StockSalesLocationPicker::physicalLocations(context);
    ASSERT_EQ(physical.size(), 1);
    EXPECT_EQ(physical[0].id().value(), stockId('c', 2));
}

// Covers one command over its whole life: sent and held, refused closing, failed, then sent again
// and accepted. The held request keeps the dialog in its saving state for as long as the checks
// need.
TEST(StockSalesLocationPickerTest, WhileSavingItCannotCloseAndAfterAFailureItStaysForTheSameCommand) {
    PickerFixture f;
    f.open();
    f.choose(1);
    EXPECT_EQ(f.picker->selectedLocationId(), stockId('c', 2));
    ASSERT_TRUE(f.picker->saveButton()->isEnabled());
    f.b.inner.hold(kSave);
    f.picker->saveButton()->click();
    QApplication::processEvents();
    ASSERT_TRUE(f.picker->saving());
    EXPECT_FALSE(f.picker->progressBar()->isHidden());
    EXPECT_FALSE(f.picker->locationField()->isEnabled());
    EXPECT_FALSE(f.picker->saveButton()->isEnabled());
    EXPECT_FALSE(f.picker->titleRow()->closeButton()->isEnabled());
    // Three ways out are tried, because the Escape key, close() and a direct reject() can reach a
    // dialog by different routes and one unguarded route would lose the pending save.
    QTest::keyClick(f.picker, Qt::Key_Escape);
    f.picker->close();
    f.picker->reject();
    QApplication::processEvents();
    ASSERT_TRUE(f.picker);
    EXPECT_TRUE(f.picker->isVisible()) << "Esc, close and reject are refused while saving";

    f.b.inner.releaseFailure(0, FakeLedgraTransport::restError(u"XX000"_s, u"panne"_s, 503));
    QApplication::processEvents();
    ASSERT_TRUE(f.picker);
    EXPECT_TRUE(f.picker->isVisible());
    EXPECT_FALSE(f.picker->saving());
    ASSERT_TRUE(f.picker->error());
    EXPECT_EQ(f.picker->errorLabel()->text(), *f.picker->error());
    EXPECT_FALSE(f.picker->errorLabel()->isHidden());
    EXPECT_TRUE(f.picker->titleRow()->closeButton()->isEnabled());
    EXPECT_EQ(f.picker->selectedLocationId(), stockId('c', 2)) << "the choice stays";

    // Lifts the hold so the second save is answered at once. The failure released above used up
    // the first request, not the hold itself.
    f.b.inner.hold(kSave, false);
    f.picker->saveButton()->click();
    QApplication::processEvents();
    const QList<FakeLedgraTransport::Call> saves = f.b.inner.callsTo(kSave);
    ASSERT_EQ(saves.size(), 2);
    // The repeat must keep the idempotency key, so that the server can recognise one command sent
    // twice, and the expected revision, so that it still refers to the state the user saw.
    EXPECT_EQ(saves[1].parameters.at("p_idempotency_key"), saves[0].parameters.at("p_idempotency_key"));
    EXPECT_EQ(saves[1].parameters.at("p_expected_revision"), saves[0].parameters.at("p_expected_revision"));
    ASSERT_TRUE(f.picker);
    EXPECT_EQ(f.picker->result(), QDialog::Accepted);
    EXPECT_FALSE(f.picker->isVisible());
}

TEST(StockRetailSettingsTest, Screenshots) {
    // Keeps the fixtures alive until the end of the test, since the returned frames hold widgets
    // that use their controllers. Moving the unique_ptr does not move the fixture, so those
    // references stay valid.
    std::vector<std::unique_ptr<SettingsFixture>> kept;
    const auto settings = [&kept](bool allStores) {
        return [&kept, allStores](int width) -> QWidget * {
            auto f = std::make_unique<SettingsFixture>();
            f->b.at(1).salesLocation = 1;
            f->b.at(1).products = Json::array({retailProduct(1, {{"track_stock", true}}),
                                               retailProduct(2, {{"sku", nullptr}}), retailProduct(3)});
            f->start();
            if (allStores) {
                awaitTask(f->controller.selectAllStores());
            } else {
                // Location 2 is selected while 1 is the sales location, so the picture shows the
                // use button enabled.
                awaitTask(f->controller.selectLocation(stockId('c', 2)));
            }
            auto *frame = new QWidget;
            auto *column = new QVBoxLayout(frame);
            column->setContentsMargins(24, 24, 24, 24);
            column->addWidget(new StockRetailSettings(f->controller, {}, frame));
            column->addStretch(1);
            frame->resize(width, 420);
            kept.push_back(std::move(f));
            return frame;
        };
    };
    saveScreenshots(u"stock-retail-settings"_s, settings(false), 420);
    saveScreenshots(u"stock-retail-settings-all-shops"_s, settings(true), 420);

    const auto picker = [&kept](bool failed) {
        return [&kept, failed](int width) -> QWidget * {
            auto f = std::make_unique<SettingsFixture>();
            f->start();
            auto *frame = new QWidget;
            frame->resize(width, 480);
            // The plain pointer is taken before f is moved into kept; the timer needs the fixture
            // after f has become empty.
            SettingsFixture *fixture = f.get();
            kept.push_back(std::move(f));
            // Opening waits for the next turn of the event loop, when the frame has been returned
            // to the caller. With the frame as context, the call is dropped if the frame is
            // deleted first.
            QTimer::singleShot(0, frame, [fixture, frame, failed] {
                auto *dialog = new StockSalesLocationPicker(fixture->controller, frame);
                dialog->open();
                emit dialog->locationField()->comboBox()->activated(1);
                // Either the save fails, and the picture shows the error, or it is held, and the
                // dialog is caught while saving.
                if (failed) {
                    fixture->b.inner.failOnce(kSave, FakeLedgraTransport::restError(u"XX000"_s, u"panne"_s, 503));
                } else {
                    fixture->b.inner.hold(kSave);
                }
                dialog->saveButton()->click();
            });
            return frame;
        };
    };
    saveScreenshots(u"stock-sales-location-picker-saving"_s, picker(false), 480);
    saveScreenshots(u"stock-sales-location-picker-failed"_s, picker(true), 480);
    // Answers the saves still held by the first picker pictures, so that their waiting work ends
    // while the fixtures exist. Each release shortens the list, hence index 0 every time.
    for (const auto &f : kept) {
        while (f->b.inner.heldCount() > 0) {
            f->b.inner.release(0);
        }
    }
    QApplication::processEvents();
}

} // namespace
} // namespace ledgra
