/*
 * Drives the stock dialogs and their pickers the way a user would, with clicks and key presses,
 * against a fake clock, fake pickers and a fake transport. Pickers answer from values queued
 * beforehand and record each request, so a test can check both what was asked and what came of it.
 * The location dialog runs through a real controller on top of the fake transport, which lets the
 * tests hold a write, time it out and compare the parameters of a retry. Replies and layout
 * changes need the event loop, hence the processEvents calls between an action and its checks. The
 * last test renders the same widgets as screenshots.
 */
#include "features/stock/presentation/stock_glass_dialog.h"
#include "features/stock/presentation/stock_inventory_effective_date.h"
#include "features/stock/presentation/stock_location_dialog.h"
#include "features/stock/presentation/stock_pickers.h"
#include "features/stock/presentation/stock_quantity_workflow.h"

#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_desktop_pickers.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "counting_random.h"
#include "fake_pickers.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/domain/stock_retail_dates.h"
#include "features/stock/stock_retail_backend.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledgra {
namespace {

using namespace test;
using namespace Qt::Literals::StringLiterals;

// Name of the write call. The tests use it to install the answer, to hold or fail the call, and to
// count what was sent.
const QString kUpsert = u"kelvro.upsert_stock_location_v1"_s;

// Bytes that count up: the dialog's location id is known in advance.
TEST(StockGlassDialogTest, MaximisedItTakesTheWholeWindow) {
    QWidget window;
    window.resize(1000, 700);
    window.show();
    bool maximised = false;
    // The window is the parent and deletes the dialog. The callback merely flips a flag owned by
    // the test, since the dialog reports the click and leaves the decision to its owner.
    auto *dialog = new StockGlassDialog(u"Produits"_s, &window, 600, {.maximise = [&] { maximised = !maximised; }});
    dialog->body()->addWidget(new QLabel(u"Contenu"_s));
    dialog->open();
    QApplication::processEvents();
    ASSERT_NE(dialog->maximiseButton(), nullptr);
    EXPECT_EQ(dialog->maximiseButton()->toolTip(), u"Agrandir la fenêtre"_s);
    EXPECT_EQ(dialog->windowInsets(), StockGlassDialog::kInsets);
    // The requested width of 600 fits well within 1000 less 80, the limit the dialog has to keep
    // while it is not maximised.
    EXPECT_LE(dialog->width(), 1000 - 80);
    dialog->maximiseButton()->click();
    EXPECT_TRUE(maximised) << "the owner keeps the flag";
    // The click alone does not maximise anything: the owner has to hand the new state back. After
    // that the dialog fills the 1000 by 700 window and its button offers to restore it.
    dialog->setMaximised(maximised);
    QApplication::processEvents();
    EXPECT_EQ(dialog->size(), QSize(1000, 700)) << "no on-screen keyboard takes room on the desktop";
    EXPECT_EQ(dialog->maximiseButton()->toolTip(), u"Rétablir la fenêtre"_s);
    dialog->setMaximised(false);
    QApplication::processEvents();
    EXPECT_LE(dialog->width(), 1000 - 80);
    dialog->reject();

    // Without a maximise callback there is no button at all, so maximiseButton() is null and
    // callers must check it. closable governs the close button in the title and can be switched
    // later, as a dialog does around a save.
    StockGlassDialog plain(u"Boutique"_s, nullptr, 400, {.closable = false});
    EXPECT_EQ(plain.maximiseButton(), nullptr);
    EXPECT_FALSE(plain.titleRow()->closeButton()->isEnabled());
    plain.setClosable(true);
    EXPECT_TRUE(plain.titleRow()->closeButton()->isEnabled());
}

// Plays the owner of the date field: it holds the timestamp, takes the picked values and shows
// them again. The clock has to be declared before the timestamp, whose initialiser reads it.
struct EffectiveDateFixture {
    // 2026-03-30T23:30:00Z: already the 31st in Douala (UTC+1).
    FakeClock clock{Instant::fromSecondsSinceEpoch(1'774'913'400)};
    FakePickers pickers;
    StockEntryTimestamp timestamp{u"Africa/Douala"_s, clock.now()};
    std::unique_ptr<StockInventoryEffectiveDate> field;

    // The callbacks capture this, so the fixture must stay at its address for as long as the field
    // lives. A picked value goes into the timestamp first, and rebuild() then shows what the
    // timestamp holds.
    StockInventoryEffectiveDate *make(bool disabled = false) {
        field = std::make_unique<StockInventoryEffectiveDate>(
            StockInventoryEffectiveDate::Options{
                .day = timestamp.day(),
                .hour = timestamp.hour(),
                .minute = timestamp.minute(),
                .zone = timestamp.zoneName(),
                .label = u"Date et heure de réception"_s,
                .disabled = disabled,
                .onDate = [this](QDate day) { timestamp.changeDay(day); rebuild(); },
                .onTime = [this](int hour, int minute) { timestamp.changeTime(hour, minute); rebuild(); }},
            pickers, clock);
        return field.get();
    }
    void rebuild() { field->setValue(timestamp.day(), timestamp.hour(), timestamp.minute(), false); }
};

TEST(StockInventoryEffectiveDateTest, TheDatePickerEndsOnTheShopsToday) {
    EffectiveDateFixture f;
    StockInventoryEffectiveDate *field = f.make();
    EXPECT_EQ(field->dateButton()->label(), u"31/03/2026"_s);
    EXPECT_EQ(field->timeButton()->label(), u"00:30"_s);
    EXPECT_TRUE(field->footnote()->text().startsWith(u"Africa/Douala"_s));
    EXPECT_EQ(field->footnote()->text(), u"Africa/Douala · L’enregistrement conserve aussi sa propre date."_s);

    // Queues the answer for the next date request. It has to be in place before the click, which
    // sends the request.
    f.pickers.dates.append(QDate(2026, 3, 12));
    field->dateButton()->click();
    QApplication::processEvents();
    ASSERT_EQ(f.pickers.dateRequests.size(), 1);
    // The clock reads 23:30 UTC on the 30th, which is 00:30 on the 31st in Douala. The upper limit
    // follows the shop's zone, so the shop can pick its own current day.
    EXPECT_EQ(f.pickers.dateRequests[0].lastDate, QDate(2026, 3, 31)) << "not the computer's 30th";
    EXPECT_EQ(f.pickers.dateRequests[0].firstDate, QDate(2000, 1, 1));
    EXPECT_EQ(f.pickers.dateRequests[0].initialDate, QDate(2026, 3, 31));
    EXPECT_EQ(f.timestamp.day(), QDate(2026, 3, 12));
    EXPECT_EQ(field->dateButton()->label(), u"12/03/2026"_s);

    f.pickers.times.append(QTime(14, 5));
    field->timeButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(f.pickers.timeRequests[0].initialTime, QTime(0, 30));
    EXPECT_EQ(f.timestamp.hour(), 14);
    EXPECT_EQ(f.timestamp.minute(), 5);
    EXPECT_EQ(field->timeButton()->label(), u"14:05"_s);

    // A cancelled picker changes nothing.
    const StockEntryTimestamp before = f.timestamp;
    // No further answers are queued, so both pickers come back without a value and the timestamp
    // must equal the copy taken before.
    field->dateButton()->click();
    field->timeButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(f.timestamp, before);

    EffectiveDateFixture disabled;
    disabled.make(true)->dateButton()->click();
    EXPECT_FALSE(disabled.field->dateButton()->isEnabled());
    EXPECT_FALSE(disabled.field->timeButton()->isEnabled());
    // The click made on the disabled field must not have reached the pickers at all.
    EXPECT_TRUE(disabled.pickers.dateRequests.isEmpty());
}

TEST(StockPickersTest, ThePeriodCarriesItsTexts) {
    FakePickers pickers;
    pickers.ranges.append(LedgraDateRange{QDate(2026, 3, 1), QDate(2026, 3, 31)});
    const StockPickers::Period period{QDate(2000, 1, 1), QDate(2026, 3, 31),
                                      LedgraDateRange{QDate(2026, 3, 2), QDate(2026, 3, 31)},
                                      u"Au plus 365 jours."_s, u"Appliquer"_s, u"Retour"_s};
    // awaitTask waits for the picker task to finish and returns its result, which is the queued
    // range and not the initial one starting on 2 March.
    EXPECT_EQ(awaitTask(StockPickers::period(pickers, nullptr, period)),
              (LedgraDateRange{QDate(2026, 3, 1), QDate(2026, 3, 31)}));
    ASSERT_EQ(pickers.rangeRequests.size(), 1);
    const LedgraDateRangePickerRequest &request = pickers.rangeRequests[0];
    EXPECT_EQ(request.initialRange, period.initial);
    EXPECT_EQ(request.lastDate, QDate(2026, 3, 31));
    EXPECT_EQ(request.helpText, u"Au plus 365 jours."_s);

    // The desktop picker shows them.
    LedgraDateRangePickerDialog shown(request, nullptr);
    // The dialog above is built from the very request the fake recorded. Button labels and help
    // text are thus followed from the Period to the widget that displays them.
    EXPECT_EQ(shown.confirmButton()->label(), u"Appliquer"_s);
    EXPECT_EQ(shown.cancelButton()->label(), u"Retour"_s);
    EXPECT_EQ(shown.findChild<QLabel *>(u"ledgraRangeHelp"_s)->text(), u"Au plus 365 jours."_s);
    EXPECT_EQ(StockPickers::timeLabel(9, 5), u"09:05"_s);
}

// An empty callback disables its button, and each button depends on its own callback alone: with
// just a count action the receipt button stays off. The tooltip is still set on a disabled button,
// so the user can read what it is for.
TEST(StockQuantityWorkflowTest, AbsentActionsAreDisabledWithTheirTooltips) {
    StockQuantityWorkflow none({}, {});
    EXPECT_FALSE(none.countButton()->isEnabled());
    EXPECT_FALSE(none.receiptButton()->isEnabled());
    EXPECT_TRUE(none.countButton()->toolTip().startsWith(u"Ouvrir les produits"_s));
    EXPECT_TRUE(none.receiptButton()->toolTip().startsWith(u"Ajouter une livraison"_s));
    int counted = 0;
    StockQuantityWorkflow count([&counted] { ++counted; }, {});
    count.countButton()->click();
    EXPECT_EQ(counted, 1);
    EXPECT_FALSE(count.receiptButton()->isEnabled());
}

// A location dialog on a real controller with a scripted backend. Member order matters: the
// controller is built from the backend's repository and clock, and the dialog uses the controller
// and the random source, so it is declared last and destroyed first.
struct LocationFixture {
    LocationFixture() {
        b.at(1).products = Json::array({retailProduct(1)});
        // A location written is read back by its id.
        b.inner.answerWith(u"kelvro.locations"_s, [this](const FakeLedgraTransport::Call &call) {
            // A query with an id filter gets the row just written, once there is one; other
            // queries get the ordinary list with one location. This is how a save can be confirmed
            // by reading it back.
            const QString id = filterOf(call, "id");
            if (!id.isEmpty() && written) {
                return RetailBackend::reply(Json::array({*written}));
            }
            std::vector<Json> rows{locationRow(1)};
            return RetailBackend::reply(keysetRows(rows, call));
        });
        b.inner.answerWith(kUpsert, [this](const FakeLedgraTransport::Call &call) {
            const Json &p = call.parameters;
            // Keeps the id, code and name exactly as sent, so the later read returns what the
            // dialog submitted. The reply itself is just the id.
            written = locationRow(9, {{"id", p.at("p_location_id")}, {"code", p.at("p_code")}, {"name", p.at("p_name")}});
            return RetailBackend::reply(p.at("p_location_id"));
        });
        // Initialised before the dialog exists, so the dialog opens on a controller that has
        // finished loading.
        awaitTask(controller.initialize());
        dialog = std::make_unique<StockLocationDialog>(StockLocationDialog::through(controller), random, nullptr);
        dialog->show();
    }
    // Sends key presses one by one, so the field's length limit and handlers apply as they do for
    // a user.
    void type(LedgraFieldRow *field, const QString &text) {
        field->lineEdit()->setFocus();
        QTest::keyClicks(field->lineEdit(), text);
    }
    void save() {
        dialog->saveButton()->click();
        QApplication::processEvents();
    }

    RetailBackend b;
    StockRetailController controller{RetailBackend::catalog(1), b.repository, nullptr, b.clock};
    test::CountingRandom random{1};
    std::optional<Json> written;
    std::unique_ptr<StockLocationDialog> dialog;
};

// Spaces do not count as a name, and the check comes before any draft is made. That is why nothing
// is sent and the fields stay open for correction.
TEST(StockLocationDialogTest, ANameOfSpacesIsRefusedAndNothingIsSent) {
    LocationFixture f;
    f.type(f.dialog->nameField(), u"   "_s);
    f.type(f.dialog->codeField(), u"DEP"_s);
    f.save();
    EXPECT_EQ(f.dialog->errorLabel()->text(), u"Nom et code de l’emplacement obligatoires."_s);
    EXPECT_EQ(f.b.inner.callCount(kUpsert), 0);
    EXPECT_FALSE(f.dialog->pendingDraft());
    EXPECT_TRUE(f.dialog->nameField()->lineEdit()->isEnabled()) << "still editable";
}

TEST(StockLocationDialogTest, TrimmedValuesAreSentAndConfirmed) {
    LocationFixture f;
    f.type(f.dialog->nameField(), u"  Depot arriere "_s);
    f.type(f.dialog->codeField(), u" DEP-2  "_s);
    f.save();
    ASSERT_EQ(f.b.inner.callCount(kUpsert), 1);
    const Json sent = f.b.inner.callsTo(kUpsert)[0].parameters;
    EXPECT_EQ(sent.at("p_name"), "Depot arriere");
    EXPECT_EQ(sent.at("p_code"), "DEP-2");
    EXPECT_EQ(sent.at("p_location_id"), f.dialog->locationId().toStdString());
    // The key is derived from the location id, so a repeated send of the same draft carries the
    // same key.
    EXPECT_EQ(sent.at("p_idempotency_key"), "stock-location:" + f.dialog->locationId().toStdString());
    EXPECT_EQ(f.dialog->result(), QDialog::Accepted);
}

// A time-out leaves it open whether the write arrived. The dialog therefore keeps its draft and
// locks the fields, so that a retry repeats the same request and cannot turn into a second,
// different location.
TEST(StockLocationDialogTest, AfterATimeOutARetrySendsTheSameDraft) {
    LocationFixture f;
    f.type(f.dialog->nameField(), u"Depot"_s);
    f.type(f.dialog->codeField(), u"DEP"_s);
    // The call is recorded but gets no reply, which keeps the dialog in its saving state until the
    // clock moves.
    f.b.inner.hold(kUpsert);
    f.save();
    EXPECT_TRUE(f.dialog->saving());
    EXPECT_FALSE(f.dialog->titleRow()->closeButton()->isEnabled()) << "not closable while saving";
    EXPECT_FALSE(f.dialog->closeButton()->isEnabled()) << "nor is the owner's Fermer";
    EXPECT_FALSE(f.dialog->saveButton()->isEnabled());
    EXPECT_EQ(f.dialog->saveButton()->label(), u"Enregistrement…"_s);
    // Uses up the whole write budget on the fake clock, so the time-out fires without real
    // waiting.
    f.b.clock.advance(StockRetailController::kWriteBudget);
    QApplication::processEvents();
    EXPECT_FALSE(f.dialog->saving());
    EXPECT_FALSE(f.dialog->errorLabel()->text().isEmpty());
    EXPECT_FALSE(f.dialog->nameField()->lineEdit()->isEnabled()) << "the fields lock once a draft exists";
    EXPECT_FALSE(f.dialog->codeField()->lineEdit()->isEnabled());
    EXPECT_TRUE(f.dialog->closeButton()->isEnabled());
    EXPECT_TRUE(f.dialog->titleRow()->closeButton()->isEnabled());

    // Affects new calls only: the first one remains unanswered while the retry goes through.
    f.b.inner.hold(kUpsert, false);
    f.save();
    const QList<FakeLedgraTransport::Call> calls = f.b.inner.callsTo(kUpsert);
    ASSERT_EQ(calls.size(), 2);
    // Equality covers all parameters, including the location id and the idempotency key.
    EXPECT_EQ(calls[1].parameters, calls[0].parameters);
    EXPECT_EQ(f.dialog->result(), QDialog::Accepted);
    // Delivers the late reply to the first call while the fixture is still alive, after the dialog
    // has already been accepted.
    f.b.inner.release(0);
    QApplication::processEvents();
}

// 125 and 45 key presses stop at 120 and 40, the same limits that StockLocation enforces, so
// typing cannot produce a name or code that is too long for it.
TEST(StockLocationDialogTest, TheFieldsStopAtTheirLengths) {
    LocationFixture f;
    f.type(f.dialog->nameField(), QString(125, u'n'));
    f.type(f.dialog->codeField(), QString(45, u'C'));
    EXPECT_EQ(f.dialog->nameField()->text().size(), 120);
    EXPECT_EQ(f.dialog->codeField()->text().size(), 40);
}

TEST(StockLocationDialogTest, TheKeyboardRoad) {
    LocationFixture f;
    // Focus within a window depends on that window being active, and the checks below follow the
    // focus from widget to widget.
    QApplication::setActiveWindow(f.dialog.get());
    QLineEdit *name = f.dialog->nameField()->lineEdit();
    QLineEdit *code = f.dialog->codeField()->lineEdit();
    EXPECT_EQ(f.dialog->focusWidget(), name) << "the keyboard starts on the name";
    QTest::keyClicks(name, u"Vitrine"_s);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(f.dialog->focusWidget(), code) << "Enter goes on to the code";
    // Tab goes from the code to the close button and then to the save button, without submitting
    // anything on the way.
    QTest::keyClick(code, Qt::Key_Tab);
    EXPECT_EQ(f.dialog->focusWidget(), f.dialog->closeButton());
    QTest::keyClick(f.dialog->closeButton(), Qt::Key_Tab);
    EXPECT_EQ(f.dialog->focusWidget(), f.dialog->saveButton());
    // Back to the code field, still empty, because Enter saves only from there; in the name field
    // it just moved the focus on.
    code->setFocus();
    QTest::keyClicks(code, u"VIT"_s);
    QTest::keyClick(code, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f.b.inner.callCount(kUpsert), 1) << "Enter in the code saves";
    EXPECT_EQ(f.dialog->result(), QDialog::Accepted);

    // A second fixture is needed since the first dialog has already finished as accepted.
    LocationFixture closing;
    QTest::keyClick(closing.dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(closing.dialog->result(), QDialog::Rejected);
}

TEST(StockDialogsTest, Screenshots) {
    // Holds the fixtures until the test ends. The dialogs in the frames use their controller and
    // random source, so a fixture freed when the lambda returns would leave them dangling.
    std::vector<std::unique_ptr<LocationFixture>> kept;
    const auto location = [&kept](bool failed) {
        return [&kept, failed](int width) -> QWidget * {
            auto f = std::make_unique<LocationFixture>();
            // The fixture's own top-level dialog is not wanted here; a new one is created below
            // with the frame as parent.
            f->dialog.reset();
            auto *frame = new QWidget;
            frame->resize(width, 520);
            // Taken before the move into kept. The pointer stays valid when the vector grows,
            // because only the unique_ptr moves and not the fixture on the heap.
            LocationFixture *fixture = f.get();
            kept.push_back(std::move(f));
            // Runs once the event loop turns, after the frame has been returned to the caller.
            // With the frame as context object, the call is dropped if the frame is gone by then.
            QTimer::singleShot(0, frame, [fixture, frame, failed] {
                auto *dialog = new StockLocationDialog(StockLocationDialog::through(fixture->controller),
                                                       fixture->random, frame);
                dialog->open();
                dialog->nameField()->setText(u"Dépôt arrière"_s);
                dialog->codeField()->setText(u"DEP-2"_s);
                if (failed) {
                    // The error is armed before the click and applies to one call, so this save
                    // fails with a 503 and the picture shows the dialog in its failed state.
                    fixture->b.inner.failOnce(kUpsert,
                                              FakeLedgraTransport::restError(u"XX000"_s, u"panne"_s, 503));
                    dialog->saveButton()->click();
                }
            });
            return frame;
        };
    };
    saveScreenshots(u"stock-location-dialog"_s, location(false), 520);
    saveScreenshots(u"stock-location-dialog-failed"_s, location(true), 520);
    std::vector<std::unique_ptr<EffectiveDateFixture>> dates;
    saveScreenshots(u"stock-effective-date"_s, [&dates](int) -> QWidget * {
        auto f = std::make_unique<EffectiveDateFixture>();
        auto *frame = new QWidget;
        auto *column = new QVBoxLayout(frame);
        column->setContentsMargins(24, 24, 24, 24);
        StockInventoryEffectiveDate *field = f->make();
        // The layout's frame becomes the sole owner. Without release() the fixture's unique_ptr
        // and the frame would both delete the field.
        f->field.release()->setParent(frame);
        column->addWidget(field);
        // A count action and no receipt action, so one picture shows an enabled and a disabled
        // button side by side.
        column->addWidget(new StockQuantityWorkflow([] {}, {}, frame));
        // The field's callbacks point into the fixture, which therefore has to outlive this
        // lambda.
        dates.push_back(std::move(f));
        return frame;
    });
}

} // namespace
} // namespace ledgra
