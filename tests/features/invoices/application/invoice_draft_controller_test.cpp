#include "invoice_controller_test_support.h"

#include "core/domain/exact_integer.h"
#include "features/invoices/application/invoice_draft_controller.h"
#include "features/invoices/domain/invoice_declared_balance.h"
#include "features/invoices/domain/invoice_installment_rules.h"

#include <QSignalSpy>

#include <functional>

namespace ledgra::invoice_testing {
namespace {

using ledgra::testing::argumentFailureOf;

InvoiceDraft withTarget(QList<InvoiceLineDraft> lines, InvoiceTemplateType type = InvoiceTemplateType::service) {
    InvoiceDraftFields fields = draftOf(std::move(lines), type).fields();
    fields.target = target();
    return InvoiceDraft(std::move(fields));
}

InvoiceDraft manual() { return withTarget({line(1, 1, 10000), line(2, 2, 5000)}); }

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
    EXPECT_EQ(terms, resolveInvoiceTerms(draft, now));
    if (invoiceDeclaredAmountsError(draft)) {
        return;
    }
    const qint64 paid = draft.installmentPaidMinor();
    const qint64 delay = InvoiceInstallmentRules::advanceDays(draft.installmentCount(), paid,
                                                              paid + draft.installmentRemainingMinor());
    const QDate day = terms.paymentAt()->date();
    ASSERT_TRUE(terms.dueAt());
    EXPECT_GE(terms.dueAt()->date(), day);
    EXPECT_LE(terms.dueAt()->date(), day.addDays(delay));
}

enum class Outcome { changeStep, withoutChangeStep, noOp, fails };

struct Operation {
    const char *name;
    std::function<InvoiceDraft()> start;
    std::function<void(InvoiceDraftController &)> act;
    Outcome outcome;
    std::function<void(const InvoiceDraft &)> check = {};
};

TEST(InvoiceDraftController, EveryOperationStoresOnceOrNotAtAll) {
    const auto article = articleOf(target(), 7000);
    const auto foreign = articleOf(otherTarget(u"eeeeeeee-0000-4000-8000-000000000005"_s), 7000);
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
    };
    for (const auto &operation : operations) {
        SCOPED_TRACE(operation.name);
        CountingClock clock;
        FixedSecureRandom random;
        InvoiceDraftController controller(clock, random, operation.start());
        // A later day than the controller's creation, so that the change step
        // runs on a clock that has moved.
        clock.setWall(clock.now().plus(std::chrono::hours(50)));
        clock.takeReads();
        const InvoiceDraft before = controller.draft();
        const qint64 nextLineId = controller.nextLineId();
        QSignalSpy spy(&controller, &InvoiceDraftController::changed);

        if (operation.outcome == Outcome::fails) {
            EXPECT_THROW(operation.act(controller), LedgraException);
        } else {
            operation.act(controller);
        }

        const bool stores = operation.outcome == Outcome::changeStep || operation.outcome == Outcome::withoutChangeStep;
        EXPECT_EQ(spy.count(), stores ? 1 : 0);
        EXPECT_EQ(clock.takeReads(), operation.outcome == Outcome::changeStep ? 1 : 0);
        if (!stores) {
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

TEST(InvoiceDraftController, StartsFromTheDefaultDraftWithItsTermsResolved) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random);
    EXPECT_EQ(controller.nextLineId(), 2);
    EXPECT_EQ(controller.draft().lines(), InvoiceDraft::defaultDraft().lines());
    EXPECT_FALSE(controller.draft().target());
    // A missing document date becomes today.
    EXPECT_EQ(controller.draft().paymentTerms().documentAt(), clock.localNow());
    expectResolvedTerms(controller.draft(), clock.localNow());

    InvoiceDraftController given(clock, random, withTarget({line(3, 1, 100), line(7, 1, 100)}));
    EXPECT_EQ(given.nextLineId(), 8);
    EXPECT_EQ(given.draft().target()->key(), target().key());
}

TEST(InvoiceDraftController, ARemovedLineIdIsNeverGivenAgain) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random, manual());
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
    const QDateTime fifteenDays = startOfLocalDay(day.addDays(15), *controller.draft().paymentTerms().paymentAt());
    controller.updatePaymentTerms(controller.draft().paymentTerms().copyWith({.dueAt = fifteenDays}));
    EXPECT_EQ(controller.draft().paymentTerms().dueAt(), fifteenDays);

    // A sixth paid: the delay shrinks to the 7-day floor.
    controller.updateLine(1, {.unitPriceMinor = 300000});
    EXPECT_EQ(controller.draft().declaredRemainingMinor(), 250000);
    EXPECT_EQ(controller.draft().paymentTerms().dueAt()->date(), day.addDays(7));
}

TEST(InvoiceDraftController, ATargetWithTheSameKeyChangesNothing) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftFields fields = manual().fields();
    fields.author = authorIn(target().workspaceId().value());
    fields.presentation = DocumentPresentation::defaults();
    fields.priceAdjustmentReason = u"Geste commercial"_s;
    fields.expectedSourceSha256 = QString(64, u'a');
    InvoiceDraftController controller(clock, random, InvoiceDraft(fields));
    QSignalSpy spy(&controller, &InvoiceDraftController::changed);

    const auto &t = target();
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

    controller.updateTarget(otherTarget(u"eeeeeeee-0000-4000-8000-000000000005"_s));
    EXPECT_FALSE(controller.draft().author());
}

TEST(InvoiceDraftController, ACatalogueLineRefusesEveryOtherTarget) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random, withTarget({line(1, 1, 100), catalogLine(2, 1, 500)}));
    // Same workspace, another brand and shop.
    EXPECT_EQ(messageOf<StateException>([&] { controller.updateTarget(otherTarget()); }),
              u"La destination des articles catalogue est immuable."_s);
    EXPECT_EQ(controller.draft().target()->key(), target().key());
}

TEST(InvoiceDraftController, AnAuthorMustBelongToTheTargetWorkspace) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random, manual());
    EXPECT_EQ(messageOf<StateException>(
                  [&] { controller.updateAuthor(authorIn(u"eeeeeeee-0000-4000-8000-000000000005"_s)); }),
              u"Auteur hors workspace."_s);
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
    training.updatePaymentTerms(training.draft().paymentTerms().copyWith({.nextAmountMinor = 1000}));
    ASSERT_TRUE(training.draft().paymentTerms().nextAmountMinor());

    for (const qint64 count : {0, 6}) {
        const auto failure = argumentFailureOf([&] { training.updateDeclaredInstallmentCount(count); });
        EXPECT_EQ(failure.name, u"installmentCount"_s);
    }
    training.updateDeclaredInstallmentCount(5);
    EXPECT_EQ(training.draft().declaredInstallmentCount(), 5);
    EXPECT_FALSE(training.draft().paymentTerms().nextAmountMinor());

    InvoiceDraftController retail(clock, random, withTarget({line(1, 1, 90000)}, InvoiceTemplateType::retail));
    EXPECT_EQ(argumentFailureOf([&] { retail.updateDeclaredInstallmentCount(1); }).name, u"installmentCount"_s);

    // Leaving training drops the declared count.
    training.updateTemplate(InvoiceTemplateType::fitness);
    EXPECT_FALSE(training.draft().declaredInstallmentCount());
}

TEST(InvoiceDraftController, DiscountsStayWithinZeroAndTheExactLimit) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random, manual());
    controller.updateDiscountMinor(-10);
    EXPECT_EQ(controller.draft().discountMinor(), 0);
    const auto failure = argumentFailureOf([&] { controller.updateDiscountMinor(kMaxExactInteger + 1); });
    EXPECT_EQ(failure.message, u"Montant hors précision exacte"_s);
    EXPECT_EQ(failure.name, u"value"_s);

    // A form draft keeps its advance; a discount below it fails.
    InvoiceDraftController form(clock, random, formDraft(line(1, 1, 50000), 20000, 30000));
    form.updateDiscountMinor(10000);
    EXPECT_EQ(form.draft().declaredPaidMinor(), 20000);
    EXPECT_EQ(form.draft().declaredRemainingMinor(), 20000);
    EXPECT_EQ(messageOf<StateException>([&] { form.updateDiscountMinor(40000); }),
              u"Un prix inférieur à l’avance exige une correction de paiement séparée."_s);
    EXPECT_EQ(form.draft().discountMinor(), 10000);
}

TEST(InvoiceDraftController, APresentationTakesTheTemplateNameAsModel) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftFields fields = manual().fields();
    fields.customerProfile = DocumentTextMap{{u"first_name"_s, u"Awa"_s}};
    InvoiceDraftController controller(clock, random, InvoiceDraft(fields));

    controller.updatePresentation(DocumentPresentation::defaults());
    EXPECT_EQ(controller.draft().presentation()->model(), u"service"_s);
    // An empty presentation profile leaves the draft's own.
    EXPECT_EQ(controller.draft().customerProfile().value(u"first_name"_s), u"Awa"_s);

    controller.updateTemplate(InvoiceTemplateType::subscription);
    EXPECT_EQ(controller.draft().presentation()->model(), u"subscription"_s);

    const DocumentTextMap profile{{u"last_name"_s, u"Diallo"_s}};
    controller.updatePresentation(DocumentPresentation::defaults().withCustomerProfile(profile));
    EXPECT_EQ(controller.draft().presentation()->model(), u"subscription"_s);
    EXPECT_EQ(controller.draft().customerProfile(), profile);
}

TEST(InvoiceDraftController, ANewRateReReadsAUsdFormDraft) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random, usdForm());
    controller.updatePaymentTerms(controller.draft().paymentTerms().copyWith({.xafPerUsd = 600}));
    EXPECT_EQ(controller.draft().declaredPaidMinor(), 30000);
    EXPECT_EQ(controller.draft().declaredRemainingMinor(), 18000);
    EXPECT_EQ(controller.draft().totalMinor(), 48000);
    EXPECT_EQ(controller.draft().paymentTerms().xafPerUsd(), 600);
    EXPECT_EQ(controller.draft().paymentTerms().displayCurrency(), u"USD"_s);

    // The same rate, or a draft recorded in XAF, keeps the amounts.
    controller.updatePaymentTerms(controller.draft().paymentTerms().copyWith({.noDeadline = true}));
    EXPECT_EQ(controller.draft().declaredPaidMinor(), 30000);
    controller.updateSourceCurrency(u"XAF"_s);
    controller.updatePaymentTerms(controller.draft().paymentTerms().copyWith({.xafPerUsd = 650}));
    EXPECT_EQ(controller.draft().declaredPaidMinor(), 50);
}

TEST(InvoiceDraftController, Queries) {
    CountingClock clock;
    FixedSecureRandom random;
    InvoiceDraftController controller(clock, random, withTarget({line(1, 1, 1000), catalogLine(2, 2, 400, 500)}));
    EXPECT_EQ(controller.maximumQuantityForLine(2), 999999);
    EXPECT_TRUE(controller.hasPriceReduction());
    EXPECT_FALSE(controller.declaredAmountsError());
    controller.updateLine(2, {.unitPriceMinor = 500});
    EXPECT_FALSE(controller.hasPriceReduction());

    InvoiceDraftController form(clock, random, formDraft(line(1, 1, 50000), 100, 100));
    EXPECT_EQ(form.declaredAmountsError(), u"L’avance + le reste doivent être égaux au total de la facture."_s);
}

} // namespace
} // namespace ledgra::invoice_testing
