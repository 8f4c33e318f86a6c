/*
 * Covers the inventory dialog from typed text to recorded entry, with a real controller and
 * repository over a fake transport. Choosing a location reads its history and proposes a mode, a
 * first press of the main button asks for a preview, and a second press records what was
 * previewed, with the fields locked in between. Failures of the recording part ways: a time-out
 * leaves the same entry to be sent again, while a refusal leaves nothing but closing. The choice
 * of actions and the quantity parser are also tested on their own, without a dialog.
 */
#include "features/stock/presentation/stock_inventory_entry_dialog.h"

#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_select_field.h"
#include "core/widgets/ledgra_thin_bar.h"
#include "counting_random.h"
#include "fake_pickers.h"
#include "features/stock/application/stock_retail_controller.h"
#include "features/stock/presentation/stock_inventory_count_fields.h"
#include "features/stock/presentation/stock_inventory_effective_date.h"
#include "features/stock/presentation/stock_inventory_entry_actions.h"
#include "features/stock/presentation/stock_inventory_location_status.h"
#include "features/stock/presentation/stock_inventory_preview_panel.h"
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

const QString kPreview = u"kelvro.preview_inventory_entry_v1"_s;
const QString kRecord = u"kelvro.record_inventory_entry_v1"_s;
const QString kHistory = u"kelvro.read_stock_history_v2"_s;
const QString kRequired = u"Renseignez quantité réelle, emplacement et motif."_s;

// The stage decides the buttons, and the later stage wins: an attempted entry offers a retry,
// otherwise a preview offers change or confirm, and without either the preview can be asked for.
// Busy turns every action off, whereas blocked turns off the main one and leaves Fermer usable.
TEST(StockInventoryEntryActionsTest, TheMainActionFollowsThePreviewAndWhatBlocksIt) {
    const auto none = [] {};
    // Flattens the actions to texts that can be compared as a list. An empty onPressed is how an
    // action is marked as disabled, shown here as (off); the callbacks themselves are not run.
    const auto labels = [&](bool attempted, bool busy, StockInventoryEntryMode mode,
                            const std::optional<StockInventoryEntryPreview> &preview, bool blocked) {
        QStringList out;
        for (const StockInventoryEntryAction &action :
             stockInventoryEntryActions(attempted, busy, mode, none, none, none, none, preview, blocked)) {
            out.append(action.label + (action.onPressed ? u""_s : u" (off)"_s));
        }
        return out;
    };
    using Mode = StockInventoryEntryMode;
    // Each of the other previews departs from the defaults in one flag, so a disabled confirmation
    // can be traced to that flag. The default preview has to be confirmable, as the previewed case
    // shows.
    StockInventoryEntryPreview fine;
    StockInventoryEntryPreview approval;
    approval.financialApprovalRequired = true;
    StockInventoryEntryPreview noCost;
    noCost.costConfigured = false;
    StockInventoryEntryPreview noRebase;
    noRebase.canRebase = false;
    struct Case {
        const char *name;
        bool attempted, busy;
        Mode mode;
        std::optional<StockInventoryEntryPreview> preview;
        bool blocked;
        QStringList expected;
    };
    // The same noRebase preview blocks the confirmation in rebase mode and allows it in recount
    // mode, where the flag has no bearing. After an attempt there is no Modifier: the entry may
    // already have been recorded, so it must not change before it is sent again.
    const Case cases[] = {
        {"editing", false, false, Mode::initial, std::nullopt, false, {"Fermer", "Vérifier l’aperçu"}},
        {"location not ready", false, false, Mode::initial, std::nullopt, true, {"Fermer", "Vérifier l’aperçu (off)"}},
        {"checking", false, true, Mode::initial, std::nullopt, false, {"Fermer (off)", "Vérifier l’aperçu (off)"}},
        {"previewed", false, false, Mode::recount, fine, false, {"Fermer", "Modifier", "Confirmer cet inventaire"}},
        {"approval", false, false, Mode::recount, approval, false,
         {"Fermer", "Modifier", "Confirmer cet inventaire (off)"}},
        {"no cost", false, false, Mode::recount, noCost, false, {"Fermer", "Modifier", "Confirmer cet inventaire (off)"}},
        {"rebase refused", false, false, Mode::rebase, noRebase, false,
         {"Fermer", "Modifier", "Confirmer cet inventaire (off)"}},
        {"rebase not asked", false, false, Mode::recount, noRebase, false,
         {"Fermer", "Modifier", "Confirmer cet inventaire"}},
        {"unconfirmed", true, false, Mode::recount, fine, false, {"Fermer", "Réessayer la même saisie"}},
        {"refused", true, false, Mode::recount, fine, true, {"Fermer", "Réessayer la même saisie (off)"}},
        {"confirming", true, true, Mode::recount, fine, false, {"Fermer (off)", "Réessayer la même saisie (off)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(labels(c.attempted, c.busy, c.mode, c.preview, c.blocked), c.expected);
    }
}

// Text becomes whole thousandths without rounding: 12,5 with spaces around it gives 12500, and
// 999999999.999 gives 999999999999. Comma and point both start the decimals. A fourth decimal is
// refused even in 1,0000, where dropping it would lose nothing, and so are a tenth integer digit,
// a minus sign and a comma with nothing after it.
TEST(StockInventoryEntryDialogTest, ATypedCountIsExactAndZeroIsACount) {
    struct Case {
        QString text;
        std::optional<qint64> milliunits;
    };
    const Case cases[] = {
        {u"0"_s, 0},          {u"00"_s, 0},          {u"0,000"_s, 0},  {u" 12,5 "_s, 12500},
        {u"999999999.999"_s, 999'999'999'999},       {u"1,0000"_s, {}}, {u"1234567890"_s, {}},
        {u""_s, {}},          {u"-1"_s, {}},         {u"1,"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        if (c.milliunits) {
            EXPECT_EQ(StockInventoryEntryDialog::countedMilliunits(c.text), *c.milliunits);
        } else {
            try {
                StockInventoryEntryDialog::countedMilliunits(c.text);
                ADD_FAILURE() << "accepted";
            } catch (const FormatException &error) {
                EXPECT_EQ(error.message(), kRequired);
            }
        }
    }
}

// Shop 1 with two physical locations (and a virtual one), product 1 tracked
// and known at the page's location.
struct InventoryFixture {
    // atLocation decides whether the page is narrowed to location 1 or covers the whole shop,
    // which changes what the dialog can preselect. The dialog is declared last and so destroyed
    // first, before the pickers, the random source and the controller it was given.
    explicit InventoryFixture(bool atLocation = true) {
        // The repository wants a shared_ptr to its clock, but b owns the clock. Aliasing an empty
        // owner gives a pointer that never deletes, so advancing b.clock also moves the
        // repository's time. The replacement has to happen before the controller is built from
        // b.repository.
        b.repository = std::make_shared<SupabaseStockRetailRepository>(
            b.session, kRetailUser, std::shared_ptr<const LedgraClock>(std::shared_ptr<void>(), &b.clock));
        b.at(1).locations = {1, 2, 3};
        b.at(1).products = Json::array({retailProduct(1, {{"track_stock", true}}), retailProduct(2)});
        b.at(1).pages[0]["availability"] = Json::array({retailAvailability(1, 6000)});
        b.inner.answerWith(u"kelvro.locations"_s, [](const FakeLedgraTransport::Call &call) {
            return RetailBackend::reply(keysetRows({locationRow(1), locationRow(2),
                                                    locationRow(3, {{"kind", "virtual"}, {"name", "Transit"}})},
                                                   call));
        });
        // The figures form a small worked case: 5000 expected at the effective time and 6000 on
        // hand now, a net gain of 1000 since. A count of 4500 thus gives an adjustment of -500 and
        // a projected stock of 5500. The three flags are read from the fixture when this runs, so
        // tests can set them after construction. Only the first requested line is answered.
        b.inner.answerWith(kPreview, [this](const FakeLedgraTransport::Call &call) {
            const Json &p = call.parameters;
            const qint64 counted = p.at("p_lines")[0].at("counted_milliunits").get<qint64>();
            return RetailBackend::reply(Json{{"workspace_id", p.at("p_workspace_id")},
                                             {"store_id", p.at("p_store_id")},
                                             {"location_id", p.at("p_location_id")},
                                             {"mode", p.at("p_mode")},
                                             {"effective_at", p.at("p_effective_at")},
                                             {"can_rebase", canRebase},
                                             {"lines", Json::array({Json{
                                                           {"catalog_item_id", p.at("p_lines")[0].at("catalog_item_id")},
                                                           {"counted_milliunits", counted},
                                                           {"expected_at_effective_milliunits", 5000},
                                                           {"adjustment_milliunits", counted - 5000},
                                                           {"current_on_hand_milliunits", 6000},
                                                           {"projected_current_milliunits", counted + 1000},
                                                           {"current_reserved_milliunits", 500},
                                                           {"expected_version", 7},
                                                           {"quantity_known", true},
                                                           {"financial_approval_required", approval},
                                                           {"cost_configured", costConfigured}}})}});
        });
        // Echoes the request, with the adjustment fixed at 0 whatever was counted, so tests of the
        // recording should look at what was sent and not at the figures in this answer.
        b.inner.answerWith(kRecord, [](const FakeLedgraTransport::Call &call) {
            const Json &p = call.parameters;
            return RetailBackend::reply(Json{{"workspace_id", p.at("p_workspace_id")},
                                             {"store_id", p.at("p_store_id")},
                                             {"location_id", p.at("p_location_id")},
                                             {"mode", p.at("p_mode")},
                                             {"effective_at", p.at("p_effective_at")},
                                             {"entry_id", stockIdText('a', 9)},
                                             {"actor_id", kRetailUser.toStdString()},
                                             {"recorded_at", "2026-03-30T23:30:00Z"},
                                             {"reason", p.at("p_reason")},
                                             {"lines", Json::array({Json{
                                                           {"catalog_item_id", p.at("p_lines")[0].at("catalog_item_id")},
                                                           {"counted_milliunits", p.at("p_lines")[0].at("counted_milliunits")},
                                                           {"adjustment_milliunits", 0}}})}});
        });
        controller = std::make_unique<StockRetailController>(RetailBackend::catalog(1), b.repository, nullptr, b.clock);
        awaitTask(controller->initialize());
        if (atLocation) {
            awaitTask(controller->selectLocation(stockId('c', 1)));
        }
        // A fatal assertion cannot be used in a constructor, because it returns. This one records
        // the failure and lets the test go on, with the controller's error telling why there is no
        // context.
        EXPECT_TRUE(controller->context()) << controller->error().value_or(QString()).toStdString();
    }
    // Needs a loaded context. A number that matches no product gives a default-made product
    // without any failure, so pass 1 or 2, the ones this fixture serves.
    StockRetailProduct product(int n = 1) const {
        for (const StockRetailProduct &each : controller->context()->products) {
            if (each.catalogItemId == stockId('e', n)) {
                return each;
            }
        }
        return {};
    }
    // hasBase is passed on as given, not worked out; the default fits product 1 at location 1. An
    // earlier dialog is destroyed once the new one exists.
    StockInventoryEntryDialog &open(bool hasBase = true, int n = 1) {
        dialog = std::make_unique<StockInventoryEntryDialog>(*controller, product(n), hasBase, random, pickers,
                                                             b.clock, nullptr);
        dialog->show();
        return *dialog;
    }
    // Sends key events because setText does not emit textEdited, as typing does. Selecting
    // everything first makes the new text replace the old one; an empty text has no keys to send,
    // so Backspace clears the selection instead.
    void type(LedgraFieldRow *field, const QString &text) {
        field->lineEdit()->setFocus();
        field->lineEdit()->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        } else {
            QTest::keyClicks(field->lineEdit(), text);
        }
    }
    void fill(const QString &quantity, const QString &reason = u"Comptage du soir"_s) {
        type(dialog->countFields()->quantityField(), quantity);
        type(dialog->reasonField(), reason);
    }
    // The same button previews, confirms or retries, so what a press does depends on the presses
    // before it. Running the events lets an answer that is not held be handled before the test
    // looks.
    void press() {
        dialog->mainButton()->click();
        QApplication::processEvents();
    }
    // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the signal
    // is sent by hand. If the location is not offered, the assertion leaves this method but not
    // the calling test.
    void pick(int location) {
        const int index = dialog->locationField()->comboBox()->findData(stockId('c', location));
        ASSERT_GE(index, 0);
        dialog->locationField()->comboBox()->setCurrentIndex(index);
        emit dialog->locationField()->comboBox()->activated(index);
        QApplication::processEvents();
    }

    RetailBackend b;
    bool approval = false;
    bool costConfigured = true;
    bool canRebase = true;
    std::unique_ptr<StockRetailController> controller;
    test::CountingRandom random{1};
    FakePickers pickers;
    std::unique_ptr<StockInventoryEntryDialog> dialog;
};

TEST(StockInventoryEntryDialogTest, ZeroIsSentAsACountAndMalformedQuantitiesAreRefusedBeforeAnyCall) {
    struct Case {
        QString quantity;
        std::optional<qint64> sent;
    };
    const Case cases[] = {{u"0"_s, 0}, {u"00"_s, 0}, {u"0,000"_s, 0}, {u"1,0005"_s, {}}, {u"1234567890"_s, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quantity.toStdString());
        InventoryFixture f;
        f.open();
        f.fill(c.quantity);
        f.press();
        if (c.sent) {
            ASSERT_EQ(f.b.inner.callCount(kPreview), 1) << f.dialog->errorLabel()->text().toStdString();
            // The preview request carries the item and the count but no expected version: that
            // number comes back with the preview and goes out with the confirmation.
            EXPECT_EQ(f.b.inner.callsTo(kPreview)[0].parameters.at("p_lines"),
                      Json::array({{{"catalog_item_id", stockIdText('e', 1)}, {"counted_milliunits", 0}}}));
            EXPECT_TRUE(f.dialog->preview());
        } else {
            EXPECT_EQ(f.b.inner.callCount(kPreview), 0);
            EXPECT_EQ(f.dialog->errorLabel()->text(), kRequired);
            EXPECT_TRUE(f.dialog->countFields()->quantityField()->lineEdit()->isEnabled());
        }
    }
}

TEST(StockInventoryEntryDialogTest, AKnownQuantityOpensInRecountAndAnotherLocationIsCheckedAgain) {
    InventoryFixture f;
    EXPECT_TRUE(StockInventoryEntryDialog::hasBase(*f.controller, stockId('e', 1)));
    EXPECT_FALSE(StockInventoryEntryDialog::hasBase(*f.controller, stockId('e', 2))) << "not in the availability";
    auto &dialog = f.open();
    EXPECT_EQ(dialog.selectedLocation(), stockId('c', 1));
    EXPECT_EQ(dialog.mode(), StockInventoryEntryMode::recount);
    EXPECT_EQ(dialog.countFields()->modeField()->currentValue(), u"recount"_s);
    EXPECT_EQ(dialog.productLabel()->text(), u"SKU-1 · Article 1"_s);
    QStringList offered;
    for (const LedgraSelectField::Entry &entry : dialog.locationField()->entries()) {
        offered.append(entry.text);
    }
    EXPECT_EQ(offered, (QStringList{"Rayon 1", "Rayon 2"})) << "no virtual location";

    // Nothing known at the second location: a first base.
    f.type(dialog.countFields()->quantityField(), u"4"_s);
    // The availability is emptied before the pick so that the check finds no known quantity at
    // location 2. Holding the history read keeps the dialog busy long enough for its disabled
    // buttons to be seen.
    f.b.at(1).pages[0]["availability"] = Json::array();
    f.b.inner.hold(kHistory);
    f.pick(2);
    EXPECT_TRUE(dialog.busy());
    EXPECT_TRUE(dialog.progressBar()->isVisible());
    EXPECT_FALSE(dialog.mainButton()->isEnabled());
    EXPECT_FALSE(dialog.closeButton()->isEnabled());
    EXPECT_EQ(dialog.countFields()->quantityText(), QString()) << "a new location empties the count";
    // The last call is taken because loading the page can read the history as well. The start is
    // converted through the shop's zone: a day in Douala begins at 23:00 UTC of the day before, so
    // midnight UTC would miss its first hour.
    const Json asked = f.b.inner.callsTo(kHistory).constLast().parameters;
    EXPECT_EQ(asked.at("p_location_id"), stockIdText('c', 2));
    EXPECT_EQ(asked.at("p_from"),
              StockRetailDates::instant(*f.controller->from(), u"Africa/Douala"_s).toIso8601().toStdString())
        << "the period's first day in the shop's zone";
    f.b.inner.hold(kHistory, false);
    f.b.inner.release(0);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.busy());
    EXPECT_TRUE(dialog.locationReady());
    EXPECT_EQ(dialog.mode(), StockInventoryEntryMode::initial);
    EXPECT_EQ(dialog.countFields()->helpLabel()->text(), StockInventoryCountFields::help(StockInventoryEntryMode::initial));

    // Back where it is known: recount again.
    f.b.at(1).pages[0]["availability"] = Json::array({retailAvailability(1, 6000)});
    f.pick(1);
    EXPECT_EQ(dialog.mode(), StockInventoryEntryMode::recount);

    // Without a page location nor a single physical one nothing is chosen.
    InventoryFixture shop(false);
    // With the page on the whole shop and two physical locations to choose from, no base can be
    // looked up. The dialog then opens in initial mode although open() passes hasBase as true, and
    // its main button waits for a location.
    EXPECT_FALSE(StockInventoryEntryDialog::hasBase(*shop.controller, stockId('e', 1))) << "two physical locations";
    auto &unplaced = shop.open();
    EXPECT_EQ(unplaced.selectedLocation(), std::nullopt);
    EXPECT_EQ(unplaced.mode(), StockInventoryEntryMode::initial);
    EXPECT_FALSE(unplaced.mainButton()->isEnabled());
}

TEST(StockInventoryEntryDialogTest, AFailedLocationCheckKeepsTheMainActionOffUntilANewChoiceSucceeds) {
    InventoryFixture f;
    auto &dialog = f.open();
    // The failure meets the next history read, the one made for location 2. The valid count and
    // reason filled in below do not help: without a checked location no preview can be asked for.
    f.b.inner.failOnce(kHistory, FakeLedgraTransport::restError(u"XX000"_s, u"panne"_s, 503));
    f.pick(2);
    EXPECT_FALSE(dialog.locationReady());
    EXPECT_FALSE(dialog.errorLabel()->text().isEmpty());
    EXPECT_FALSE(dialog.mainButton()->isEnabled());
    f.fill(u"3"_s);
    dialog.mainButton()->click();
    EXPECT_EQ(f.b.inner.callCount(kPreview), 0);

    // A time-out is a failure too, shown with the general text.
    f.b.inner.hold(kHistory);
    f.pick(1);
    f.b.clock.advance(kStockInventoryReadTimeout);
    QApplication::processEvents();
    EXPECT_EQ(dialog.errorLabel()->text(), u"Impossible de charger ou enregistrer le stock. Actualisez puis réessayez."_s);
    EXPECT_FALSE(dialog.mainButton()->isEnabled());

    // Location 2 is now checked with success while the request for location 1 is still pending. A
    // good check removes the earlier error and enables the main action again.
    f.b.inner.hold(kHistory, false);
    f.pick(2);
    EXPECT_TRUE(dialog.locationReady());
    EXPECT_TRUE(dialog.errorLabel()->isHidden());
    EXPECT_TRUE(dialog.mainButton()->isEnabled());
    f.b.inner.release(0);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.locationReady()) << "the late answer of the timed-out check changes nothing";
}

TEST(StockInventoryEntryDialogTest, WhatThePreviewForbidsDisablesTheConfirmationButNotModify) {
    struct Case {
        const char *name;
        bool approval, cost, rebase;
        StockInventoryEntryMode mode;
        const char *warning;
    };
    // Each case takes away one permission and leaves the others. The rebase case also has to
    // choose the rebase mode, since can_rebase has no effect in recount.
    const Case cases[] = {
        {"approval", true, true, true, StockInventoryEntryMode::recount,
         "Une approbation financière indépendante existante est requise. Aucun droit ni accord ne sera créé ici."},
        {"cost", false, false, true, StockInventoryEntryMode::recount,
         "Le propriétaire doit renseigner le coût d’achat dans Produits avant cette entrée. Aucune valeur privée "
         "n’est affichée ici."},
        {"rebase", false, true, false, StockInventoryEntryMode::rebase,
         "Nouvelle période de référence. Les anciennes ventes, écarts et inventaires restent dans le journal."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InventoryFixture f;
        f.approval = c.approval;
        f.costConfigured = c.cost;
        f.canRebase = c.rebase;
        auto &dialog = f.open();
        // The mode is chosen before the preview, which locks the fields, and activated is again
        // emitted by hand.
        const int index = dialog.countFields()->modeField()->comboBox()->findData(stockInventoryEntryModeName(c.mode));
        dialog.countFields()->modeField()->comboBox()->setCurrentIndex(index);
        emit dialog.countFields()->modeField()->comboBox()->activated(index);
        f.fill(u"4"_s);
        f.press();
        ASSERT_TRUE(dialog.preview()) << dialog.errorLabel()->text().toStdString();
        EXPECT_EQ(f.b.inner.callsTo(kPreview)[0].parameters.at("p_mode"), stockInventoryEntryModeName(c.mode).toStdString());
        ASSERT_NE(dialog.previewPanel(), nullptr);
        const QStringList shown = StockInventoryPreviewPanel::lines(*dialog.preview(), dialog.mode());
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.warning))) << shown.join(u'\n').toStdString();
        EXPECT_EQ(dialog.mainButton()->label(), u"Confirmer cet inventaire"_s);
        EXPECT_FALSE(dialog.mainButton()->isEnabled());
        EXPECT_TRUE(dialog.editButton()->isVisible());
        EXPECT_TRUE(dialog.editButton()->isEnabled());
        QTest::keyClick(dialog.reasonField()->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(f.b.inner.callCount(kRecord), 0) << "Enter does not go around the disabled button";

        // Changing the entry discards the preview and the draft together, as both describe the old
        // values. The button goes back to asking for a preview, so edited values cannot be
        // recorded without one.
        dialog.editButton()->click();
        EXPECT_FALSE(dialog.preview());
        EXPECT_FALSE(dialog.pendingDraft());
        EXPECT_EQ(dialog.previewPanel(), nullptr);
        EXPECT_TRUE(dialog.reasonField()->lineEdit()->isEnabled());
        EXPECT_EQ(dialog.mainButton()->label(), u"Vérifier l’aperçu"_s);
    }
}

TEST(StockInventoryEntryDialogTest, AConfirmationTimeOutOffersTheSameEntryAgain) {
    InventoryFixture f;
    auto &dialog = f.open();
    f.fill(u"4,5"_s, u"  Comptage du soir "_s);
    f.press();
    ASSERT_TRUE(dialog.preview());
    EXPECT_EQ(dialog.previewPanel()->findChild<QLabel *>(u"stock-inventory-preview-line-1"_s)->text(),
              u"Mouvement de rapprochement : -0.5"_s);
    // The draft keeps the version from the preview answer, so the confirmation can state which
    // stock it was based on.
    EXPECT_EQ(dialog.pendingDraft()->expectedVersion, 7);
    EXPECT_FALSE(dialog.reasonField()->lineEdit()->isEnabled()) << "the previewed entry is locked";

    f.b.inner.hold(kRecord);
    f.press();
    EXPECT_TRUE(dialog.busy());
    EXPECT_FALSE(dialog.editButton()->isVisible());
    EXPECT_FALSE(dialog.titleRow()->closeButton()->isEnabled());
    // The write budget runs out without an answer, so it is unknown whether the entry was
    // recorded. This is not a refusal: a retry is offered, but with all the inputs locked, since
    // changed values would make it a different entry.
    f.b.clock.advance(StockRetailController::kWriteBudget);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.busy());
    EXPECT_FALSE(dialog.refused());
    EXPECT_EQ(dialog.errorLabel()->text(),
              u"Résultat non confirmé. Réessayez exactement cette saisie ou consultez le journal."_s);
    EXPECT_EQ(dialog.mainButton()->label(), u"Réessayer la même saisie"_s);
    EXPECT_TRUE(dialog.mainButton()->isEnabled());
    EXPECT_FALSE(dialog.editButton()->isVisible());
    for (QWidget *input : std::initializer_list<QWidget *>{
             dialog.locationField()->comboBox(), dialog.countFields()->modeField()->comboBox(),
             dialog.countFields()->quantityField()->lineEdit(), dialog.reasonField()->lineEdit(),
             dialog.dateField()->dateButton()}) {
        EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
    }

    // Time passes between the two attempts, so the comparison below would fail if the retry took
    // its effective time from the clock again. Lifting the hold lets the second call be answered
    // while the first stays pending.
    f.b.clock.advance(std::chrono::minutes(2));
    f.b.inner.hold(kRecord, false);
    f.press();
    const QList<FakeLedgraTransport::Call> calls = f.b.inner.callsTo(kRecord);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].parameters, calls[0].parameters);
    // The key is built from the dialog's operation id, which stays the same for both attempts, so
    // the two requests can be recognised as one entry. The reason is sent without the spaces typed
    // around it.
    EXPECT_EQ(calls[0].parameters.at("p_idempotency_key"), "inventory-entry:" + dialog.operationId().toStdString());
    EXPECT_EQ(calls[0].parameters.at("p_lines")[0].at("expected_version"), 7);
    EXPECT_EQ(calls[0].parameters.at("p_reason"), "Comptage du soir");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(f.controller->success(), u"Inventaire enregistré. Le registre a été rechargé."_s);
    // The first attempt is answered after the dialog has already been accepted, so this late
    // answer must be harmless.
    f.b.inner.release(0);
    QApplication::processEvents();
}

TEST(StockInventoryEntryDialogTest, ARefusalLeavesOnlyCloseAndAMovedPageIsNotWrittenTo) {
    InventoryFixture f;
    auto &dialog = f.open();
    f.fill(u"4"_s);
    f.press();
    // Set after the preview, so that the failure meets the recording. Unlike the silence of a
    // time-out this is a definite answer: the revision has moved on, and sending the same expected
    // version again would not help, so the retry is off.
    f.b.inner.failOnce(kRecord, FakeLedgraTransport::restError(u"P0001"_s, u"kelvro_inventory_revision_conflict"_s, 409));
    f.press();
    EXPECT_TRUE(dialog.refused());
    EXPECT_FALSE(dialog.errorLabel()->text().isEmpty());
    EXPECT_FALSE(dialog.mainButton()->isEnabled());
    EXPECT_FALSE(dialog.editButton()->isVisible());
    EXPECT_TRUE(dialog.closeButton()->isEnabled());

    InventoryFixture moved;
    auto &other = moved.open();
    moved.fill(u"4"_s);
    moved.press();
    // The page moves to location 2 between the preview and the confirmation. The dialog compares
    // its context before writing and stops without a record call, so an entry previewed for one
    // page is not recorded from another.
    awaitTask(moved.controller->selectLocation(stockId('c', 2)));
    moved.press();
    EXPECT_EQ(other.errorLabel()->text(), u"Contexte modifié. Rouvrez la saisie de quantité."_s);
    EXPECT_EQ(moved.b.inner.callCount(kRecord), 0);
}

TEST(StockInventoryEntryDialogTest, AShortReasonOrALaterHourTodayIsRefusedBeforeThePreview) {
    const QString refused = u"Quantité réelle, date effective et motif obligatoires."_s;
    InventoryFixture f;
    auto &dialog = f.open();
    // Two letters remain once the spaces are trimmed, which is too short: surrounding spaces do
    // not count towards the length of a reason.
    f.fill(u"4"_s, u" ab "_s);
    f.press();
    EXPECT_EQ(dialog.errorLabel()->text(), refused);
    f.type(dialog.reasonField(), u"Comptage"_s);
    // 2026-03-31 00:30 in Douala; later the same day.
    f.pickers.times.append(QTime(23, 0));
    // The click takes 23:00 from the fake picker. With the shop's clock at 00:30 that is 22 and a
    // half hours ahead, so the hour is refused although the day is today. The reason is valid by
    // now and cannot be the cause.
    dialog.dateField()->timeButton()->click();
    QApplication::processEvents();
    f.press();
    EXPECT_EQ(dialog.errorLabel()->text(), refused);
    // The late hour is still set, yet the message changes: an empty reason is found before the
    // date is judged.
    f.type(dialog.reasonField(), QString());
    f.press();
    EXPECT_EQ(dialog.errorLabel()->text(), kRequired);
    EXPECT_EQ(f.b.inner.callCount(kPreview), 0);
    EXPECT_FALSE(dialog.busy());
}

TEST(StockInventoryEntryDialogTest, ADialogClosedDuringThePreviewIsNotTouchedByItsAnswer) {
    InventoryFixture f;
    f.open();
    f.fill(u"4"_s);
    f.b.inner.hold(kPreview);
    f.press();
    EXPECT_TRUE(f.dialog->busy());
    QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(f.dialog->isVisible()) << "busy dialogs refuse Esc";
    // Destroys the dialog while its request is pending. The answer released next has no dialog to
    // write to, and handling it must neither fail nor ask for a second preview.
    f.dialog.reset();
    f.b.inner.release(0);
    QApplication::processEvents();
    EXPECT_EQ(f.b.inner.callCount(kPreview), 1);
}

TEST(StockInventoryEntryDialogTest, Screenshots) {
    std::vector<std::unique_ptr<InventoryFixture>> kept;
    const auto build = [&kept](bool previewed) {
        return [&kept, previewed](int width) -> QWidget * {
            auto f = std::make_unique<InventoryFixture>();
            // Both obstacles are set so that the previewed picture shows a blocked confirmation
            // together with its warnings.
            f->approval = true;
            f->costConfigured = false;
            auto *frame = new QWidget;
            frame->resize(width, 1000);
            // The raw pointer is taken before the move leaves f empty. It stays valid as kept
            // grows, since the vector moves the unique_ptrs and not the fixtures they point to.
            InventoryFixture *fixture = f.get();
            kept.push_back(std::move(f));
            // The dialog is made from the event loop, after the frame has been returned to the
            // caller, and the frame deletes it as its parent. open() returns at once, so the
            // fields can be filled next; exec() would block here in a loop of its own.
            QTimer::singleShot(0, frame, [fixture, frame, previewed] {
                auto *dialog = new StockInventoryEntryDialog(*fixture->controller, fixture->product(), true,
                                                             fixture->random, fixture->pickers, fixture->b.clock, frame);
                dialog->open();
                dialog->countFields()->quantityField()->setText(u"4,5"_s);
                dialog->reasonField()->setText(u"Comptage du soir"_s);
                if (previewed) {
                    dialog->mainButton()->click();
                }
            });
            return frame;
        };
    };
    saveScreenshots(u"stock-inventory-dialog"_s, build(false), 1000);
    saveScreenshots(u"stock-inventory-dialog-preview"_s, build(true), 1000);
}

} // namespace
} // namespace ledgra
