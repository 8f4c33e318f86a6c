/*
 * Tests the controller that holds an invoice draft and changes it one operation at a time. A large
 * table runs the operations under one contract: a stored change emits changed once, and the change
 * step, which resolves the payment terms again, reads the clock once; a no-op or a failure leaves
 * the draft and the next line id as they were. The tests after it cover construction, operation
 * ids, and the rules that tie target, author, template, discount, currency and due date together.
 * The fake clock and random source make dates and ids predictable.
 */
#include "invoice_controller_test_support.h"

#include "core/domain/exact_integer.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/domain/invoice_declared_balance.h"
#include "features/invoices/domain/invoice_installment_rules.h"
#include "features/invoices/domain/invoice_operation_id.h"
#include "features/invoices/domain/veyra_invoice_replacement_shape.h"

#include <QRegularExpression>
#include <QSet>

#include <QSignalSpy>

#include <functional>

namespace ledgra::invoice_testing {
namespace {

using ledgra::testing::argumentFailureOf;

// Service is the default type; tests of declared instalment counts must ask for training, as other
// types refuse them.
InvoiceDraft withTarget(QList<InvoiceLineDraft> lines, InvoiceTemplateType type = InvoiceTemplateType::service) {
    InvoiceDraftFields fields = draftOf(std::move(lines), type).fields();
    fields.target = target();
    return InvoiceDraft(std::move(fields));
}

// Totals 1 × 10000 + 2 × 5000 = 20000 and uses ids 1 and 2. Many expected values in the table rest
// on these figures, so changing them means working those out again.
InvoiceDraft manual() { return withTarget({line(1, 1, 10000), line(2, 2, 5000)}); }

// A manual draft with an author and an expected source hash.
InvoiceDraft withAuthor() {
    InvoiceDraftFields fields = manual().fields();
    fields.author = authorIn(target().workspaceId().value());
    // Has the length of a hex SHA-256 but belongs to no content; it is there so a test can see it
    // being dropped.
    fields.expectedSourceSha256 = QString(64, u'a');
    return InvoiceDraft(std::move(fields));
}

// Sits exactly at the limit where addLine stops adding.
InvoiceDraft hundredLines() {
    QList<InvoiceLineDraft> lines;
    for (qint64 id = 1; id <= 100; ++id) {
        lines.append(line(id, 1, 100));
    }
    return withTarget(lines);
}

// A USD form draft: 50 $ paid and 30 $ due, 45 360 XAF at 567 XAF per dollar.
InvoiceDraft usdForm() {
    return formDraft(line(1, 1, 45360), 28350, 17010,
                     {{"price_paid", "50"}, {"remaining_balance", "30"}, {"ledgra_source_currency", "USD"}});
}

// The terms are those of the change step at `now`: a document date, and a
// due date within the delay that the advance allows.
void expectResolvedTerms(const InvoiceDraft &draft, const QDateTime &now) {
    const InvoicePaymentTerms &terms = draft.paymentTerms();
    ASSERT_TRUE(terms.documentAt());
    ASSERT_TRUE(terms.paymentAt());
    // The draft already carries resolved terms, so equality also shows that resolving them again
    // at the same time changes nothing.
    EXPECT_EQ(terms, resolveInvoiceTerms(draft, now));
    // Amounts that do not add up give no usable share paid, so the bound on the due date is
    // checked for consistent drafts only.
    if (invoiceDeclaredAmountsError(draft)) {
        return;
    }
    const qint64 paid = draft.installmentPaidMinor();
    // The delay follows from the paid part of paid plus remaining: 50000 of 100000 allows 15 days,
    // 50000 of 300000 allows 7.
    const qint64 delay = InvoiceInstallmentRules::advanceDays(draft.installmentCount(), paid,
                                                              paid + draft.installmentRemainingMinor());
    const QDate day = terms.paymentAt()->date();
    ASSERT_TRUE(terms.dueAt());
    // Both ends are allowed, and dates are compared without their time of day.
    EXPECT_GE(terms.dueAt()->date(), day);
    EXPECT_LE(terms.dueAt()->date(), day.addDays(delay));
}

// The first two store and emit changed once; they differ in the clock, read once with the change
// step and not at all without it. A noOp returns quietly and fails throws, both leaving the draft
// as it was.
enum class Outcome { changeStep, withoutChangeStep, noOp, fails };

struct Operation {
    const char *name;
    // A function rather than a draft, so the draft is built inside the loop under the trace of its
    // own row.
    std::function<InvoiceDraft()> start;
    std::function<void(InvoiceDraftController &)> act;
    Outcome outcome;
    // Empty by default, and an empty function tests false, so a row may leave it out.
    std::function<void(const InvoiceDraft &)> check = {};
};

// Some rows record behaviour that is easy to break by tidying up. Removing an unknown line id
// still counts as a change, while removing the sole line does nothing. A customer name loses its
// leading blanks but keeps the trailing ones, whereas email and phone are trimmed at both ends.
// Selecting the target's own key again is a no-op even though an object was passed.
TEST(InvoiceDraftController, EveryOperationStoresOnceOrNotAtAll) {
    const auto article = articleOf(target(), 7000);
    // Belongs to another workspace as well as another brand. The rows capture both articles by
    // reference, so they must live until the loop ends.
    const auto foreign = articleOf(otherTarget(u"eeeeeeee-0000-4000-8000-000000000005"_s), 7000);
    // Amounts follow from the starting draft. Quantity 4 on the first line gives 4 × 10000 + 2 ×
    // 5000 = 50000, and a discount of 1500 leaves 18500 of 20000. For the dollar form, switching
    // the source to XAF reads the answer 50 as 50 francs rather than 28350, and clearing the
    // remainder lowers the total to the 28350 already paid.
    const QList<Operation> operations{
        {"addLine", manual, [](auto &c) { c.addLine(); }, Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_EQ(d.lines().last().id(), 3); }},
        {"addLine at 100 lines", hundredLines, [](auto &c) { c.addLine(); }, Outcome::noOp},
        {"removeLine", manual, [](auto &c) { c.removeLine(2); }, Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_EQ(d.lines().size(), 1); }},
        {"removeLine of an unknown id", manual, [](auto &c) { c.removeLine(9); }, Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_EQ(d.lines().size(), 2); }},
        {"removeLine of the only line", [] { return withTarget({line(1, 1, 100)}); },
         [](auto &c) { c.removeLine(1); }, Outcome::noOp},
        {"updateLine description only", manual, [](auto &c) { c.updateLine(1, {.description = u"Atelier"_s}); },
         Outcome::changeStep, [](const InvoiceDraft &d) { EXPECT_EQ(d.lines().first().description(), u"Atelier"_s); }},
        {"updateLine quantity", manual, [](auto &c) { c.updateLine(1, {.quantity = 4}); }, Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_EQ(d.subtotalMinor(), 50000); }},
        {"updateLine beyond the quantity bound", manual, [](auto &c) { c.updateLine(1, {.quantity = 1000000}); },
         Outcome::fails},
        {"selectCatalogItem", manual, [&](auto &c) { c.selectCatalogItem(2, article); }, Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_TRUE(d.lines().last().catalogItemId()); }},
        {"selectCatalogItem of another brand", manual, [&](auto &c) { c.selectCatalogItem(2, foreign); },
         Outcome::fails},
        {"clearCatalogItem", [] { return withTarget({catalogLine(1, 1, 500)}); },
         [](auto &c) { c.clearCatalogItem(1); }, Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_FALSE(d.lines().first().catalogItemId()); }},
        {"updateTarget", manual, [](auto &c) { c.updateTarget(otherTarget()); }, Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_EQ(d.target()->key(), otherTarget().key()); }},
        {"updateTarget to the same key", manual, [](auto &c) { c.updateTarget(target()); }, Outcome::noOp},
        {"updateTarget with a catalogue line", [] { return withTarget({catalogLine(1, 1, 500)}); },
         [](auto &c) { c.updateTarget(otherTarget()); }, Outcome::fails},
        {"updateAuthor", manual, [](auto &c) { c.updateAuthor(authorIn(target().workspaceId().value())); },
         Outcome::changeStep, [](const InvoiceDraft &d) { EXPECT_TRUE(d.author()); }},
        {"updateAuthor of another workspace", manual,
         [](auto &c) { c.updateAuthor(authorIn(u"eeeeeeee-0000-4000-8000-000000000005"_s)); }, Outcome::fails},
        {"updateTemplate", manual, [](auto &c) { c.updateTemplate(InvoiceTemplateType::retail); },
         Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_EQ(d.templateType(), InvoiceTemplateType::retail); }},
        {"updateDocumentFormat", manual, [](auto &c) { c.updateDocumentFormat(InvoiceDocumentFormat::pos80); },
         Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_EQ(d.documentFormat(), InvoiceDocumentFormat::pos80); }},
        {"updatePresentation", manual, [](auto &c) { c.updatePresentation(DocumentPresentation::defaults()); },
         Outcome::changeStep, [](const InvoiceDraft &d) { EXPECT_TRUE(d.presentation()); }},
        {"updatePaymentTerms", manual,
         [](auto &c) { c.updatePaymentTerms(c.draft().paymentTerms().copyWith({.displayCurrency = u"USD"_s})); },
         Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_EQ(d.paymentTerms().displayCurrency(), u"USD"_s); }},
        {"updateSourceCurrency", usdForm, [](auto &c) { c.updateSourceCurrency(u"XAF"_s); }, Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_EQ(d.declaredPaidMinor(), 50); }},
        {"updateSourceCurrency of a manual draft", manual, [](auto &c) { c.updateSourceCurrency(u"USD"_s); },
         Outcome::fails},
        {"updateDiscountMinor", manual, [](auto &c) { c.updateDiscountMinor(1500); }, Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_EQ(d.totalMinor(), 18500); }},
        {"updateDiscountMinor beyond 2^53 - 1", manual, [](auto &c) { c.updateDiscountMinor(kMaxExactInteger + 1); },
         Outcome::fails},
        {"updateDeclaredInstallmentCount", [] { return withTarget({line(1, 1, 100)}, InvoiceTemplateType::training); },
         [](auto &c) { c.updateDeclaredInstallmentCount(3); }, Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_EQ(d.declaredInstallmentCount(), 3); }},
        {"updateDeclaredInstallmentCount on a service draft", manual,
         [](auto &c) { c.updateDeclaredInstallmentCount(3); }, Outcome::fails},
        {"totalFillDeclaredAmounts", manual, [](auto &c) { c.totalFillDeclaredAmounts(); }, Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_EQ(d.declaredPaidMinor(), 20000); }},
        {"totalFillDeclaredAmounts with amounts that do not add up",
         [] { return formDraft(line(1, 1, 45360), 100, 100); }, [](auto &c) { c.totalFillDeclaredAmounts(); },
         Outcome::fails},
        {"cleanDeclaredRemainder", usdForm, [](auto &c) { c.cleanDeclaredRemainder(u"Remise fidélité"_s); },
         Outcome::changeStep, [](const InvoiceDraft &d) { EXPECT_EQ(d.totalMinor(), 28350); }},
        {"cleanDeclaredRemainder with a short reason", usdForm,
         [](auto &c) { c.cleanDeclaredRemainder(u" ab "_s); }, Outcome::fails},
        {"prepareNewInvoiceWithoutAdvance", manual, [](auto &c) { c.prepareNewInvoiceWithoutAdvance(); },
         Outcome::changeStep, [](const InvoiceDraft &d) { EXPECT_EQ(d.declaredRemainingMinor(), 20000); }},
        {"updatePriceAdjustmentReason", manual, [](auto &c) { c.updatePriceAdjustmentReason(u"  Geste  "_s); },
         Outcome::withoutChangeStep,
         [](const InvoiceDraft &d) { EXPECT_EQ(d.priceAdjustmentReason(), u"Geste"_s); }},
        {"clearAuthor", withAuthor, [](auto &c) { c.clearAuthor(); }, Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_FALSE(d.author()); }},
        {"clearAuthor without an author", manual, [](auto &c) { c.clearAuthor(); }, Outcome::noOp},
        {"updateCustomerName", manual, [](auto &c) { c.updateCustomerName(u" \t Awa Diallo  "_s); },
         Outcome::changeStep, [](const InvoiceDraft &d) { EXPECT_EQ(d.customerName(), u"Awa Diallo  "_s); }},
        {"updateCustomerEmail", manual, [](auto &c) { c.updateCustomerEmail(u"  awa@example.com "_s); },
         Outcome::changeStep, [](const InvoiceDraft &d) { EXPECT_EQ(d.customerEmail(), u"awa@example.com"_s); }},
        {"updateCustomerPhone", manual, [](auto &c) { c.updateCustomerPhone(u" +237 6 99 "_s); },
         Outcome::changeStep, [](const InvoiceDraft &d) { EXPECT_EQ(d.customerPhone(), u"+237 6 99"_s); }},
        {"adoptReplacementReference", withAuthor, [](auto &c) { c.adoptReplacementReference(u"B2"_s); },
         Outcome::changeStep,
         [](const InvoiceDraft &d) {
             // The bare reference B2 gets the tellura: prefix. The row starts from withAuthor
             // because manual has no expected hash that could be seen to go.
             EXPECT_EQ(d.sourceReference(), u"tellura:B2"_s);
             EXPECT_FALSE(d.expectedSourceSha256());
         }},
        {"updateExpectedSourceSha256", manual,
         [](auto &c) { c.updateExpectedSourceSha256(QString(64, u'b')); }, Outcome::withoutChangeStep,
         [](const InvoiceDraft &d) { EXPECT_EQ(d.expectedSourceSha256(), QString(64, u'b')); }},
        {"updateExpectedSourceSha256 with none", withAuthor,
         [](auto &c) { c.updateExpectedSourceSha256(std::nullopt); }, Outcome::withoutChangeStep,
         [](const InvoiceDraft &d) { EXPECT_FALSE(d.expectedSourceSha256()); }},
        {"updateShopDraftRevision", manual, [](auto &c) { c.updateShopDraftRevision(u"7"_s); },
         Outcome::withoutChangeStep, [](const InvoiceDraft &d) { EXPECT_EQ(d.shopDraftRevision(), u"7"_s); }},
        {"updateDeclaredAdvance", manual, [](auto &c) { c.updateDeclaredAdvance(5000); }, Outcome::changeStep,
         [](const InvoiceDraft &d) {
             // The remainder is worked out from the total: 20000 − 5000 = 15000.
             EXPECT_EQ(d.declaredPaidMinor(), 5000);
             EXPECT_EQ(d.declaredRemainingMinor(), 15000);
         }},
        {"updateDeclaredAdvance below zero", manual, [](auto &c) { c.updateDeclaredAdvance(-1); }, Outcome::fails},
        {"updateDeclaredRemaining", manual, [](auto &c) { c.updateDeclaredRemaining(12000); }, Outcome::changeStep,
         [](const InvoiceDraft &d) { EXPECT_EQ(d.declaredRemainingMinor(), 12000); }},
        {"updateDeclaredRemaining beyond 2^53 - 1", manual,
         [](auto &c) { c.updateDeclaredRemaining(kMaxExactInteger + 1); }, Outcome::fails},
    };
    for (const auto &operation : operations) {
        SCOPED_TRACE(operation.name);
        // Clock, random source and controller are new for each row, so no count or id carries over
        // from the row before.
        CountingClock clock;
        FixedSecureRandom random;
        InvoiceDraftController controller(clock, random, operation.start());
        // A later day than the controller's creation, so that the change step
        // runs on a clock that has moved.
        clock.setWall(clock.now().plus(std::chrono::hours(50)));
        // Throws away the reads made by the constructor and by the line above; otherwise they
        // would be added to those of the operation.
        clock.takeReads();
        const InvoiceDraft before = controller.draft();
        // Kept to show that a refused or empty operation does not use up a line id.
        const qint64 nextLineId = controller.nextLineId();
        // Attached after construction, so it counts the signals of the operation alone.
        QSignalSpy spy(&controller, &InvoiceDraftController::changed);

        if (operation.outcome == Outcome::fails) {
            // The common base type is enough here; later tests check the exact type and message of
            // several of these failures.
            EXPECT_THROW(operation.act(controller), LedgraException);
        } else {
            operation.act(controller);
        }

        const bool stores = operation.outcome == Outcome::changeStep || operation.outcome == Outcome::withoutChangeStep;
        EXPECT_EQ(spy.count(), stores ? 1 : 0);
        EXPECT_EQ(clock.takeReads(), operation.outcome == Outcome::changeStep ? 1 : 0);
        if (!stores) {
            // Compares the whole draft, so an operation that fails halfway may not leave a partial
            // change behind.
            EXPECT_TRUE(controller.draft() == before);
            EXPECT_EQ(controller.nextLineId(), nextLineId);
        }
        if (operation.outcome == Outcome::changeStep) {
            expectResolvedTerms(controller.draft(), clock.localNow());
        }
        if (operation.check) {
            operation.check(controller.draft());
        }
    }
}

TEST(InvoiceDraftController, StartsFromTheDefaultDraftInitialised) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random);
    // Line ids go on after the default draft's line.
    EXPECT_EQ(controller.nextLineId(), 2);
    EXPECT_EQ(random.draws(), 1);
    // The id is predictable because the first draw of FixedSecureRandom ends in 01. The 4 and the
    // 8 inside it are the version and variant marks set over zero bytes.
    const InvoiceDraft expected = InvoiceDraft::defaultDraft().copyWith(
        {.issueOperationId = u"00000000-0000-4000-8000-000000000001"_s,
         .paymentTerms = resolveInvoiceTerms(InvoiceDraft::defaultDraft(), clock.localNow())});
    // Comparing whole drafts shows that construction adds the operation id and the terms and
    // alters nothing else.
    EXPECT_TRUE(controller.draft() == expected);
    // A missing document date becomes today.
    EXPECT_EQ(controller.draft().paymentTerms().documentAt(), clock.localNow());
    expectResolvedTerms(controller.draft(), clock.localNow());

    // A given draft keeps its operation id; nothing is drawn for it.
    InvoiceDraftFields fields = withTarget({line(3, 1, 100), line(7, 1, 100)}).fields();
    fields.issueOperationId = u"6b1f2e3d-4c5b-4a69-8877-665544332211"_s;
    InvoiceDraftController given(clock, random, InvoiceDraft(fields));
    EXPECT_EQ(given.nextLineId(), 8);
    EXPECT_EQ(given.draft().target()->key(), target().key());
    EXPECT_EQ(given.draft().issueOperationId(), u"6b1f2e3d-4c5b-4a69-8877-665544332211"_s);
    // The random source is shared with the first controller, so a count still at 1 proves there
    // was no second draw.
    EXPECT_EQ(random.draws(), 1);

    // Without lines the next id is 2 as well, the same as for the default draft.
    InvoiceDraftController empty(clock, random, withTarget({}));
    EXPECT_EQ(empty.nextLineId(), 2);
}

TEST(InvoiceDraftController, ADraftTakesThePresentationProfileOnlyWhenItsOwnIsEmpty) {
    CountingClock clock;
    FixedSecureRandom random;
    const DocumentPresentation presentation =
        DocumentPresentation::defaults().withCustomerProfile({{u"city"_s, u"Douala"_s}});
    InvoiceDraftFields fields = manual().fields();
    fields.presentation = presentation;
    InvoiceDraftController taking(clock, random, InvoiceDraft(fields));
    EXPECT_EQ(taking.draft().customerProfile(), presentation.customerProfile());

    // A profile that is not empty wins as a whole. The two are not merged, so the presentation's
    // city must not appear beside the region.
    fields.customerProfile = {{u"region"_s, u"Littoral"_s}};
    InvoiceDraftController keeping(clock, random, InvoiceDraft(fields));
    EXPECT_EQ(keeping.draft().customerProfile(), (DocumentTextMap{{u"region"_s, u"Littoral"_s}}));

    // With neither a profile nor a presentation there is nothing to take, and the profile stays
    // empty.
    fields.customerProfile = {};
    fields.presentation.reset();
    InvoiceDraftController without(clock, random, InvoiceDraft(fields));
    EXPECT_TRUE(without.draft().customerProfile().isEmpty());
}

TEST(InvoiceDraftController, AHistoricalDraftGetsItsReplacementShapeOnce) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftFields fields = withTarget({catalogLine(1, 2, 45000)}, InvoiceTemplateType::training).fields();
    // The tellura: prefix makes the draft historical; the same draft with a quorel: reference gets
    // no shape further down.
    fields.sourceReference = u"tellura:B1"_s;
    fields.customerName = u"Awa Diallo"_s;
    InvoiceDraftController historical(clock, random, InvoiceDraft(fields));
    // Copied before the edit, to compare with the shape afterwards.
    const std::optional<QString> shape = historical.draft().replacementSourceShape();
    ASSERT_TRUE(shape);
    EXPECT_TRUE(VeyraInvoiceReplacementShape::isOriginal(historical.draft()));
    // The edit must leave the stored shape alone while isOriginal turns false. Computing the shape
    // again on each change would make every draft look original.
    historical.updateCustomerName(u"Awa Diallo Ndiaye"_s);
    EXPECT_EQ(historical.draft().replacementSourceShape(), shape);
    EXPECT_FALSE(VeyraInvoiceReplacementShape::isOriginal(historical.draft()));

    // A shape already given stays, even when the draft no longer matches it.
    fields.replacementSourceShape = QString(64, u'c');
    InvoiceDraftController kept(clock, random, InvoiceDraft(fields));
    EXPECT_EQ(kept.draft().replacementSourceShape(), QString(64, u'c'));

    // Must be cleared first, since a given shape is kept and would hide whether the form draft
    // gets one.
    fields.replacementSourceShape.reset();
    fields.sourceReference = u"quorel:sub-1"_s;
    InvoiceDraftController form(clock, random, InvoiceDraft(fields));
    EXPECT_FALSE(form.draft().replacementSourceShape());
}

TEST(InvoiceOperationId, IsAVersionFourUuidOfTheDrawnBytes) {
    // Zero bytes show the forced marks alone, and all ones show that the other bits survive: f
    // becomes 4 in the version digit and b in the variant digit. The last row has bits set where
    // the marks go. They must be cleared before the marks are set, since merely adding them would
    // give c in both places instead of 4 and 8.
    const struct {
        QByteArray bytes;
        QString id;
    } cases[] = {
        {QByteArray(16, '\0'), u"00000000-0000-4000-8000-000000000000"_s},
        {QByteArray(16, '\xff'), u"ffffffff-ffff-4fff-bfff-ffffffffffff"_s},
        {QByteArray::fromHex("0123456789abcdef0123456789abcdef"), u"01234567-89ab-4def-8123-456789abcdef"_s},
        {QByteArray::fromHex("000000000000c0004000000000000000"), u"00000000-0000-4000-8000-000000000000"_s},
    };
    for (const auto &c : cases) {
        FixedSecureRandom random(c.bytes);
        EXPECT_EQ(newInvoiceOperationId(random), c.id) << c.bytes.toHex().toStdString();
    }
    // One byte less than the 16 needed. The id must be refused, not padded, as padding would
    // quietly weaken its randomness.
    FixedSecureRandom short_(QByteArray(15, 'a'));
    EXPECT_EQ(messageOf<StateException>([&] { newInvoiceOperationId(short_); }),
              u"Source aléatoire indisponible."_s);
}

TEST(InvoiceOperationId, SystemDrawsNeverRepeatAndKeepTheVersionMarks) {
    SystemSecureRandom random;
    // Anchored, so the whole id must match and extra characters at either end fail.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(u"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"_s));
    QSet<QString> seen;
    for (int i = 0; i < 10000; ++i) {
        const QString id = newInvoiceOperationId(random);
        ASSERT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    // A set drops duplicates, so a single repeated id would make it smaller than the number of
    // draws.
    EXPECT_EQ(seen.size(), 10000);
}

TEST(InvoiceDraftController, ARemovedLineIdIsNeverGivenAgain) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random, manual());
    // This line gets id 3 and is then removed. The highest id left is 2, so an id worked out from
    // the remaining lines would be 3 again; the controller's own counter gives 4.
    controller.addLine();
    controller.removeLine(3);
    controller.addLine();
    EXPECT_EQ(controller.draft().lines().last().id(), 4);
    EXPECT_EQ(controller.nextLineId(), 5);
}

TEST(InvoiceDraftController, TheChangeStepKeepsAnExplicitDueDateWithinTheNewDelay) {
    CountingClock clock;
    FixedSecureRandom random;
    // Half paid: 15 days allowed.
    InvoiceDraftController controller(clock, random, formDraft(line(1, 1, 100000), 50000, 50000));
    const QDate day = controller.draft().paymentTerms().paymentAt()->date();
    // Day 15 is the last one allowed for this advance, so the change step must leave it exactly as
    // set.
    const QDateTime fifteenDays = startOfLocalDay(day.addDays(15), *controller.draft().paymentTerms().paymentAt());
    controller.updatePaymentTerms(controller.draft().paymentTerms().copyWith({.dueAt = fifteenDays}));
    EXPECT_EQ(controller.draft().paymentTerms().dueAt(), fifteenDays);

    // A sixth paid: the delay shrinks to the 7-day floor.
    controller.updateLine(1, {.unitPriceMinor = 300000});
    // The advance stays at 50000, so the rise in price goes wholly to the remainder: 300000 −
    // 50000.
    EXPECT_EQ(controller.draft().declaredRemainingMinor(), 250000);
    // A due date past the new limit is pulled back to the limit, neither cleared nor left at day
    // 15.
    EXPECT_EQ(controller.draft().paymentTerms().dueAt()->date(), day.addDays(7));
}

TEST(InvoiceDraftController, ATargetWithTheSameKeyChangesNothing) {
    CountingClock clock;
    FixedSecureRandom random;
    // Sets each field that a change of target may drop, so the losses and the survivors can be
    // told apart below.
    InvoiceDraftFields fields = manual().fields();
    fields.author = authorIn(target().workspaceId().value());
    fields.presentation = DocumentPresentation::defaults();
    fields.priceAdjustmentReason = u"Geste commercial"_s;
    fields.expectedSourceSha256 = QString(64, u'a');
    InvoiceDraftController controller(clock, random, InvoiceDraft(fields));
    QSignalSpy spy(&controller, &InvoiceDraftController::changed);

    const auto &t = target();
    // The ids are copied from target() while the labels change. Equal keys, not equal fields, make
    // the call a no-op, so the new names are not taken over either.
    controller.updateTarget(InvoiceDraftTarget(t.workspaceId(), t.businessProfileId(), t.storeId(), u"Renommé"_s,
                                               u"Renommée"_s, u"Renommée"_s, u"XAF"_s, u"SARL"_s));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(controller.draft().author());
    EXPECT_TRUE(controller.draft().presentation());
    EXPECT_EQ(controller.draft().priceAdjustmentReason(), u"Geste commercial"_s);

    // Another shop of the same workspace keeps the author and drops the rest.
    controller.updateTarget(otherTarget());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(controller.draft().author());
    EXPECT_FALSE(controller.draft().presentation());
    EXPECT_FALSE(controller.draft().priceAdjustmentReason());
    EXPECT_FALSE(controller.draft().expectedSourceSha256());

    // Leaving the workspace drops the author too, as an author is tied to one workspace.
    controller.updateTarget(otherTarget(u"eeeeeeee-0000-4000-8000-000000000005"_s));
    EXPECT_FALSE(controller.draft().author());
}

TEST(InvoiceDraftController, ACatalogueLineRefusesEveryOtherTarget) {
    CountingClock clock;
    FixedSecureRandom random;
    // One catalogue line beside a free one is enough to fix the target.
    InvoiceDraftController controller(clock, random, withTarget({line(1, 1, 100), catalogLine(2, 1, 500)}));
    // Same workspace, another brand and shop.
    EXPECT_EQ(messageOf<StateException>([&] { controller.updateTarget(otherTarget()); }),
              u"La destination des articles catalogue est immuable."_s);
    // The refusal comes before anything is stored.
    EXPECT_EQ(controller.draft().target()->key(), target().key());
}

TEST(InvoiceDraftController, AnAuthorMustBelongToTheTargetWorkspace) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random, manual());
    EXPECT_EQ(messageOf<StateException>(
                  [&] { controller.updateAuthor(authorIn(u"eeeeeeee-0000-4000-8000-000000000005"_s)); }),
              u"Auteur hors workspace."_s);
    // The default draft has no target, hence no workspace to compare with, and refuses the author
    // with the same message.
    InvoiceDraftController untargeted(clock, random);
    EXPECT_EQ(messageOf<StateException>(
                  [&] { untargeted.updateAuthor(authorIn(target().workspaceId().value())); }),
              u"Auteur hors workspace."_s);
    controller.updateAuthor(authorIn(target().workspaceId().value()));
    EXPECT_EQ(controller.draft().author()->displayName(), u"Awa"_s);
}

TEST(InvoiceDraftController, DeclaredInstallmentCountsAreForTrainingFromOneToFive) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController training(clock, random, withTarget({line(1, 1, 90000)}, InvoiceTemplateType::training));
    // Sets a next amount so that its removal by the new count can be seen.
    training.updatePaymentTerms(training.draft().paymentTerms().copyWith({.nextAmountMinor = 1000}));
    ASSERT_TRUE(training.draft().paymentTerms().nextAmountMinor());

    // The nearest values outside the range of one to five.
    for (const qint64 count : {0, 6}) {
        const auto failure = argumentFailureOf([&] { training.updateDeclaredInstallmentCount(count); });
        EXPECT_EQ(failure.name, u"installmentCount"_s);
    }
    training.updateDeclaredInstallmentCount(5);
    EXPECT_EQ(training.draft().declaredInstallmentCount(), 5);
    // The amount was agreed for the former split, so a new count clears it.
    EXPECT_FALSE(training.draft().paymentTerms().nextAmountMinor());

    InvoiceDraftController retail(clock, random, withTarget({line(1, 1, 90000)}, InvoiceTemplateType::retail));
    // One is a valid count, so the refusal here comes from the template and not from the range.
    EXPECT_EQ(argumentFailureOf([&] { retail.updateDeclaredInstallmentCount(1); }).name, u"installmentCount"_s);

    // Leaving training drops the declared count.
    training.updateTemplate(InvoiceTemplateType::fitness);
    EXPECT_FALSE(training.draft().declaredInstallmentCount());
}

TEST(InvoiceDraftController, DiscountsStayWithinZeroAndTheExactLimit) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random, manual());
    // A negative discount is raised to zero without an error, whereas one above the exact limit is
    // refused.
    controller.updateDiscountMinor(-10);
    EXPECT_EQ(controller.draft().discountMinor(), 0);
    const auto failure = argumentFailureOf([&] { controller.updateDiscountMinor(kMaxExactInteger + 1); });
    EXPECT_EQ(failure.message, u"Montant hors précision exacte"_s);
    EXPECT_EQ(failure.name, u"value"_s);

    // A form draft keeps its advance; a discount below it fails.
    InvoiceDraftController form(clock, random, formDraft(line(1, 1, 50000), 20000, 30000));
    // The total falls to 50000 − 10000 = 40000; the 20000 paid stay, so the remainder drops from
    // 30000 to 20000.
    form.updateDiscountMinor(10000);
    EXPECT_EQ(form.draft().declaredPaidMinor(), 20000);
    EXPECT_EQ(form.draft().declaredRemainingMinor(), 20000);
    // A new discount replaces the old one: 50000 − 40000 = 10000 would be less than the 20000
    // already paid.
    EXPECT_EQ(messageOf<StateException>([&] { form.updateDiscountMinor(40000); }),
              u"Un prix inférieur à l’avance exige une correction de paiement séparée."_s);
    // The earlier discount survives the refused one.
    EXPECT_EQ(form.draft().discountMinor(), 10000);
}

TEST(InvoiceDraftController, APresentationTakesTheTemplateNameAsModel) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftFields fields = manual().fields();
    // Gives the draft a profile of its own, which a presentation with an empty profile must not
    // wipe out.
    fields.customerProfile = DocumentTextMap{{u"first_name"_s, u"Awa"_s}};
    InvoiceDraftController controller(clock, random, InvoiceDraft(fields));

    controller.updatePresentation(DocumentPresentation::defaults());
    EXPECT_EQ(controller.draft().presentation()->model(), u"service"_s);
    // An empty presentation profile leaves the draft's own.
    EXPECT_EQ(controller.draft().customerProfile().value(u"first_name"_s), u"Awa"_s);

    // A change of template also renames the model of the presentation already stored, so the two
    // cannot drift apart.
    controller.updateTemplate(InvoiceTemplateType::subscription);
    EXPECT_EQ(controller.draft().presentation()->model(), u"subscription"_s);

    const DocumentTextMap profile{{u"last_name"_s, u"Diallo"_s}};
    // Whatever model the presentation brings is overwritten by the template's name. Its profile,
    // not being empty, replaces the draft's entirely, so first_name is gone.
    controller.updatePresentation(DocumentPresentation::defaults().withCustomerProfile(profile));
    EXPECT_EQ(controller.draft().presentation()->model(), u"subscription"_s);
    EXPECT_EQ(controller.draft().customerProfile(), profile);
}

TEST(InvoiceDraftController, ANewRateReReadsAUsdFormDraft) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random, usdForm());
    // The dollars are converted again at the new rate: 50 × 600 = 30000 paid and 30 × 600 = 18000
    // due. The total follows to 48000, which keeps the declared amounts equal to it.
    controller.updatePaymentTerms(controller.draft().paymentTerms().copyWith({.xafPerUsd = 600}));
    EXPECT_EQ(controller.draft().declaredPaidMinor(), 30000);
    EXPECT_EQ(controller.draft().declaredRemainingMinor(), 18000);
    EXPECT_EQ(controller.draft().totalMinor(), 48000);
    EXPECT_EQ(controller.draft().paymentTerms().xafPerUsd(), 600);
    EXPECT_EQ(controller.draft().paymentTerms().displayCurrency(), u"USD"_s);

    // The same rate, or a draft recorded in XAF, keeps the amounts.
    controller.updatePaymentTerms(controller.draft().paymentTerms().copyWith({.noDeadline = true}));
    EXPECT_EQ(controller.draft().declaredPaidMinor(), 30000);
    // From here the answers count as francs, so the paid amount becomes the bare 50.
    controller.updateSourceCurrency(u"XAF"_s);
    // Nothing is left to convert: the amount stays at 50 and does not become 50 × 650 = 32500.
    controller.updatePaymentTerms(controller.draft().paymentTerms().copyWith({.xafPerUsd = 650}));
    EXPECT_EQ(controller.draft().declaredPaidMinor(), 50);
}

TEST(InvoiceDraftController, Queries) {
    CountingClock clock;
    FixedSecureRandom random;
    // The catalogue line is sold at 400 against a catalogue price of 500, which is what counts as
    // a price reduction.
    InvoiceDraftController controller(clock, random, withTarget({line(1, 1, 1000), catalogLine(2, 2, 400, 500)}));
    // Agrees with the table above, where a quantity of 1000000 is refused.
    EXPECT_EQ(controller.maximumQuantityForLine(2), 999999);
    EXPECT_TRUE(controller.hasPriceReduction());
    EXPECT_FALSE(controller.declaredAmountsError());
    // Back at the catalogue price, so the reduction is gone.
    controller.updateLine(2, {.unitPriceMinor = 500});
    EXPECT_FALSE(controller.hasPriceReduction());

    // Declares 100 + 100 = 200 against a total of 50000. The controller accepts such a draft and
    // reports the mismatch through the query instead of throwing.
    InvoiceDraftController form(clock, random, formDraft(line(1, 1, 50000), 100, 100));
    EXPECT_EQ(form.declaredAmountsError(), u"L’avance + le reste doivent être égaux au total de la facture."_s);
}

} // namespace
} // namespace ledgra::invoice_testing
