// The Remise tab: the shortcut, rate and dollar figures, and the discount
// field with its refusals.
#include "features/invoice_screens/application/invoice_summary_figures.h"
#include "features/invoice_screens/presentation/invoice_summary_card.h"

#include "await_task.h"
#include "fake_clock.h"
#include "screenshots.h"

#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_amount_field.h"
#include "core/widgets/ledgra_message_area.h"
#include "features/invoices/application/invoice_draft_controller.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <limits>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

// Checks the discount arithmetic on plain numbers first, then the card that displays it. Summary
// joins a draft controller to the card: a click or keystroke changes the draft, the controller
// signals the change, and sync() refreshes the figures. The typed text and the applied discount
// are checked separately, because they may differ while the field has focus. The draft holds the
// applied value, and the field returns to it when focus leaves.
TEST(InvoiceSummaryFigures, ShortcutsRatesAndDollars) {
    // Halves round up: 10 % of 12345 is 1234.5 and gives 1235, while 5 % is 617.25 and gives 617.
    // The last row has an odd subtotal so large that half of it must still be exact to the unit.
    const struct {
        qint64 subtotal;
        int percent;
        qint64 discount;
    } shortcuts[] = {{12345, 5, 617}, {12345, 10, 1235}, {12345, 25, 3086}, {12345, 50, 6173}, {0, 50, 0},
                     {9'007'199'254'740'991, 50, 4'503'599'627'370'496}};
    for (const auto &c : shortcuts) {
        EXPECT_EQ(invoice_summary::shortcutDiscount(c.subtotal, c.percent), c.discount) << c.subtotal << " " << c.percent;
    }
    EXPECT_EQ(invoice_summary::discountRate(1250, 10000), u"12.50 %"_s);
    // A zero subtotal has no rate to divide out, so it gives a plain "0 %" without decimals.
    EXPECT_EQ(invoice_summary::discountRate(0, 0), u"0 %"_s);
    EXPECT_EQ(invoice_summary::discountRate(1, 3), u"33.33 %"_s);
    // 100000 × 100 / 567 is 17636.68, rounded to 17637 cents. A zero rate gives no value, and an
    // amount too large to multiply by 100 stops at the largest qint64.
    EXPECT_EQ(invoice_summary::usCents(100000, 567), 17637);
    EXPECT_EQ(invoice_summary::usCents(100000, 0), std::nullopt);
    EXPECT_EQ(invoice_summary::usCents(std::numeric_limits<qint64>::max(), 1), std::numeric_limits<qint64>::max());
}

// One line of quantity 1, so the subtotal equals the price; shipping is added to the total but is
// no part of the subtotal.
InvoiceDraft draftOf(qint64 price, qint64 shipping = 0) {
    InvoiceDraftFields fields = InvoiceDraft::defaultDraft().fields();
    fields.lines = {InvoiceLineDraft({.id = 1, .description = u"Coffret"_s, .quantity = 1, .unitPriceMinor = price})};
    fields.shippingMinor = shipping;
    return InvoiceDraft(fields);
}

struct Summary {
    explicit Summary(InvoiceDraft draft) : controller(clock, random, std::move(draft)) {
        window.resize(700, 600);
        // Installed on the window before the card is used, so that LedgraMessageArea::of() can
        // find it from the card.
        LedgraMessageArea::install(&window);
        card = new InvoiceSummaryCard(&controller, &window);
        card->setGeometry(0, 0, 700, 560);
        QObject::connect(&controller, &InvoiceDraftController::changed, card, [this] { card->sync(); });
        window.show();
        test::processEvents();
    }
    QString value(const QString &name) const { return card->findChild<QLabel *>(name)->text(); }
    QLineEdit *discount() const { return card->findChild<QLineEdit *>(u"invoice-discount"_s); }
    LedgraActionButton *button(const QString &name) const { return card->findChild<LedgraActionButton *>(name); }

    // The window is declared after the controller, so it is destroyed first and takes the card
    // with it while the controller still exists.
    test::FakeClock clock;
    SystemSecureRandom random;
    InvoiceDraftController controller;
    QWidget window;
    InvoiceSummaryCard *card;
};

TEST(InvoiceSummaryCard, TheDiscountFieldAndShortcutsSetTheDraftsDiscount) {
    Summary s(draftOf(12345, 2000));
    EXPECT_EQ(s.value(u"summary-subtotal"_s), u"12 345 FCFA"_s);
    QTest::mouseClick(s.button(u"discount-10"_s), Qt::LeftButton);
    EXPECT_EQ(s.controller.draft().discountMinor(), 1235);
    EXPECT_EQ(s.discount()->text(), u"1235"_s);
    // 1235 / 12345 is 10.004 %, shown with two decimals.
    EXPECT_EQ(s.value(u"summary-rate"_s), u"10.00 %"_s);

    // Above the subtotal: the typed text stays, the discount applied is the subtotal.
    s.discount()->setFocus();
    s.discount()->selectAll();
    QTest::keyClicks(s.discount(), u"20000"_s);
    EXPECT_EQ(s.discount()->text(), u"20000"_s);
    EXPECT_EQ(s.value(u"summary-discount"_s), u"- 12 345 FCFA"_s);
    // The discount is limited to 12345, which brings the goods to 0 and leaves only the 2000 of
    // shipping.
    EXPECT_EQ(s.value(u"summary-total"_s), u"2 000 FCFA"_s);

    QTest::mouseClick(s.button(u"discount-clear"_s), Qt::LeftButton);
    EXPECT_EQ(s.controller.draft().discountMinor(), 0);
    // Moves focus out of the field, after which a zero discount reads as empty text and not "0".
    s.card->setFocus();
    test::processEvents();
    EXPECT_TRUE(s.discount()->text().isEmpty());

    s.card->setCanChangePrice(false);
    // With price changes locked, this click would otherwise set 6173; the draft must stay at 0.
    QTest::mouseClick(s.button(u"discount-50"_s), Qt::LeftButton);
    EXPECT_EQ(s.controller.draft().discountMinor(), 0);
    EXPECT_FALSE(s.discount()->isEnabled());

    // Still works while prices are locked, since it only reports that the figures were checked.
    QTest::mouseClick(s.button(u"save-local-draft"_s), Qt::LeftButton);
    EXPECT_EQ(LedgraMessageArea::of(s.card)->message(),
              u"Calculs vérifiés dans cet écran. La préparation reste locale et n’est pas enregistrée en base. "
              u"Utilisez « Émettre la facture Ledgra » pour créer la facture."_s);
}

TEST(InvoiceSummaryCard, ARefusedDiscountIsToldUnderTheFieldAndTheDraftsValueComesBackOnLeaving) {
    // With 6000 already paid on a subtotal of 10000, the discount can be at most 4000.
    Summary s(draftOf(10000).copyWith({.declaredPaidMinor = 6000, .sourceReference = u"quorel:form-1:answer-2"_s}));
    s.discount()->setFocus();
    QTest::keyClicks(s.discount(), u"5000"_s);
    // Each keystroke is applied in turn: 5, 50 and 500 are accepted, then 5000 would leave 5000 to
    // pay, less than the 6000 advance. The last accepted value, 500, remains.
    EXPECT_EQ(s.controller.draft().discountMinor(), 500);
    auto *field = s.card->discountField();
    EXPECT_EQ(field->error(), u"Un prix inférieur à l’avance exige une correction de paiement séparée."_s);
    s.button(u"save-local-draft"_s)->setFocus();
    test::processEvents();
    // Until now the field still held the refused 5000; losing focus replaces it with the draft's
    // value.
    EXPECT_EQ(s.discount()->text(), u"500"_s);
}

TEST(InvoiceSummaryCard, DollarsShowOnlyForAUsdDocument) {
    const struct {
        qint64 rate;
        QString shown;
    } cases[] = {{567, u"176,37 USD"_s}, {1, u"100 000,00 USD"_s}};
    for (const auto &c : cases) {
        InvoiceDraft draft = draftOf(100000);
        InvoicePaymentTermsFields terms = draft.paymentTerms().fields();
        terms.displayCurrency = u"USD"_s;
        terms.xafPerUsd = c.rate;
        Summary s(draft.copyWith({.paymentTerms = InvoicePaymentTerms(terms)}));
        // isVisibleTo() asks whether the label itself is hidden within the card, whatever the
        // state of the window.
        EXPECT_TRUE(s.card->findChild<QLabel *>(u"summary-dollars"_s)->isVisibleTo(s.card));
        EXPECT_EQ(s.value(u"summary-dollars"_s), c.shown) << c.rate;
    }
    Summary xaf(draftOf(100000));
    EXPECT_FALSE(xaf.card->findChild<QLabel *>(u"summary-dollars"_s)->isVisibleTo(xaf.card));
}

TEST(InvoiceSummaryCard, Screenshots) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR is not set";
    }
    // Owns the fixtures past the callback, because each returned card still points to the
    // controller inside its Summary.
    auto summaries = std::make_shared<std::vector<std::unique_ptr<Summary>>>();
    test::saveScreenshots(u"invoice-summary-card"_s, [summaries](int width) -> QWidget * {
        auto summary = std::make_unique<Summary>(draftOf(12345, 2000).copyWith({.discountMinor = 1235}));
        QWidget *widget = summary->card;
        widget->setParent(nullptr);
        widget->resize(width, 560);
        summaries->push_back(std::move(summary));
        return widget;
    });
}

} // namespace
} // namespace ledgra
