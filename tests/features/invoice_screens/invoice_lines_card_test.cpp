// The Produits tab's lines card: typing limits, what may be changed, catalogue
// choices and refused edits, and the one-row layout from 690 px.
#include "features/invoice_screens/presentation/invoice_lines_card.h"

#include "await_task.h"
#include "screenshots.h"
#include "fake_clock.h"
#include "workspace_test_fixtures.h"

#include "core/domain/secure_random.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_amount_field.h"
#include "core/widgets/ledgra_message_area.h"
#include "features/invoices/application/invoice_draft_controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;

// Builds a line with a description made from its id. With bound set, the catalogue price equals
// the unit price, so the line starts at its catalogue price, and the line also gets an item id and
// a sku.
InvoiceLineDraft lineOf(qint64 id, qint64 quantity, qint64 price, bool bound = false) {
    InvoiceLineDraftFields fields{.id = id, .description = u"Ligne %1"_s.arg(id), .quantity = quantity,
                                  .unitPriceMinor = price};
    if (bound) {
        fields.catalogPriceMinor = price;
        fields.catalogItemId = CatalogItemId(u"11111111-1111-4111-8111-11111111111%1"_s.arg(id % 10));
        fields.sku = u"SKU-%1"_s.arg(id);
    }
    return InvoiceLineDraft(fields);
}

// Starts from the default draft and replaces its lines and source reference. Without a source the
// draft counts as a manual one, which decides what the card lets the user change.
InvoiceDraft draftOf(QList<InvoiceLineDraft> lines, std::optional<QString> source = std::nullopt) {
    InvoiceDraftChanges changes{.lines = std::move(lines)};
    changes.sourceReference = std::move(source);
    return InvoiceDraft::defaultDraft().copyWith(changes);
}

// Puts the card in a shown window over a real draft controller. The controller is built from clock
// and random, so both must stay declared before it. The window comes after it and is destroyed
// first, taking the card along while the controller still exists.
struct Card {
    explicit Card(InvoiceDraft draft, bool canChangePrice = true, int width = 900)
        : controller(clock, random, std::move(draft)) {
        window.resize(width, 700);
        LedgraMessageArea::install(&window);
        card = new InvoiceLinesCard({.controller = &controller}, &window);
        card->setGeometry(0, 0, width, 600);
        card->setCanChangePrice(canChangePrice);
        // The card doesn't follow the controller by itself here: without this connection the draft
        // would change and the fields would keep their old state. Using the card as context ends
        // the connection when the card is deleted.
        QObject::connect(&controller, &InvoiceDraftController::changed, card, [this] { card->sync(); });
        window.show();
        test::processEvents();
    }
    // Looks a child up by object name and gives null when there is none, so tests can also check
    // that a field is absent.
    template <typename T = QWidget> T *named(const QString &name) const { return card->findChild<T *>(name); }
    QLineEdit *edit(const QString &name) const { return named<QLineEdit>(name); }
    const InvoiceLineDraft &line(int index) const { return controller.draft().lines().at(index); }

    test::FakeClock clock;
    SystemSecureRandom random;
    InvoiceDraftController controller;
    QWidget window;
    InvoiceLinesCard *card;
};

// Empties the field with a real key press before typing, so the draft first passes through the
// value of an empty field. An empty text stops there, which is how the emptied cases below work.
void retype(QLineEdit *edit, const QString &text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Checks both the text left in the field and the values in the draft, since the two differ once a
// field is emptied: the text is blank while the draft holds quantity 1 or price 0.
TEST(InvoiceLinesCard, TypingStaysWithinTheLinesExactLimits) {
    // Keys arrive one at a time, so a refused key leaves the digits before it. The draft's total
    // may reach 9 007 199 254 740 991, and a second line of 9 007 199 254 740 000 leaves 991. With
    // quantity 3, a price of 330 makes 990 and fits, while 331 makes 993, so its last digit is
    // dropped and 33 stays.
    const struct {
        const char *name;
        QList<InvoiceLineDraft> lines;
        QString field;
        QString typed;
        QString shown;
        qint64 quantity;
        qint64 price;
    } cases[] = {
        {"price 0 takes 999999 pieces", {lineOf(1, 1, 0)}, u"line-quantity-1"_s, u"999999"_s, u"999999"_s, 999999, 0},
        {"but not a millionth", {lineOf(1, 1, 0)}, u"line-quantity-1"_s, u"1000000"_s, u"100000"_s, 100000, 0},
        {"the other line leaves 991", {lineOf(1, 3, 1), lineOf(2, 1, 9'007'199'254'740'000)}, u"line-price-1"_s,
         u"331"_s, u"33"_s, 3, 33},
        {"330 fits", {lineOf(1, 3, 1), lineOf(2, 1, 9'007'199'254'740'000)}, u"line-price-1"_s, u"330"_s, u"330"_s, 3,
         330},
        {"a letter after 12", {lineOf(1, 1, 100)}, u"line-quantity-1"_s, u"12a"_s, u"12"_s, 12, 100},
        {"an emptied quantity is 1", {lineOf(1, 5, 100)}, u"line-quantity-1"_s, {}, {}, 1, 100},
        {"an emptied price is 0", {lineOf(1, 5, 100)}, u"line-price-1"_s, {}, {}, 5, 0},
    };
    for (const auto &c : cases) {
        Card card(draftOf(c.lines));
        QLineEdit *edit = card.edit(c.field);
        ASSERT_TRUE(edit) << c.name;
        retype(edit, c.typed);
        EXPECT_EQ(edit->text(), c.shown) << c.name;
        EXPECT_EQ(card.line(0).quantity(), c.quantity) << c.name;
        EXPECT_EQ(card.line(0).unitPriceMinor(), c.price) << c.name;
    }

    // Pasting takes another path than key presses: the minus sign is dropped and the digit kept,
    // rather than the whole text being refused.
    Card pasted(draftOf({lineOf(1, 1, 100)}));
    QApplication::clipboard()->setText(u"-5"_s);
    QLineEdit *quantity = pasted.edit(u"line-quantity-1"_s);
    quantity->setFocus();
    quantity->selectAll();
    quantity->paste();
    EXPECT_EQ(quantity->text(), u"5"_s);
}

// Crosses source, price right and line count. The edges are 1 line, which can't be deleted, and
// 100 lines, where adding stops and the limit note appears.
TEST(InvoiceLinesCard, WhatMayBeChangedFollowsTheSourceThePriceRightAndTheLineCount) {
    const auto lines = [](int count) {
        QList<InvoiceLineDraft> all{lineOf(1, 2, 500, true)};
        for (int id = 2; id <= count; ++id) {
            all.append(lineOf(id, 1, 100));
        }
        return all;
    };
    const struct {
        const char *name;
        std::optional<QString> source;
        bool priceRight;
        int count;
        bool add;
        bool remove;
        QString removeTip;
        bool price;
        bool boundQuantity;
    } cases[] = {
        {"one line", {}, true, 1, true, false, u"Une ligne est requise"_s, true, true},
        {"99 lines", {}, true, 99, true, true, u"Supprimer la ligne"_s, true, true},
        {"100 lines", {}, true, 100, false, true, u"Supprimer la ligne"_s, true, true},
        {"without the price right", {}, false, 2, false, false, u"Supprimer la ligne"_s, false, true},
        {"a shop order", u"vantro:order-7"_s, true, 2, false, false, u"Une ligne est requise"_s, true, true},
    };
    for (const auto &c : cases) {
        Card card(draftOf(lines(c.count), c.source), c.priceRight);
        EXPECT_EQ(card.named<LedgraActionButton>(u"add-invoice-line"_s)->isEnabled(), c.add) << c.name;
        // Asks whether the note would show within the card, whatever the state of the window
        // around it.
        EXPECT_EQ(card.named(u"invoiceLinesLimit"_s)->isVisibleTo(card.card), c.count >= 100) << c.name;
        auto *remove = card.named<QToolButton>(u"delete-line-1"_s);
        EXPECT_EQ(remove->isEnabled(), c.remove) << c.name;
        EXPECT_EQ(remove->toolTip(), c.removeTip) << c.name;
        const QString bound = card.line(0).catalogSelectionRevision() == 0
                                  ? u"1"_s
                                  : u"1-"_s + QString::number(card.line(0).catalogSelectionRevision());
        EXPECT_EQ(card.named(u"line-price-"_s + bound)->isEnabled(), c.price) << c.name;
        EXPECT_EQ(card.named(u"line-quantity-"_s + bound)->isEnabled(), c.boundQuantity) << c.name;
        if (c.count > 1) {
            EXPECT_EQ(card.named(u"line-quantity-2"_s)->isEnabled(), c.priceRight) << c.name;
        }
        EXPECT_EQ(card.named(u"shop-linked-product-1"_s) != nullptr, c.source.has_value()) << c.name;
    }
}

// A sourced draft with 5000 declared as paid can't have its price brought down to 1. The draft
// keeps 10000, the field goes back to it and the message area gives the reason.
TEST(InvoiceLinesCard, ARefusedEditIsToldAndTheFieldShowsTheDraftAgain) {
    InvoiceDraft sourced = draftOf({lineOf(1, 1, 10000)}, u"quorel:form-1:answer-2"_s)
                               .copyWith({.declaredPaidMinor = 5000});
    Card card(sourced);
    QLineEdit *price = card.edit(u"line-price-1"_s);
    price->setFocus();
    price->selectAll();
    // The key replaces the selected text in one change, 10000 to 1. Going through retype would
    // empty the field first and make the backspace a price change of its own.
    QTest::keyClicks(price, u"1"_s);
    test::processEvents();
    EXPECT_EQ(card.line(0).unitPriceMinor(), 10000);
    EXPECT_EQ(price->text(), u"10000"_s);
    EXPECT_EQ(LedgraMessageArea::of(card.card)->message(),
              u"Un prix inférieur à l’avance exige une correction de paiement séparée."_s);
}

// Starts one pixel under the limit, in the stacked layout, then widens the card past it.
TEST(InvoiceLinesCard, TypedTextSurvivesTheSwitchAt690Px) {
    Card card(draftOf({lineOf(1, 1, 100)}), true, 689);
    InvoiceLineEditor *editor = card.card->editor(1);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->isWide());
    QLineEdit *quantity = card.edit(u"line-quantity-1"_s);
    retype(quantity, u"42"_s);
    card.card->resize(900, 600);
    test::processEvents();
    EXPECT_TRUE(editor->isWide());
    // Comparing pointers proves that the field was moved and not rebuilt; a new field would lose
    // the focus and the cursor even if its text were copied.
    EXPECT_EQ(card.edit(u"line-quantity-1"_s), quantity);
    EXPECT_EQ(quantity->text(), u"42"_s);
    EXPECT_TRUE(quantity->hasFocus());
}

// The revision goes up when an article is chosen, so the line's fields get new names and the old
// ones disappear.
TEST(InvoiceLinesCard, ChoosingAnArticleGivesTheFieldsItsValuesUnderANewKey) {
    Card card(draftOf({lineOf(1, 1, 100)}));
    const InvoiceDraftTarget target = test::targetIn(test::kWorkspaceA, u"Atelier"_s, u"1"_s);
    // The target is set before the choice, and the article takes its workspace and business
    // profile from it so that the two agree.
    card.controller.updateTarget(target);
    const ConnectedImportCatalogItem article({.id = CatalogItemId(u"22222222-2222-4222-8222-222222222222"_s),
                                              .workspaceId = target.workspaceId(),
                                              .businessProfileId = target.businessProfileId(),
                                              .name = u"Coffret"_s,
                                              .unitPriceMinor = 7500,
                                              .currencyCode = u"XAF"_s,
                                              .sku = u"COF-1"_s,
                                              .installmentCount = 2});
    card.controller.selectCatalogItem(1, article);
    // Widgets given to deleteLater stay findable until their deferred deletion is delivered, so
    // this delivers it before the last check looks for the old price field.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qint64 revision = card.line(0).catalogSelectionRevision();
    ASSERT_GT(revision, 0);
    const QString suffix = u"1-"_s + QString::number(revision);
    // The quantity comes from the article's instalment count of 2, not from the 1 the line had
    // before.
    EXPECT_EQ(card.edit(u"line-quantity-"_s + suffix)->text(), u"2"_s);
    EXPECT_EQ(card.edit(u"line-price-"_s + suffix)->text(), u"7500"_s);
    EXPECT_FALSE(card.named(u"line-price-1"_s));
}

TEST(InvoiceLinesCard, Screenshots) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR is not set";
    }
    // The cards live as long as the callback, because a returned widget still uses its card's
    // controller. The shared pointer keeps the callback copyable, which a vector of unique
    // pointers would not.
    auto cards = std::make_shared<std::vector<std::unique_ptr<Card>>>();
    test::saveScreenshots(u"invoice-lines-card"_s, [cards](int width) -> QWidget * {
        auto card = std::make_unique<Card>(
            draftOf({lineOf(1, 2, 15000, true), lineOf(2, 1, 250000), lineOf(3, 3, 0)}), true, width);
        QWidget *widget = card->card;
        // Detached from its window, the widget isn't deleted with it and can be shown alone at the
        // requested width.
        widget->setParent(nullptr);
        cards->push_back(std::move(card));
        return widget;
    });
}

} // namespace
} // namespace ledgra
