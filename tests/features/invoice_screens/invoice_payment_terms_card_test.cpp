// The Paiement tab: declared amounts and their quick actions, the document
// currency and rate, the payment and due dates, and the instalment inputs.
#include "features/invoice_screens/presentation/invoice_declared_amounts_fields.h"
#include "features/invoice_screens/presentation/invoice_document_currency_controls.h"
#include "features/invoice_screens/presentation/invoice_installment_inputs.h"
#include "features/invoice_screens/presentation/invoice_payment_dates.h"
#include "features/invoice_screens/presentation/invoice_payment_terms_card.h"
#include "features/invoice_screens/presentation/invoice_price_adjustment_reason_dialog.h"

#include "await_task.h"
#include "dialog_answerer.h"
#include "fake_clock.h"
#include "fake_pickers.h"
#include "workspace_test_fixtures.h"

#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_amount_field.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_menu_button.h"
#include "core/widgets/ledgra_message_area.h"
#include "core/widgets/ledgra_select_field.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/domain/invoice_declared_balance.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

// Only the currency varies, because it decides which currency and rate controls the card shows.
InvoiceDraftTarget targetWith(const QString &currency) {
    return InvoiceDraftTarget(WorkspaceId(test::kWorkspaceA), BusinessProfileId(u"brand-1"_s), StoreId(u"store-1"_s),
                              u"Atelier"_s, u"Marque"_s, u"Boutique 1"_s, currency, std::nullopt);
}

// Makes equal lines, so the total is price × quantity × lines: draftOf(1'000, {}, 12) comes to 12
// 000. Lines passed in changes are overwritten.
InvoiceDraft draftOf(qint64 price, InvoiceDraftChanges changes = {}, qint64 quantity = 1, int lines = 1) {
    QList<InvoiceLineDraft> rows;
    for (int id = 1; id <= lines; ++id) {
        rows.append(InvoiceLineDraft({.id = id, .description = u"Formation"_s, .quantity = quantity,
                                      .unitPriceMinor = price}));
    }
    // Falls back to an XAF target, the case in which the display currency can be chosen; a test
    // that needs another currency passes its own target.
    if (!changes.target) {
        changes.target = targetWith(u"XAF"_s);
    }
    changes.lines = rows;
    return InvoiceDraft::defaultDraft().copyWith(changes);
}

// Hosts the whole payment card over a real controller, with fake pickers in place of the date and
// time dialogs. The member order matters: clock and random must exist before the controller that
// is built from them, and host is destroyed first, with the card in it, while the controller and
// pickers it uses are still there.
struct Card {
    explicit Card(InvoiceDraft draft) : controller(clock, random, std::move(draft)) {
        auto *rows = new QVBoxLayout(&host);
        card = new InvoicePaymentTermsCard(&controller, clock, &pickers, &host);
        rows->addWidget(card);
        connect();
        LedgraMessageArea::install(&host);
        host.resize(900, 1200);
        host.show();
        test::processEvents();
    }
    // Brings the card up to date after each change of the draft. Without it the tests would see
    // the draft move and the widgets stand still.
    void connect() {
        QObject::connect(&controller, &InvoiceDraftController::changed, card, [this] { card->sync(); });
    }
    InvoiceDeclaredAmountsFields *declared() const { return card->declaredAmounts(); }
    InvoiceDocumentCurrencyControls *currency() const { return card->currencyControls(); }
    InvoicePaymentDates *dates() const { return card->paymentDates(); }
    const InvoiceDraft &draft() const { return controller.draft(); }
    QString message() const { return LedgraMessageArea::of(card)->message(); }
    // One change, as a paste.
    static void pasteInto(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        // insert replaces the selection in a single change, so the draft sees no empty or
        // half-typed value on the way.
        edit->insert(text);
    }
    // Goes through the empty field and each digit in turn, so the draft takes 0, 2, 20 and so on
    // up to 20000. Use pasteInto where such steps would be stored and spoil the check.
    static void typeInto(QLineEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        if (!text.isEmpty()) {
            QTest::keyClicks(edit, text);
        }
    }

    test::FakeClock clock;
    SystemSecureRandom random;
    test::FakePickers pickers;
    InvoiceDraftController controller;
    QWidget host;
    InvoicePaymentTermsCard *card = nullptr;
};

// Follows one card through a valid advance, one above the total, a correction from outside and a
// full payment. The steps depend on each other, as each starts from the amounts the last one left.
TEST(InvoiceDeclaredAmounts, OneFlowFromAdvanceToBalanceErrorAndBack) {
    Card f(draftOf(50'000));
    QLineEdit *advance = f.declared()->advanceField()->lineEdit();
    QLineEdit *remaining = f.declared()->remainingField()->lineEdit();
    EXPECT_EQ(advance->objectName(), u"declared-advance-amount"_s);
    EXPECT_EQ(f.declared()->findChild<QLabel *>(u"declared-total"_s)->text(), u"Total : 50 000 FCFA"_s);

    // 50 000 less 20 000 leaves 30 000, written into the other field at once because that one
    // doesn't have the focus.
    Card::typeInto(advance, u"20000"_s);
    EXPECT_EQ(f.draft().installmentPaidMinor(), 20'000);
    EXPECT_EQ(remaining->text(), u"30000"_s) << "the unfocused remainder follows at once";
    EXPECT_TRUE(f.declared()->totalFillButton()->isEnabled());

    // The advance is now 10 000 above the total. The remainder stops at 0 instead of going
    // negative, and the error disables both quick actions.
    Card::typeInto(advance, u"60000"_s);
    EXPECT_EQ(remaining->text(), u"0"_s);
    auto *error = f.declared()->findChild<QLabel *>(u"declared-balance-error"_s);
    EXPECT_TRUE(error->isVisible());
    // Compares with the controller's own text, so the label and the rule behind it can't drift
    // apart.
    EXPECT_EQ(error->text(), f.controller.declaredAmountsError().value_or(u"(none)"_s));
    EXPECT_FALSE(f.declared()->totalFillButton()->isEnabled());
    EXPECT_FALSE(f.declared()->cleanLeftButton()->isEnabled());

    // A focused field keeps what the user typed until the focus leaves.
    EXPECT_EQ(advance->text(), u"60000"_s);
    // The draft is valid again from here, but the focused field goes on showing 60000; moving the
    // focus to the remainder is what makes it take the draft's 10000.
    f.controller.updateDeclaredAdvance(10'000);
    EXPECT_EQ(advance->text(), u"60000"_s);
    remaining->setFocus();
    test::processEvents();
    EXPECT_EQ(advance->text(), u"10000"_s);
    EXPECT_FALSE(error->isVisible());

    // Remainder 0 disables both actions, without an error.
    f.controller.totalFillDeclaredAmounts();
    EXPECT_EQ(f.draft().installmentRemainingMinor(), 0);
    EXPECT_FALSE(error->isVisible());
    EXPECT_FALSE(f.declared()->totalFillButton()->isEnabled());
    EXPECT_FALSE(f.declared()->cleanLeftButton()->isEnabled());

    // The keyboard goes from the advance to the remainder.
    advance->setFocus();
    QTest::keyClick(advance, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), remaining);

    // An emptied field sends 0.
    Card::typeInto(advance, {});
    EXPECT_EQ(f.draft().installmentPaidMinor(), 0);
    // With nothing paid, the remainder is the whole total again.
    EXPECT_EQ(f.draft().installmentRemainingMinor(), 50'000);
}

// Checks what appears around the amounts: the number of payments left, the reason field and the
// action for a new invoice without an advance. The last two depend on where the draft comes from.
TEST(InvoiceDeclaredAmounts, PaymentsLeftReasonFieldAndNewInvoiceWithoutAdvance) {
    Card f(draftOf(50'000));
    f.controller.updateDeclaredAdvance(20'000);
    f.controller.updateDeclaredInstallmentCount(3);
    auto *count = f.declared()->findChild<QLabel *>(u"declared-remaining-payments"_s);
    EXPECT_TRUE(count->isVisible());
    // The number is taken from the domain function, so this checks that the label shows it and not
    // how it is counted.
    EXPECT_EQ(count->text(), QString::number(invoiceRemainingPaymentCount(f.draft())) + u" paiement(s) restant(s)"_s);

    struct Case {
        const char *what;
        std::optional<InvoiceCreationContext> context;
        bool shown;
    };
    // The reason field needs both the price right and a total strictly under the source's. The
    // draft totals 50 000: against 60 000 the field shows, against 50 000 it doesn't.
    const std::vector<Case> cases{
        {"no context", std::nullopt, false},
        {"price right, total below the source", InvoiceCreationContext{.canChangePrice = true, .sourceTotalMinor = 60'000},
         true},
        {"no price right", InvoiceCreationContext{.canChangePrice = false, .sourceTotalMinor = 60'000}, false},
        {"price right, total at the source", InvoiceCreationContext{.canChangePrice = true, .sourceTotalMinor = 50'000},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The same card takes each context in turn, so the cases also prove that the field hides
        // again after it was shown.
        f.card->setCreationContext(c.context);
        EXPECT_EQ(f.declared()->reasonField()->isVisible(), c.shown);
    }
    // This draft does have an advance of 20 000, so what keeps the button hidden is the lack of a
    // source.
    EXPECT_FALSE(f.declared()->withoutAdvanceButton()->isVisible()) << "a manual draft";

    // The source alone isn't enough either: the button comes with the first advance, here 5 000.
    Card tellura(draftOf(50'000, {.sourceReference = u"tellura:B-77"_s}));
    EXPECT_FALSE(tellura.declared()->withoutAdvanceButton()->isVisible()) << "no advance yet";
    tellura.controller.updateDeclaredAdvance(5'000);
    EXPECT_TRUE(tellura.declared()->withoutAdvanceButton()->isVisible());
}

// The quick action that drops the remainder asks for a reason first. The test cancels once and
// accepts once on the same card, so the second run also shows that cancelling left the action
// usable.
TEST(InvoiceDeclaredAmounts, CleanLeftAsksAReasonAndCancelChangesNothing) {
    Card f(draftOf(50'000));
    f.controller.updateDeclaredAdvance(20'000);
    f.card->setCreationContext(InvoiceCreationContext{.canChangePrice = true});
    ASSERT_TRUE(f.declared()->cleanLeftButton()->isEnabled());
    // A copy of the whole draft, so that a change to any compared part would show after the
    // cancel, not just one to the amounts.
    const InvoiceDraft before = f.draft();
    {
        // The answerer must exist before the click, since it waits for the dialog that the click
        // opens.
        test::DialogAnswerer<InvoicePriceAdjustmentReasonDialog> answer(
            [](InvoicePriceAdjustmentReasonDialog &d) { d.cancelButton()->click(); });
        f.declared()->cleanLeftButton()->click();
        ASSERT_TRUE(answer.wait());
        // Closing the dialog isn't the end of the action: what follows the answer runs from the
        // event loop, so events are processed before the draft is read.
        test::processEvents();
    }
    EXPECT_EQ(f.draft(), before);
    {
        test::DialogAnswerer<InvoicePriceAdjustmentReasonDialog> answer([](InvoicePriceAdjustmentReasonDialog &d) {
            d.field()->setText(u"  Geste commercial  "_s);
            d.applyButton()->click();
        });
        f.declared()->cleanLeftButton()->click();
        ASSERT_TRUE(answer.wait());
        test::processEvents();
        test::processEvents();
    }
    EXPECT_EQ(f.message(), QString());
    EXPECT_EQ(f.draft().installmentRemainingMinor(), 0);
    // The 30 000 still owed, 50 000 less 20 000, becomes a discount, so the remainder is 0 while
    // the advance stays as declared. The reason is stored without its outer spaces.
    EXPECT_EQ(f.draft().effectiveDiscountMinor(), 30'000);
    EXPECT_EQ(f.draft().priceAdjustmentReason(), std::optional<QString>(u"Geste commercial"_s));
}

// The amounts are checked again once the reason is given, so a draft that changed under the open
// dialog is refused then.
TEST(InvoiceDeclaredAmounts, ARefusalAfterTheReasonShowsAtTheBottom) {
    Card f(draftOf(50'000));
    f.controller.updateDeclaredAdvance(20'000);
    f.card->setCreationContext(InvoiceCreationContext{.canChangePrice = true});
    test::DialogAnswerer<InvoicePriceAdjustmentReasonDialog> answer([&f](InvoicePriceAdjustmentReasonDialog &d) {
        // The amounts went out of balance while the dialog was open.
        f.controller.updateDeclaredRemaining(90'000);
        d.field()->setText(u"Geste commercial"_s);
        d.applyButton()->click();
    });
    f.declared()->cleanLeftButton()->click();
    ASSERT_TRUE(answer.wait());
    test::processEvents();
    EXPECT_EQ(f.message(), u"Avance et reste incompatibles avec le prix total."_s);
    EXPECT_EQ(f.draft().installmentRemainingMinor(), 90'000);
}

// Covers when the controls appear, which rates are accepted and how the invoice date is picked.
TEST(InvoiceDocumentCurrency, CurrencyRateAndInvoiceDate) {
    {
        Card eur(draftOf(1'000, {.target = targetWith(u"EUR"_s)}));
        EXPECT_FALSE(eur.currency()->displayCurrency()->isVisible());
        EXPECT_FALSE(eur.currency()->rateField()->isVisible());
        // The display choice is hidden for a EUR target, so the terms are set through the
        // controller. The rate field follows the terms' currency rather than the target's.
        eur.controller.updatePaymentTerms(eur.draft().paymentTerms().copyWith({.displayCurrency = u"USD"_s}));
        EXPECT_TRUE(eur.currency()->rateField()->isVisible()) << "terms already in USD keep their rate";
    }
    Card f(draftOf(1'000));
    LedgraSelectField *display = f.currency()->displayCurrency();
    ASSERT_TRUE(display->isVisible());
    EXPECT_FALSE(f.currency()->rateField()->isVisible());
    display->comboBox()->setCurrentIndex(1);
    // setCurrentIndex doesn't emit activated, which Qt keeps for a user's choice, so the test
    // emits it to have the choice reach the draft.
    emit display->comboBox()->activated(1);
    EXPECT_EQ(f.draft().paymentTerms().displayCurrency(), u"USD"_s);
    EXPECT_TRUE(f.currency()->rateField()->isVisible());
    EXPECT_EQ(f.currency()->rateField()->text(), u"567"_s);
    EXPECT_EQ(f.currency()->rateNote()->text(), u"Comptabilité et Tellura en FCFA."_s);

    struct Rate {
        QString typed;
        qint64 stored;
    };
    // The cases run in order on one draft: 0 and 1000000 are refused and leave the 567 it started
    // with, 600 is stored, and the empty text leaves that 600. Each value is pasted, because
    // typing 1000000 would pass through 1, 10 and other rates on the way.
    for (const Rate &r : {Rate{u"0"_s, 567}, Rate{u"1000000"_s, 567}, Rate{u"600"_s, 600}, Rate{u""_s, 600}}) {
        SCOPED_TRACE(r.typed.toStdString());
        Card::pasteInto(f.currency()->rateField()->lineEdit(), r.typed);
        EXPECT_EQ(f.draft().paymentTerms().xafPerUsd(), r.stored);
        EXPECT_EQ(f.currency()->rateField()->text(), r.typed) << "a refused text stays visible";
    }

    f.controller.updatePaymentTerms(f.draft().paymentTerms().copyWith(
        {.documentAt = QDateTime(QDate(2025, 3, 5), QTime(9, 30), QTimeZone::systemTimeZone())}));
    EXPECT_EQ(f.currency()->documentDateButton()->label(), u"Date de facture : 5/3/2025"_s);
    // The fake picker answers from this queue, so the day has to be there before the click.
    f.pickers.dates.append(QDate(2025, 4, 1));
    f.currency()->documentDateButton()->click();
    test::processEvents();
    ASSERT_EQ(f.pickers.dateRequests.size(), 1);
    // The picker opens on the current invoice date and is bounded by the first days of 2000 and
    // 2100.
    EXPECT_EQ(f.pickers.dateRequests[0].initialDate, QDate(2025, 3, 5));
    EXPECT_EQ(f.pickers.dateRequests[0].firstDate, QDate(2000, 1, 1));
    EXPECT_EQ(f.pickers.dateRequests[0].lastDate, QDate(2100, 1, 1));
    EXPECT_EQ(f.draft().paymentTerms().documentAt()->date(), QDate(2025, 4, 1));
}

// The currency of a form answer can be chosen for a sourced draft with one line. With two lines
// the choice is visible but disabled, and a manual draft doesn't show it.
TEST(InvoiceDocumentCurrency, FormCurrencyChoiceAndItsRefusal) {
    // Three decimals after the comma, one more than a USD amount may have, so reading this answer
    // as USD has to fail.
    const InvoiceSourceAnswers answers(Json{{"price_paid", "12,505 $"}});
    Card two(draftOf(1'000, {.sourceAnswers = answers, .sourceReference = u"quorel:sub-1"_s}, 1, 2));
    EXPECT_TRUE(two.currency()->sourceCurrency()->isVisible());
    EXPECT_FALSE(two.currency()->sourceCurrency()->isEnabled()) << "two lines";

    Card one(draftOf(1'000, {.sourceAnswers = answers, .sourceReference = u"quorel:sub-1"_s}));
    LedgraSelectField *source = one.currency()->sourceCurrency();
    ASSERT_TRUE(source->isEnabled());
    const InvoiceDraft before = one.draft();
    source->comboBox()->setCurrentIndex(1);
    emit source->comboBox()->activated(1);
    EXPECT_EQ(one.message(), u"Montant USD invalide : deux décimales maximum."_s);
    // The refused choice leaves nothing behind: the draft is the same as before, currency
    // included.
    EXPECT_EQ(one.draft(), before);

    Card manual(draftOf(1'000));
    EXPECT_FALSE(manual.currency()->sourceCurrency()->isVisible());
}

// A fixed zone that changes its clocks, so the day arithmetic below gives the same result whatever
// the machine's own zone.
QDateTime paris(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Europe/Paris"));
}

// Due dates run from the payment day to a latest day that depends on the declared amounts. The
// test first checks the short delay given to inconsistent amounts, then moves the due date with
// the shift menu, against both ends and across a change of clock.
TEST(InvoicePaymentDates, DelayShiftsAndBounds) {
    Card f(draftOf(100'000));
    // 900 000 against a total of 100 000 is an error, and with it the tooltip announces a delay of
    // 7 days.
    f.controller.updateDeclaredAdvance(900'000);
    ASSERT_TRUE(f.controller.declaredAmountsError());
    EXPECT_TRUE(f.dates()->dueDateButton()->tooltipText().startsWith(u"Délai autorisé : 7 jours. Maximum : "_s))
        << f.dates()->dueDateButton()->tooltipText().toStdString();
    f.controller.updateDeclaredAdvance(50'000);
    ASSERT_FALSE(f.controller.declaredAmountsError());

    // Across the change of clock on 30 March, the days stay whole days.
    const QDateTime payment = paris(2025, 3, 25, 10, 15);
    f.controller.updatePaymentTerms(f.draft().paymentTerms().copyWith({.paymentAt = payment}));
    const InvoicePaymentWindow window = InvoicePaymentWindow::of(f.draft(), payment);
    ASSERT_GT(window.delayDays, 7);
    // The window counts from the start of the payment day, so the 10:15 of the payment is dropped
    // and the latest due date falls at midnight.
    EXPECT_EQ(window.latestDue, paris(2025, 3, 25).addDays(window.delayDays));
    EXPECT_EQ(window.latestDue.time(), QTime(0, 0));

    struct Step {
        const char *entry;
        QDateTime due;
    };
    const QDateTime latest = window.latestDue;
    f.controller.updatePaymentTerms(f.draft().paymentTerms().copyWith({.dueAt = latest.addDays(-2)}));
    // Each step starts from the previous result. From two days before the latest, +14 stops at the
    // latest; after −1, −14 stops at the payment day, 25 March, which holds while the delay is at
    // most 15 days. The two +1 steps cross the 23-hour day of 30 March and still land on midnight,
    // where adding 24 hours would give 01:00. The last −7 would reach 24 March and stops at the
    // 25th.
    const std::vector<Step> steps{
        {"+14", latest},
        {"-1", latest.addDays(-1)},
        {"-14", paris(2025, 3, 25)},
        {"+4", paris(2025, 3, 29)},
        {"+1", paris(2025, 3, 30)},
        {"+1", paris(2025, 3, 31)},
        {"-7", paris(2025, 3, 25)},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.entry);
        f.dates()->shiftMenu()->entry(QString::fromLatin1(s.entry))->trigger();
        test::processEvents();
        ASSERT_TRUE(f.draft().paymentTerms().dueAt());
        EXPECT_EQ(*f.draft().paymentTerms().dueAt(), s.due);
        EXPECT_EQ(f.draft().paymentTerms().dueAt()->time(), QTime(0, 0));
        EXPECT_FALSE(f.draft().paymentTerms().noDeadline());
    }
    EXPECT_EQ(f.dates()->dueDateButton()->label(), u"Échéance : 25/03/2025"_s);

    // No deadline is a state of its own that replaces the date on the label. Asking for the
    // maximum ends that state and sets the latest date.
    f.dates()->noDelayButton()->click();
    EXPECT_TRUE(f.draft().paymentTerms().noDeadline());
    EXPECT_EQ(f.dates()->dueDateButton()->label(), u"Sans échéance"_s);
    f.dates()->maximumButton()->click();
    EXPECT_FALSE(f.draft().paymentTerms().noDeadline());
    EXPECT_EQ(*f.draft().paymentTerms().dueAt(), latest);
}

// The due date is counted from the payment day, so a new day makes the old one meaningless while a
// new hour doesn't.
TEST(InvoicePaymentDates, ANewDayClearsTheDueDateAndANewTimeKeepsIt) {
    Card f(draftOf(100'000));
    // Uses the system's zone so that the hour on the button and the one picked below are read in
    // the same zone.
    const QDateTime payment(QDate(2026, 2, 10), QTime(8, 5), QTimeZone::systemTimeZone());
    f.controller.updatePaymentTerms(f.draft().paymentTerms().copyWith(
        {.dueAt = startOfLocalDay(QDate(2026, 2, 14), payment), .paymentAt = payment}));
    EXPECT_EQ(f.dates()->paymentDateButton()->label(), u"Paiement : 10/02/2026"_s);
    EXPECT_EQ(f.dates()->paymentTimeButton()->label(), u"08:05"_s);

    f.pickers.times.append(QTime(17, 45));
    f.dates()->paymentTimeButton()->click();
    test::processEvents();
    EXPECT_EQ(f.draft().paymentTerms().paymentAt()->time(), QTime(17, 45));
    EXPECT_EQ(f.draft().paymentTerms().dueAt()->date(), QDate(2026, 2, 14)) << "a new time keeps the due date";

    // The queue is empty by now, which the fake picker treats as closed without a choice.
    f.dates()->paymentTimeButton()->click(); // closed: nothing changes
    test::processEvents();
    EXPECT_EQ(f.draft().paymentTerms().paymentAt()->time(), QTime(17, 45));

    f.pickers.dates.append(QDate(2026, 3, 2));
    f.dates()->paymentDateButton()->click();
    test::processEvents();
    EXPECT_EQ(f.draft().paymentTerms().paymentAt()->date(), QDate(2026, 3, 2));
    // Picking a day replaces the date alone and keeps the 17:45 chosen earlier.
    EXPECT_EQ(f.draft().paymentTerms().paymentAt()->time(), QTime(17, 45));
    EXPECT_EQ(f.pickers.dateRequests.last().lastDate, QDate(2100, 1, 1));
    // The due date went; the change step puts its own back from the new day.
    EXPECT_GE(f.draft().paymentTerms().dueAt()->date(), QDate(2026, 3, 2));

    f.pickers.dates.append(QDate(2027, 1, 1));
    f.dates()->dueDateButton()->click();
    test::processEvents();
    EXPECT_EQ(*f.draft().paymentTerms().dueAt(), InvoicePaymentWindow::of(f.draft(), payment).latestDue)
        << "a picked day past the delay stops at the latest date";
}

// Checks which counts of payments can be chosen, then how the amount of the next payment moves
// between computed and fixed by hand.
TEST(InvoiceInstallmentInputs, CountOptionsAndNextAmount) {
    struct Case {
        const char *what;
        InvoiceDraft draft;
        qint64 advance;
        QList<bool> offered; // 1 to 5
    };
    // The flags stand for 1 to 5 payments. A copy with this source can't be paid in one go once it
    // has an advance of 10 000, and an advance equal to the total leaves full payment as the one
    // choice.
    const std::vector<Case> cases{
        {"other draft", draftOf(100'000), 10'000, {true, true, true, true, true}},
        {"Tellura copy", draftOf(100'000, {.sourceReference = u"tellura:B-1"_s}), 10'000,
         {false, true, true, true, true}},
        {"nothing remaining", draftOf(100'000), 100'000, {true, false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Card f(c.draft);
        f.controller.updateDeclaredAdvance(c.advance);
        InvoiceInstallmentCountInput *count = f.card->installmentCount();
        ASSERT_TRUE(count->isVisible());
        // Single entries are disabled on the items of the combo box's model, so the test needs the
        // item model itself; entry n − 1 is the one for n payments.
        auto *model = qobject_cast<QStandardItemModel *>(count->field()->comboBox()->model());
        ASSERT_NE(model, nullptr);
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(model->item(n - 1)->isEnabled(), c.offered[n - 1]) << n;
        }
        EXPECT_EQ(model->item(0)->text(), u"Paiement intégral"_s);
        EXPECT_EQ(model->item(2)->text(), u"3 paiements"_s);
    }

    // 12 lies past the five choices, so the field shows no choice rather than the nearest one.
    Card twelve(draftOf(1'000, {}, 12));
    EXPECT_EQ(twelve.card->installmentCount()->field()->currentValue(), std::nullopt)
        << "a quantity of 12 is no count of payments";
    Card services(draftOf(1'000, {.templateType = InvoiceTemplateType::service}));
    EXPECT_FALSE(services.card->installmentCount()->isVisible());

    Card f(draftOf(100'000));
    f.controller.updateDeclaredAdvance(10'000);
    f.controller.updateDeclaredInstallmentCount(3);
    EXPECT_EQ(f.card->installmentCount()->field()->currentValue(), std::optional<QString>(u"3"_s));
    QLineEdit *next = f.card->nextAmount()->field()->lineEdit();
    // Works the amount out from the draft at the time of the call, so it can be used again after
    // the terms have changed.
    const auto computed = [&f] {
        const InvoiceDraft &d = f.draft();
        return d.paymentTerms().nextAmount(d.installmentPaidMinor(), d.installmentRemainingMinor(), d.installmentCount());
    };
    EXPECT_EQ(next->text(), QString::number(computed()));
    // An emptied amount is a fixed 0 and not a return to the computed one. The field shows that 0
    // even while it has the focus, unlike the declared amounts.
    Card::typeInto(next, {});
    EXPECT_EQ(f.draft().paymentTerms().nextAmountMinor(), std::optional<qint64>(0));
    EXPECT_EQ(next->text(), u"0"_s) << "an emptied field shows 0 at once";
    // Selecting first replaces the 0; otherwise the digits would be typed next to it.
    next->selectAll();
    QTest::keyClicks(next, u"12345"_s);
    EXPECT_EQ(next->text(), u"12345"_s) << "a text that reads as the amount is left alone";
    EXPECT_EQ(f.draft().paymentTerms().nextAmountMinor(), std::optional<qint64>(12'345));
    // Removes the fixed amount, so the field shows the computed one again.
    f.card->automaticButton()->click();
    EXPECT_EQ(f.draft().paymentTerms().nextAmountMinor(), std::nullopt);
    EXPECT_EQ(next->text(), QString::number(computed()));
    f.card->allRemainingButton()->click();
    // The whole remainder, 100 000 less the advance of 10 000.
    EXPECT_EQ(next->text(), u"90000"_s);
}

// Runs the dialog through its ways of closing. Applying and Enter give the trimmed reason;
// Annuler, Esc and the close button give none.
TEST(InvoicePriceAdjustmentReasonDialog, OnlyATrimmedReasonOfThreeCharactersCloses) {
    struct Case {
        const char *what;
        std::function<void(InvoicePriceAdjustmentReasonDialog &)> answer;
        std::optional<QString> reason;
    };
    const std::vector<Case> cases{
        {"three letters in spaces",
         [](InvoicePriceAdjustmentReasonDialog &d) {
             d.field()->setText(u"  ab  "_s);
             // Six characters but two once trimmed: the click is ignored and the dialog stays
             // open, so the same case can go on with a valid reason.
             d.applyButton()->click();
             EXPECT_TRUE(d.isVisible()) << "two letters do nothing";
             d.field()->setText(u"  abc  "_s);
             d.applyButton()->click();
         },
         u"abc"_s},
        {"typed and Enter",
         [](InvoicePriceAdjustmentReasonDialog &d) {
             EXPECT_EQ(QApplication::focusWidget(), d.field()->lineEdit()) << "the field has the focus at once";
             QTest::keyClicks(d.field()->lineEdit(), u"Remise"_s);
             QTest::keyClick(d.field()->lineEdit(), Qt::Key_Return);
         },
         u"Remise"_s},
        {"Annuler", [](InvoicePriceAdjustmentReasonDialog &d) { d.cancelButton()->click(); }, std::nullopt},
        {"Esc", [](InvoicePriceAdjustmentReasonDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }, std::nullopt},
        {"close button", [](InvoicePriceAdjustmentReasonDialog &d) { d.titleRow()->closeButton()->click(); }, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own window, made active first, because the focus check and the typed
        // keys depend on an active window.
        QWidget window;
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        test::DialogAnswerer<InvoicePriceAdjustmentReasonDialog> answer([&c](InvoicePriceAdjustmentReasonDialog &d) {
            EXPECT_EQ(d.field()->label(), u"Motif obligatoire"_s);
            EXPECT_EQ(d.field()->helper(), InvoicePriceAdjustmentReasonDialog::kDefaultHelper);
            c.answer(d);
        });
        // Waits for the dialog's result while events keep running, which is when the answerer
        // above gets to act.
        const std::optional<QString> reason = test::awaitTask(askInvoicePriceAdjustmentReason(&window));
        // Cancelled cases expect no reason, which a dialog that didn't open could also give; this
        // tells the two apart.
        EXPECT_TRUE(answer.answered());
        EXPECT_EQ(reason, c.reason);
    }
}

} // namespace
} // namespace ledgra
