/*
 * Drives the stock receipt dialog from typed input to the write it sends, against a fake backend
 * and a clock moved by hand. The fixture scripts the backend replies, initializes a real
 * controller, then opens the dialog on a copy of the controller's context. Tests choose a product,
 * type values, save, and read the parameters of the recorded call. They separate three outcomes: a
 * refusal before any call, which leaves the inputs editable; an unknown result, which locks them
 * and allows an identical retry; and a conflict, which leaves only closing. Timeouts are reached
 * by advancing the clock, so no test waits in real time.
 */
#include "features/stock/presentation/stock_receipt_dialog.h"

#include "await_task.h"
#include "counting_random.h"
#include "deferred.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_select_field.h"
#include "fake_pickers.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/presentation/stock_inventory_effective_date.h"
#include "features/stock/presentation/stock_receipt_cost_field.h"
#include "features/stock/stock_retail_backend.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace ledgra {
namespace {

using namespace test;
using namespace Qt::Literals::StringLiterals;

// The write that the tests count, hold back and make fail; its parameters are the evidence of what
// the dialog sent.
const QString kRecord = u"kelvro.record_stock_movement_v1"_s;

// The number alone determines id, code and name, so location(2) has the id stockId('c', 2) that
// the cases refer to. The defaults give an active, physical location.
StockLocation location(int n, bool active = true, StockLocationKind kind = StockLocationKind::store) {
    return StockLocation(StockLocationId(stockId('c', n)), WorkspaceId(kStockWorkspace), StoreId(kStockStore),
                         u"R%1"_s.arg(n), u"Rayon %1"_s.arg(n), kind, u"stock-location:"_s + stockId('c', n), false, active);
}

// The page's location wins if it is active and physical, then the sales location under the same
// condition, then the single usable one. With several usable locations and no preference the
// result is nothing, so the user has to choose.
TEST(StockReceiptDialogTest, TheInitialLocationFallsBackFromThePageToTheSalesLocationToTheOnlyOne) {
    struct Case {
        const char *name;
        QList<StockLocation> locations;
        std::optional<QString> sales;
        std::optional<QString> preferred;
        std::optional<QString> expected;
    };
    const QList<StockLocation> two{location(1), location(2)};
    // Only location 1 is usable here: 2 is inactive and 3 is virtual. A preference for 3, or a
    // sales location of 2, must therefore end at 1.
    const QList<StockLocation> oneAndOthers{location(1), location(2, false),
                                            location(3, true, StockLocationKind::virtualLocation)};
    const Case cases[] = {
        {"the page's", two, stockId('c', 1), stockId('c', 2), stockId('c', 2)},
        {"page's inactive: sales", {location(1), location(2), location(3, false)}, stockId('c', 1), stockId('c', 3),
         stockId('c', 1)},
        {"page's virtual: the only physical one", oneAndOthers, std::nullopt, stockId('c', 3), stockId('c', 1)},
        {"sales inactive: the only physical one", oneAndOthers, stockId('c', 2), std::nullopt, stockId('c', 1)},
        {"none", two, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The choice depends on the context's locations and sales policy and on the preference, so
        // a default context with those two fields set is enough and no dialog is built.
        StockRetailContext context;
        context.locations = c.locations;
        context.salesPolicy.locationId = c.sales;
        EXPECT_EQ(StockReceiptDialog::initialLocation(context, c.preferred), c.expected);
    }
}

// The scripted replies and the cost reader capture this, and the controller refers to the backend,
// so a fixture must stay at one address; the screenshots keep theirs behind unique pointers for
// that reason.
struct ReceiptFixture {
    // The two flags select the cost part of the dialog. By default the cost is typed; with a
    // reader it is loaded from the catalog instead; without a reader and without the right to view
    // costs, just a note is shown.
    explicit ReceiptFixture(bool withReader = false, bool canViewCosts = true) {
        b.at(1).locations = {1, 2};
        // The second product is in EUR, which has two decimals, to contrast with the XAF product.
        // The third does not set track_stock.
        b.at(1).products = Json::array({retailProduct(1, {{"track_stock", true}}),
                                        retailProduct(2, {{"track_stock", true}, {"currency_code", "EUR"}}),
                                        retailProduct(3)});
        // Answers two kinds of query: one filtered by id gets the matching row or an empty list,
        // one without a filter gets the keyset page of both rows.
        b.inner.answerWith(u"kelvro.locations"_s, [](const FakeLedgraTransport::Call &call) {
            std::vector<Json> rows{locationRow(1), locationRow(2)};
            const QString id = filterOf(call, "id");
            if (!id.isEmpty()) {
                std::vector<Json> found;
                for (const Json &row : rows) {
                    if (QString::fromStdString(row["id"].get<std::string>()) == id) {
                        found.push_back(row);
                    }
                }
                return RetailBackend::reply(Json(found));
            }
            return RetailBackend::reply(keysetRows(rows, call));
        });
        // Echoes the identifiers of the request, so the valuation fits whichever product and
        // location were chosen. The currency has to agree with the product list above, hence EUR
        // for product 2.
        b.inner.answerWith(u"kelvro.prepare_receipt_valuation_v1"_s, [](const FakeLedgraTransport::Call &call) {
            const Json &p = call.parameters;
            return RetailBackend::reply(Json{{"workspace_id", p.at("p_workspace_id")},
                                             {"store_id", p.at("p_store_id")},
                                             {"valuation_scope_id", stockIdText('9', 1)},
                                             {"location_id", p.at("p_location_id")},
                                             {"catalog_item_id", p.at("p_catalog_item_id")},
                                             {"currency_code", p.at("p_catalog_item_id") == stockIdText('e', 2) ? "EUR" : "XAF"},
                                             {"can_view_costs", true},
                                             {"version", 4}});
        });
        // The reply to the write is the movement id that the dialog itself supplied.
        b.inner.answerWith(kRecord, [](const FakeLedgraTransport::Call &call) {
            return RetailBackend::reply(call.parameters.at("p_movement_id"));
        });
        b.inner.answerWith(u"kelvro.stock_movements"_s, [this](const FakeLedgraTransport::Call &) {
            // The read-back row is rebuilt from the latest write, so it agrees with what was sent.
            // It needs at least one recorded write, since constLast on an empty list is invalid.
            const Json p = b.inner.callsTo(kRecord).constLast().parameters;
            return RetailBackend::reply(Json::array({Json{{"id", p.at("p_movement_id")},
                                                          {"workspace_id", p.at("p_workspace_id")},
                                                          {"location_id", p.at("p_location_id")},
                                                          {"catalog_item_id", p.at("p_catalog_item_id")},
                                                          {"kind", "receipt"},
                                                          {"quantity_delta_milliunits", p.at("p_quantity_delta_milliunits")},
                                                          {"currency_code", p.at("p_currency_code")},
                                                          {"source_type", "manual_receipt"},
                                                          {"source_id", p.at("p_movement_id")},
                                                          {"idempotency_key", p.at("p_idempotency_key")},
                                                          {"actor_id", kRetailUser.toStdString()},
                                                          {"occurred_at", p.at("p_occurred_at")}}}));
        });
        // Has to finish before the next line, which dereferences the context that initialization
        // provides.
        awaitTask(controller.initialize());
        StockRetailContext context = *controller.context();
        // Changes the copy given to the dialog; the controller's own context keeps its value.
        context.capabilities.canViewCosts = canViewCosts;
        StockReceiptDialog::CostReader reader;
        if (withReader) {
            // Product 1 costs 1200 and any other has no known cost. Each read is counted, so a
            // test can tell one load from a repeated one.
            reader = [this](StockRetailProduct product) -> QCoro::Task<std::optional<qint64>> {
                ++costReads;
                co_return product.catalogItemId == stockId('e', 1) ? std::optional<qint64>(1200) : std::nullopt;
            };
        }
        dialog = std::make_unique<StockReceiptDialog>(
            StockReceiptDialog::Inputs{context, stockId('c', 1), reader, StockReceiptDialog::through(controller)},
            random, pickers, b.clock, nullptr);
        dialog->show();
    }
    // Selecting the old text first makes the typed keys replace it. Key events are used instead of
    // setText so that the input takes the same path as a user's typing.
    void type(LedgraFieldRow *field, const QString &text) {
        field->lineEdit()->setFocus();
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), text);
    }
    void save() {
        dialog->saveButton()->click();
        QApplication::processEvents();
    }
    // A negative index means the latest write. The result is empty when nothing was sent, so a
    // test must check it before reading a parameter.
    std::optional<Json> sent(int index = -1) const {
        const QList<FakeLedgraTransport::Call> calls = b.inner.callsTo(kRecord);
        if (calls.isEmpty()) {
            return std::nullopt;
        }
        return calls.at(index < 0 ? calls.size() - 1 : index).parameters;
    }

    // The order of the members matters: the controller is built from the backend, and the dialog,
    // declared last, is destroyed first, while the controller, random source, pickers and clock it
    // was given still exist.
    RetailBackend b;
    StockRetailController controller{RetailBackend::catalog(1), b.repository, nullptr, b.clock};
    test::CountingRandom random{1};
    FakePickers pickers;
    int costReads = 0;
    std::unique_ptr<StockReceiptDialog> dialog;
};

TEST(StockReceiptDialogTest, ATypedCostIsExactOrRefusedBeforeAnyCall) {
    struct Case {
        const char *name;
        QString product;
        QString cost;
        std::optional<qint64> sent;
        QString failure;
    };
    // One message covers an empty cost and a cost with too many decimals, because neither is an
    // exact amount.
    const QString inexact = u"Saisissez un montant exact dans la devise."_s;
    // The sent value is in minor units. XAF has none, so 1500 stays 1500, while 12,50 EUR becomes
    // 1250. An amount of 1,005 EUR would be 100.5 cents, so it is refused instead of rounded.
    // "0,00" is accepted in XAF because zero is exact whatever decimals are written.
    const Case cases[] = {
        {"0,00", stockId('e', 1), u"0,00"_s, 0, {}},
        {"00", stockId('e', 1), u"00"_s, 0, {}},
        {"1500", stockId('e', 1), u"1500"_s, 1500, {}},
        {"12,50 EUR", stockId('e', 2), u"12,50"_s, 1250, {}},
        {"empty", stockId('e', 1), u""_s, std::nullopt, inexact},
        {"three decimals in EUR", stockId('e', 2), u"1,005"_s, std::nullopt, inexact},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptFixture f;
        f.dialog->chooseProduct(c.product);
        f.dialog->costField()->eyeButton()->click();
        f.type(f.dialog->costField()->field(), c.cost);
        f.save();
        if (c.sent) {
            // Stops the case when nothing was sent, because the next line dereferences the result.
            ASSERT_TRUE(f.sent());
            EXPECT_EQ(f.sent()->at("p_unit_cost_minor"), *c.sent);
            EXPECT_EQ(f.dialog->result(), QDialog::Accepted);
        } else {
            EXPECT_FALSE(f.sent());
            EXPECT_EQ(f.dialog->errorLabel()->text(), c.failure);
            // A draft is pending only once a write has been tried. This refusal comes earlier, so
            // there is nothing to repeat and the user can correct the input.
            EXPECT_FALSE(f.dialog->pendingDraft()) << "the inputs stay editable";
            EXPECT_TRUE(f.dialog->quantityField()->lineEdit()->isEnabled());
        }
    }
}

TEST(StockReceiptDialogTest, ChangingTheProductEmptiesTheCostAndHidesTheCatalogCost) {
    ReceiptFixture typed;
    typed.dialog->chooseProduct(stockId('e', 1));
    typed.dialog->costField()->eyeButton()->click();
    typed.type(typed.dialog->costField()->field(), u"900"_s);
    typed.dialog->chooseProduct(stockId('e', 2));
    // The amount typed for XAF must not be carried over to a product in EUR, where 900 would mean
    // another value; the label takes the new currency at the same moment.
    EXPECT_EQ(typed.dialog->costField()->text(), QString());
    EXPECT_EQ(typed.dialog->costField()->field()->label(), u"Coût d’achat unitaire (EUR)"_s);

    ReceiptFixture read(true);
    // With a reader there is no typed cost field at all, so the accessor returns null and the
    // catalog field takes its place.
    EXPECT_EQ(read.dialog->costField(), nullptr);
    EXPECT_FALSE(read.dialog->catalogCostField()->eyeButton()->isEnabled()) << "no product, nothing to load";
    read.dialog->chooseProduct(stockId('e', 1));
    read.dialog->catalogCostField()->eyeButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(read.dialog->catalogCostField()->isShown());
    EXPECT_EQ(read.dialog->catalogCostField()->cost(), 1200);
    EXPECT_EQ(read.costReads, 1);
    // A change of product drops both the shown state and the value, so the cost of product 1
    // cannot be taken for that of product 2.
    read.dialog->chooseProduct(stockId('e', 2));
    EXPECT_FALSE(read.dialog->catalogCostField()->isShown());
    EXPECT_FALSE(read.dialog->catalogCostField()->cost());
    // The cost is loaded again and is on display while saving, which is the situation where it
    // could slip into the request. The parameter must still be null.
    read.dialog->chooseProduct(stockId('e', 1));
    read.dialog->catalogCostField()->eyeButton()->click();
    QApplication::processEvents();
    read.save();
    ASSERT_TRUE(read.sent());
    EXPECT_TRUE(read.sent()->at("p_unit_cost_minor").is_null()) << "the catalog's cost is never sent";

    ReceiptFixture hidden(false, false);
    EXPECT_EQ(hidden.dialog->costField(), nullptr);
    EXPECT_EQ(hidden.dialog->costNote()->text(), u"Le coût est repris du catalogue par la boutique."_s);
}

TEST(StockReceiptDialogTest, ACatalogCostThatDoesNotComeInTimeShowsItsError) {
    ReceiptFixture f(false);
    StockRetailContext context = *f.controller.context();
    context.capabilities.canViewCosts = true;
    // A reader whose result never arrives. It is declared before the dialog, so it is destroyed
    // after the dialog that waits on it.
    Deferred<std::optional<qint64>, StockRetailProduct> never;
    // A second dialog is needed because the fixture's own one was built without a reader, and the
    // reader is fixed at construction.
    StockReceiptDialog dialog({context, std::nullopt, never.operation(),
                               StockReceiptDialog::through(f.controller)},
                              f.random, f.pickers, f.b.clock, nullptr);
    dialog.chooseProduct(stockId('e', 1));
    dialog.catalogCostField()->eyeButton()->click();
    EXPECT_TRUE(dialog.catalogCostField()->isLoading());
    EXPECT_FALSE(dialog.catalogCostField()->eyeButton()->isVisible() && dialog.catalogCostField()->eyeButton()->isEnabled());
    // Moves the clock by exactly the load limit, after which the field must leave its loading
    // state with an error and no cost on show.
    f.b.clock.advance(StockReceiptCatalogCostField::kLoadTimeout);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.catalogCostField()->isLoading());
    EXPECT_FALSE(dialog.catalogCostField()->isShown());
    EXPECT_EQ(dialog.catalogCostField()->errorLabel()->text(), u"Coût indisponible. Actualisez les droits et le catalogue."_s);
}

// A timeout says nothing about whether the movement was recorded. The retry must therefore repeat
// the same id and content, so that the backend can recognize it instead of adding the stock twice.
TEST(StockReceiptDialogTest, AfterATimeOutARetrySendsTheSameMovementAndInstant) {
    ReceiptFixture f;
    f.dialog->chooseProduct(stockId('e', 1));
    f.dialog->costField()->eyeButton()->click();
    f.type(f.dialog->costField()->field(), u"800"_s);
    f.type(f.dialog->quantityField(), u"2,5"_s);
    f.type(f.dialog->noteField(), u"  Livraison  "_s);
    // Held before saving, so the write goes out but gets no reply, and the dialog can be examined
    // while it is still busy.
    f.b.inner.hold(kRecord);
    f.save();
    EXPECT_TRUE(f.dialog->saving());
    EXPECT_EQ(f.dialog->saveButton()->label(), u"Enregistrement…"_s);
    // Neither close button works during the write, so the dialog cannot be dismissed while its
    // outcome is open.
    EXPECT_FALSE(f.dialog->closeButton()->isEnabled());
    EXPECT_FALSE(f.dialog->titleRow()->closeButton()->isEnabled());
    f.b.clock.advance(StockRetailController::kWriteBudget);
    QApplication::processEvents();
    EXPECT_FALSE(f.dialog->saving());
    // Not refused: unlike a conflict, an unknown outcome keeps the save button usable, now
    // labelled as a retry.
    EXPECT_FALSE(f.dialog->refused());
    EXPECT_EQ(f.dialog->saveButton()->label(), u"Réessayer"_s);
    EXPECT_TRUE(f.dialog->saveButton()->isEnabled());
    EXPECT_FALSE(f.dialog->errorLabel()->text().isEmpty());
    // Editing any of these inputs would make the retry a different movement under the same id, so
    // they stay locked.
    for (QWidget *input : std::initializer_list<QWidget *>{
             f.dialog->locationField()->comboBox(), f.dialog->productField()->comboBox(),
             f.dialog->quantityField()->lineEdit(), f.dialog->noteField()->lineEdit(),
             f.dialog->costField()->field()->lineEdit(), f.dialog->dateField()->dateButton()}) {
        EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
    }

    // Three minutes pass so that a retry reading the clock again would send another instant; the
    // equality of all parameters below would then fail.
    f.b.clock.advance(std::chrono::minutes(3));
    f.b.inner.hold(kRecord, false);
    f.save();
    const QList<FakeLedgraTransport::Call> calls = f.b.inner.callsTo(kRecord);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].parameters, calls[0].parameters);
    EXPECT_EQ(calls[0].parameters.at("p_movement_id"), f.dialog->movementId().toStdString());
    // The decimal comma is accepted and 2,5 units become 2500 thousandths; the note loses its
    // surrounding spaces.
    EXPECT_EQ(calls[0].parameters.at("p_quantity_delta_milliunits"), 2500);
    EXPECT_EQ(calls[0].parameters.at("p_reason"), "Livraison");
    EXPECT_EQ(f.dialog->result(), QDialog::Accepted);
    // The reply to the first, timed-out write is delivered after the dialog has been accepted. It
    // must be harmless at that point.
    f.b.inner.release(0);
    QApplication::processEvents();
}

// In PostgreSQL the code 40001 reports a serialization failure. The dialog treats it as final for
// this entry, because the data it was based on has changed, and its message tells the user to
// close and refresh.
TEST(StockReceiptDialogTest, AWriteConflictLeavesOnlyClose) {
    ReceiptFixture f(true);
    f.dialog->chooseProduct(stockId('e', 1));
    f.b.inner.failOnce(kRecord, FakeLedgraTransport::restError(u"40001"_s, u"conflit"_s, 409));
    f.save();
    EXPECT_TRUE(f.dialog->refused());
    EXPECT_TRUE(f.dialog->errorLabel()->text().endsWith(u". Fermez cette saisie, actualisez puis recommencez."_s))
        << f.dialog->errorLabel()->text().toStdString();
    EXPECT_FALSE(f.dialog->saveButton()->isEnabled());
    EXPECT_TRUE(f.dialog->closeButton()->isEnabled());
    // Saving once more must not send anything: the call count stays at one.
    f.save();
    EXPECT_EQ(f.b.inner.callCount(kRecord), 1);
}

TEST(StockReceiptDialogTest, NothingChosenOrALaterHourTodayIsRefusedBeforeAnyCall) {
    ReceiptFixture f(true);
    // The location is already preselected by the fixture, so it is the missing product that
    // triggers this message.
    f.save();
    EXPECT_EQ(f.dialog->errorLabel()->text(), u"Choisissez un produit et un emplacement."_s);
    f.dialog->chooseProduct(stockId('e', 1));
    // 2026-03-31 00:30 in Douala; later the same day.
    f.pickers.times.append(QTime(23, 0));
    f.dialog->dateField()->timeButton()->click();
    QApplication::processEvents();
    f.save();
    EXPECT_EQ(f.dialog->errorLabel()->text(), u"La date de l’entrée ne peut pas être future."_s);
    f.type(f.dialog->quantityField(), u"0"_s);
    // Moves the time to 00:10, which is past, so the date check passes and the zero quantity is
    // the one remaining error.
    f.pickers.times.append(QTime(0, 10));
    f.dialog->dateField()->timeButton()->click();
    QApplication::processEvents();
    f.save();
    EXPECT_EQ(f.dialog->errorLabel()->text(), u"La quantité doit être positive."_s);
    EXPECT_EQ(f.b.inner.callCount(kRecord), 0);
    // The valuation request comes before the write in a receipt, so its count has to be zero as
    // well to prove that the checks ran locally.
    EXPECT_EQ(f.b.inner.callCount(u"kelvro.prepare_receipt_valuation_v1"_s), 0);
}

TEST(StockReceiptDialogTest, TheKeyboardRoad) {
    ReceiptFixture f(true);
    // Key events and focus changes need an active window, which a test run does not get by itself.
    QApplication::setActiveWindow(f.dialog.get());
    EXPECT_EQ(f.dialog->focusWidget(), f.dialog->locationField()->comboBox()) << "the keyboard starts on the location";
    QTest::keyClick(f.dialog->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(f.dialog->focusWidget(), f.dialog->productField()->comboBox());
    QTest::keyClick(f.dialog->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(f.dialog->focusWidget(), f.dialog->quantityField()->lineEdit());
    // No product has been chosen, so the validation message is enough to prove that Enter started
    // a save, without a write being sent.
    QTest::keyClick(f.dialog->quantityField()->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f.dialog->errorLabel()->text(), u"Choisissez un produit et un emplacement."_s) << "Enter saves";
    QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(f.dialog->result(), QDialog::Rejected);
}

TEST(StockReceiptDialogTest, Screenshots) {
    std::vector<std::unique_ptr<ReceiptFixture>> kept;
    // State 0 shows the filled form with the catalog cost, 1 a server failure that can be retried,
    // 2 a conflict that cannot.
    const auto receipt = [&kept](int state) {
        return [&kept, state](int width) -> QWidget * {
            auto f = std::make_unique<ReceiptFixture>(state == 0);
            // The fixture's own dialog is dropped because a new one is opened below as a child of
            // the frame, where it can be pictured.
            f->dialog.reset();
            auto *frame = new QWidget;
            frame->resize(width, 900);
            // Taken before the move: moving the unique pointer leaves the fixture at the same
            // address, and the list keeps it alive for the delayed call.
            ReceiptFixture *fixture = f.get();
            kept.push_back(std::move(f));
            // Delayed until the event loop runs, so the frame has been returned before the dialog
            // opens over it. With the frame as context, the call is dropped if the frame is
            // deleted first.
            QTimer::singleShot(0, frame, [fixture, frame, state] {
                StockRetailContext context = *fixture->controller.context();
                context.capabilities.canViewCosts = true;
                auto *dialog = new StockReceiptDialog(
                    {context, stockId('c', 1),
                     state == 0 ? StockReceiptDialog::catalogCost(fixture->controller) : StockReceiptDialog::CostReader(),
                     StockReceiptDialog::through(fixture->controller)},
                    fixture->random, fixture->pickers, fixture->b.clock, frame);
                dialog->open();
                // The product comes before the cost, because choosing a product empties the cost
                // field.
                dialog->chooseProduct(stockId('e', 1));
                dialog->quantityField()->setText(u"12,5"_s);
                dialog->noteField()->setText(u"Livraison du matin"_s);
                // State 0 uses the catalog reader and has no typed cost field, so these steps
                // would dereference null there.
                if (state > 0) {
                    dialog->costField()->eyeButton()->click();
                    dialog->costField()->field()->setText(u"800"_s);
                    // Set before the click so that the save meets the failure: 503 leads to the
                    // retry state, 409 with 40001 to the refused one.
                    fixture->b.inner.failOnce(kRecord, state == 1
                                                           ? FakeLedgraTransport::restError(u"XX000"_s, u"panne"_s, 503)
                                                           : FakeLedgraTransport::restError(u"40001"_s, u"conflit"_s, 409));
                    dialog->saveButton()->click();
                }
            });
            return frame;
        };
    };
    saveScreenshots(u"stock-receipt-dialog"_s, receipt(0), 900);
    saveScreenshots(u"stock-receipt-dialog-retry"_s, receipt(1), 900);
    saveScreenshots(u"stock-receipt-dialog-refused"_s, receipt(2), 900);
}

} // namespace
} // namespace ledgra
