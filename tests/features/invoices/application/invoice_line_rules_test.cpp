/*
 * Checks the rules for changing invoice lines: new ids, bounds on quantity and price, and binding
 * a line to a catalogue article or releasing it. Some tests call the value and update functions
 * directly, others go through the draft controller to see what it stores. Two limits run through
 * them: the editor's fixed maximums, and the room the other lines leave below the largest exact
 * integer. Drafts that came from a form also have a declared total, paid plus remaining, which
 * amount changes and article choices must preserve. Refused article choices must leave the
 * controller's draft as it was.
 */
#include "invoice_controller_test_support.h"

#include "core/domain/exact_integer.h"
#include "features/invoices/application/invoice_catalog_selection.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/application/invoice_draft_line_updates.h"
#include "features/invoices/application/invoice_line_draft_values.h"

namespace ledgra::invoice_testing {
namespace {

using ledgra::testing::argumentFailureOf;

// Expected when the chosen article costs less than the declared total, a gap that no discount can
// close.
const QString kBelowDeclared = u"Le tarif de ce produit est inférieur au total déclaré. Vérifiez le produit et les "
                               u"montants avant de continuer."_s;

// Adds a target, which an article needs before it can be selected: the controller refuses one on a
// draft without a target.
InvoiceDraft targeted(QList<InvoiceLineDraft> lines) {
    InvoiceDraftFields fields = draftOf(std::move(lines)).fields();
    fields.target = target();
    return InvoiceDraft(std::move(fields));
}

// Line 2 takes all but 991 of the exact range.
InvoiceDraft roomOf991(qint64 quantity = 1, qint64 price = 100) {
    // With the default price of 100, nine units (900) fit into the room of 991 and ten (1000) do
    // not.
    return targeted({line(1, quantity, price), line(2, 1, kMaxExactInteger - 991)});
}

TEST(InvoiceLineDraftValues, NextIdFollowsTheLargestId) {
    // The next id comes from the largest id, 5, not from the last line or the number of lines. An
    // empty draft gives 2, as the default draft does, so id 1 is not handed out even then.
    EXPECT_EQ(InvoiceLineDraftValues::nextId(draftOf({line(1, 1, 0), line(5, 1, 0), line(3, 1, 0)})), 6);
    EXPECT_EQ(InvoiceLineDraftValues::nextId(draftOf({})), 2);
    EXPECT_EQ(InvoiceLineDraftValues::nextId(InvoiceDraft::defaultDraft()), 2);
}

TEST(InvoiceLineDraftValues, TheRoomLeftByTheOtherLinesBoundsQuantityAndPrice) {
    const auto draft = roomOf991(3, 100);
    // The line's own amount of 3 x 100 is not subtracted: the room is what the other lines leave.
    // Both maximums round down, 991 / 100 = 9 and 991 / 3 = 330, so the resulting amount still
    // fits.
    EXPECT_EQ(InvoiceLineDraftValues::remainingFor(draft, 1), 991);
    EXPECT_EQ(InvoiceLineDraftValues::maximumQuantity(draft, 1), 9);
    EXPECT_EQ(InvoiceLineDraftValues::maximumUnitPrice(draft, 1), 330);
    // Without a price or with a small total the editor's own bounds hold.
    EXPECT_EQ(InvoiceLineDraftValues::maximumQuantity(roomOf991(1, 0), 1), 999999);
    EXPECT_EQ(InvoiceLineDraftValues::maximumUnitPrice(targeted({line(1, 2, 5)}), 1), 999999999999);

    const auto noQuantity = targeted({line(1, 0, 100)});
    // A quantity of 0 gives no price limit to compute, so it is reported as a bad quantity
    // argument.
    EXPECT_EQ(argumentFailureOf([&] { InvoiceLineDraftValues::maximumUnitPrice(noQuantity, 1); }).name,
              u"quantity"_s);
    EXPECT_EQ(messageOf<StateException>([&] { InvoiceLineDraftValues::maximumQuantity(draft, 7); }),
              u"Ligne de facture introuvable."_s);
    // Other lines already past the limit leave no exact room at all.
    const auto over = targeted({line(1, 1, 1), line(2, 1, kMaxExactInteger), line(3, 1, kMaxExactInteger)});
    EXPECT_EQ(messageOf<StateException>([&] { InvoiceLineDraftValues::remainingFor(over, 1); }),
              u"Sous-total hors précision exacte."_s);
}

TEST(InvoiceLineDraftValues, QuantityAndPriceBounds) {
    // The two ends behave differently: values below 1 are raised to 1, while values above 999999
    // are refused rather than cut. An empty stored value marks the refused case.
    const struct {
        qint64 quantity;
        std::optional<qint64> stored;
    } quantities[] = {{0, 1}, {-4, 1}, {1, 1}, {999999, 999999}, {1000000, std::nullopt}};
    for (const auto &c : quantities) {
        SCOPED_TRACE(c.quantity);
        if (c.stored) {
            EXPECT_EQ(InvoiceLineDraftValues::quantity(c.quantity), *c.stored);
        } else {
            EXPECT_EQ(argumentFailureOf([&] { InvoiceLineDraftValues::quantity(c.quantity); }).name, u"quantity"_s);
        }
    }
    // Prices follow the same pattern, with 0 as the floor: -5 becomes 0, twelve nines are kept,
    // and 10^12 is refused.
    EXPECT_EQ(InvoiceLineDraftValues::unitPrice(-5), 0);
    EXPECT_EQ(InvoiceLineDraftValues::unitPrice(999999999999), 999999999999);
    EXPECT_EQ(argumentFailureOf([&] { InvoiceLineDraftValues::unitPrice(1000000000000); }).name,
              u"unitPriceMinor"_s);
}

TEST(InvoiceLineUpdates, TheControllerStoresBoundedValues) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random, targeted({line(1, 2, 100)}));
    controller.updateLine(1, {.quantity = 0});
    EXPECT_EQ(controller.draft().lines().first().quantity(), 1);
    controller.updateLine(1, {.unitPriceMinor = -5});
    EXPECT_EQ(controller.draft().lines().first().unitPriceMinor(), 0);
    // The refused update must not leave a trace: the quantity is still the 1 stored by the first
    // update.
    EXPECT_THROW(controller.updateLine(1, {.quantity = 1000000}), ArgumentException);
    EXPECT_EQ(controller.draft().lines().first().quantity(), 1);
}

TEST(InvoiceLineUpdates, ALineNeverPassesTheExactLimit) {
    const auto draft = roomOf991();
    // 9 x 100 = 900 fits into 991, 10 x 100 = 1000 does not. The price of 992 at quantity 1 is a
    // single unit too much. Here too the update is refused, not reduced to the maximum that would
    // fit.
    EXPECT_EQ(updateInvoiceDraftLine(draft, 1, {.quantity = 9}).lines().first().quantity(), 9);
    EXPECT_EQ(messageOf<ArgumentException>([&] { updateInvoiceDraftLine(draft, 1, {.quantity = 10}); }),
              u"Montant de ligne hors précision exacte"_s);
    EXPECT_EQ(messageOf<ArgumentException>([&] { updateInvoiceDraftLine(draft, 1, {.unitPriceMinor = 992}); }),
              u"Montant de ligne hors précision exacte"_s);
}

TEST(InvoiceLineUpdates, AmountsKeepTheDeclaredTotalButATextEditDoesNot) {
    // A form draft declared at 30 000 on one catalogue line of 10 000.
    const auto form = formDraft(catalogLine(1, 1, 10000), 10000, 20000).copyWith({.discountMinor = 0});
    // The declared total is 10000 + 20000 = 30000. At quantity 2 the unit price becomes 30000 / 2
    // = 15000 instead of staying at 10000, so the line matches the declaration with no discount,
    // and it stays bound to its article.
    const auto doubled = updateInvoiceDraftLine(form, 1, {.quantity = 2});
    const auto &bound = doubled.lines().first();
    EXPECT_EQ(bound.unitPriceMinor(), 15000);
    EXPECT_EQ(bound.catalogSelectionRevision(), 1);
    EXPECT_TRUE(bound.catalogItemId());
    EXPECT_EQ(doubled.discountMinor(), 0);
    EXPECT_EQ(doubled.declaredPaidMinor(), 10000);
    EXPECT_EQ(doubled.declaredRemainingMinor(), 20000);

    // Changing the text does not trigger that repricing: the line stays at 10000 although 30000 is
    // declared.
    const auto renamed = updateInvoiceDraftLine(form, 1, {.description = u"Formation"_s});
    EXPECT_EQ(renamed.lines().first().description(), u"Formation"_s);
    EXPECT_EQ(renamed.lines().first().unitPriceMinor(), 10000);
    EXPECT_EQ(renamed.totalMinor(), 10000);
}

TEST(InvoiceCatalogSelection, AnArticleOfAnotherBrandLeavesTheLine) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random, targeted({line(1, 1, 700)}));
    // A full copy taken beforehand, so the comparison after each refusal covers the whole draft
    // and not just the line.
    const InvoiceDraft before = controller.draft();
    const auto foreignWorkspace = articleOf(otherTarget(u"eeeeeeee-0000-4000-8000-000000000005"_s), 500);
    const auto foreignBrand = articleOf(otherTarget(), 500);
    const auto foreignCurrency = articleOf(target(u"USD"_s), 500);
    // Workspace, brand and currency are tried one at a time, and all three give the same message.
    for (const auto *item : {&foreignWorkspace, &foreignBrand, &foreignCurrency}) {
        EXPECT_EQ(messageOf<FormatException>([&] { controller.selectCatalogItem(1, *item); }),
                  u"Produit hors de cette marque."_s);
        EXPECT_TRUE(controller.draft() == before);
    }
    // A controller without a target refuses even an article that would suit the usual one, because
    // there is no brand to compare it with.
    InvoiceDraftController untargeted(clock, random);
    EXPECT_EQ(messageOf<FormatException>([&] { untargeted.selectCatalogItem(1, articleOf(target(), 500)); }),
              u"Produit hors de cette marque."_s);
}

TEST(InvoiceCatalogSelection, TheArticleGivesTheLineItsNameCountAndPrice) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random,
                                      targeted({line(1, 5, 700), line(2, 1, 300)}).copyWith({.discountMinor = 100}));
    // The article's three instalments of 2000 replace the line's 5 x 700, quantity included. The
    // unit price stored is the instalment, not the full 6000.
    controller.selectCatalogItem(1, articleOf(target(), 6000, 3, 2000));
    const auto &bound = controller.draft().lines().first();
    EXPECT_EQ(bound.id(), 1);
    EXPECT_EQ(bound.description(), u"Formation complète"_s);
    EXPECT_EQ(bound.quantity(), 3);
    EXPECT_EQ(bound.unitPriceMinor(), 2000);
    EXPECT_EQ(bound.catalogPriceMinor(), 2000);
    EXPECT_EQ(bound.sku(), u"FORM-1"_s);
    EXPECT_EQ(bound.catalogSelectionRevision(), 1);
    // A manual draft keeps its discount.
    EXPECT_EQ(controller.draft().discountMinor(), 100);

    // Without an instalment price the unit price counts once.
    controller.selectCatalogItem(2, articleOf(target(), 4500));
    EXPECT_EQ(controller.draft().lines().last().quantity(), 1);
    EXPECT_EQ(controller.draft().lines().last().unitPriceMinor(), 4500);

    // An article that does not fit the room left by the other lines.
    const auto crowded = roomOf991();
    // One instalment of 1000 is more than the room of 991 passed as the last argument.
    EXPECT_EQ(messageOf<FormatException>(
                  [&] { applyInvoiceCatalogSelection(crowded, 1, articleOf(target(), 1000, 1), 991); }),
              u"Montant du produit invalide."_s);
    // A negative instalment price is refused with the same message, so a small or negative product
    // can't slip under the room check.
    EXPECT_EQ(messageOf<FormatException>(
                  [&] { applyInvoiceCatalogSelection(crowded, 1, articleOf(target(), 1000, 2, -1), 991); }),
              u"Montant du produit invalide."_s);
    // The room is inclusive: an article of exactly 991 is accepted.
    EXPECT_EQ(applyInvoiceCatalogSelection(crowded, 1, articleOf(target(), 991), 991).lines().first().unitPriceMinor(),
              991);
}

TEST(InvoiceCatalogSelection, AFormDraftKeepsItsDeclaredTotal) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random, formDraft(line(1, 1, 50000), 20000, 30000));
    // The article comes to 3 x 20000 = 60000 against a declared 20000 + 30000 = 50000. The
    // difference of 10000 becomes the discount, which keeps the total, the paid part and the
    // remaining part as declared.
    controller.selectCatalogItem(1, articleOf(target(), 60000, 3, 20000));
    const auto &draft = controller.draft();
    EXPECT_EQ(draft.lines().first().quantity(), 3);
    EXPECT_EQ(draft.lines().first().unitPriceMinor(), 20000);
    EXPECT_EQ(draft.discountMinor(), 10000);
    EXPECT_EQ(draft.totalMinor(), 50000);
    EXPECT_EQ(draft.declaredPaidMinor(), 20000);
    EXPECT_EQ(draft.declaredRemainingMinor(), 30000);

    InvoiceDraftController cheaper(clock, random, formDraft(line(1, 1, 50000), 20000, 30000));
    const InvoiceDraft before = cheaper.draft();
    // 3 x 15000 = 45000 is below the declared 50000. Meeting the declaration would take a negative
    // discount, so the choice is refused and the draft stays as it was.
    EXPECT_EQ(messageOf<FormatException>([&] { cheaper.selectCatalogItem(1, articleOf(target(), 45000, 3, 15000)); }),
              kBelowDeclared);
    EXPECT_TRUE(cheaper.draft() == before);
}

TEST(InvoiceCatalogSelection, ClearingTheArticleRaisesTheRevisionEachTime) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random, targeted({catalogLine(1, 2, 500)}));
    controller.clearCatalogItem(1);
    // The second call finds no article left to remove, yet it still counts, which is why the
    // revision reads 2.
    controller.clearCatalogItem(1);
    const auto &cleared = controller.draft().lines().first();
    EXPECT_EQ(cleared.catalogSelectionRevision(), 2);
    // Everything that came from the catalogue goes: item id, catalogue price and code. The text,
    // quantity and unit price stay, so the line remains usable as a free line.
    EXPECT_FALSE(cleared.catalogItemId());
    EXPECT_FALSE(cleared.catalogPriceMinor());
    EXPECT_FALSE(cleared.sku());
    EXPECT_EQ(cleared.description(), u"Article"_s);
    EXPECT_EQ(cleared.quantity(), 2);
    EXPECT_EQ(cleared.unitPriceMinor(), 500);
    // Unbound, the line may move to another target.
    controller.updateTarget(otherTarget());
    EXPECT_EQ(controller.draft().target()->key(), otherTarget().key());
}

} // namespace
} // namespace ledgra::invoice_testing
