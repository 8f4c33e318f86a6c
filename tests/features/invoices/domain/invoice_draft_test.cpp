/*
 * Exercises the invoice draft as a value whose changes go through copyWith, which returns a new
 * draft and leaves the one it was called on untouched. A single fully populated draft feeds the
 * copy, clear-flag and identity tests, so a field lost on the way shows up as a missing value.
 * Equality and object identity of the source answers are tested apart, because two answer sets can
 * hold equal content and still be different objects. The remaining tests cover the limits on
 * lines, the copy rules of catalogue lines and the name tables of templates and formats.
 */
#include "features/invoices/domain/invoice_draft.h"

#include "invoice_test_support.h"

using namespace ledgra;
using namespace ledgra::invoice_testing;

namespace {

// The membership id must have the form of a UUID, or the InvoiceAuthorOption constructor throws
// and each test that uses this helper fails before its first check.
InvoiceAuthorOption author() {
    return InvoiceAuthorOption({.membershipId = u"0f8fad5b-d9cb-469f-a165-70867728950e"_s,
                                .workspaceId = WorkspaceId(u"w"_s),
                                .displayName = u"Awa"_s,
                                .role = u"owner"_s});
}

// A draft with every optional field present.
InvoiceDraft fullDraft() {
    InvoiceDraftFields fields;
    fields.customerName = u"Awa"_s;
    fields.sourceReference = u"quorel:sub-1"_s;
    // The answers must be a JSON object; an array makes this constructor throw.
    fields.sourceAnswers = InvoiceSourceAnswers(Json{{"city", "Douala"}});
    fields.customerProfile = DocumentTextMap{{u"city"_s, u"Douala"_s}};
    fields.author = author();
    fields.presentation = DocumentPresentation::defaults();
    fields.target = target();
    fields.expectedSourceSha256 = QString(64, u'a');
    fields.priceAdjustmentReason = u"Geste commercial"_s;
    fields.replacementSourceShape = u"shape"_s;
    fields.shopDraftRevision = u"4"_s;
    // The stamp takes its key from the same target() as the draft, so both name one destination.
    fields.preparationStamp =
        InvoicePreparationStamp(u"0f8fad5b-d9cb-469f-a165-70867728950e"_s, target().key(), u"3"_s, std::nullopt);
    fields.declaredInstallmentCount = 3;
    fields.issueOperationId = u"6f1c2c1e-7f41-4d7b-9a3e-0c4f2a9d8b11"_s;
    fields.lines = {line(1, 2, 10000)};
    // A non-zero amount on purpose: CopyKeepsWhatIsNotGiven can then see copyWith drop it to 0.
    fields.paidMinor = 5;
    fields.shippingMinor = 700;
    return InvoiceDraft(std::move(fields));
}

} // namespace

TEST(InvoiceDraft, DefaultDraft) {
    const auto draft = InvoiceDraft::defaultDraft();
    ASSERT_EQ(draft.lines().size(), 1);
    // The starting line has id 1 and otherwise the defaults of InvoiceLineDraft, so the first line
    // added after it needs another id.
    EXPECT_EQ(draft.lines().first(), InvoiceLineDraft({.id = 1}));
    EXPECT_EQ(draft.templateType(), InvoiceTemplateType::training);
    EXPECT_EQ(draft.documentFormat(), InvoiceDocumentFormat::a4);
    EXPECT_EQ(draft.paymentTerms(), InvoicePaymentTerms());
    EXPECT_EQ(draft.paymentTerms().xafPerUsd(), 567);
    EXPECT_TRUE(draft.sourceAnswers().isEmpty());
    // Without a target the draft still reports a currency, XAF.
    EXPECT_FALSE(draft.target());
    EXPECT_EQ(draft.currencyCode(), u"XAF"_s);
    // Two new drafts never pass for one another by their answers.
    EXPECT_FALSE(draft.sourceAnswers().isSameObject(InvoiceDraft::defaultDraft().sourceAnswers()));
}

TEST(InvoiceDraft, CopyKeepsWhatIsNotGiven) {
    const auto draft = fullDraft();
    const auto copy = draft.copyWith({});
    // The paid amount is the exception to the copy rule: 5 in the source becomes 0 in the copy.
    EXPECT_EQ(copy.paidMinor(), 0);
    // Compared with the first copy and not with the draft, because the draft still holds 5 as its
    // paid amount and could not equal a copy that holds 0.
    EXPECT_EQ(copy.copyWith({}), copy);
    EXPECT_EQ(copy.preparationStamp(), draft.preparationStamp());
    EXPECT_EQ(copy.shippingMinor(), 700);
    EXPECT_EQ(copy.target()->key(), draft.target()->key());
    // Identity, not content: the copy must share the very same answers object.
    EXPECT_TRUE(copy.sourceAnswers().isSameObject(draft.sourceAnswers()));

    const auto changed = draft.copyWith({.customerName = u"Binta"_s, .discountMinor = 300, .paidMinor = 5,
                                         .shopDraftRevision = u"5"_s, .templateType = InvoiceTemplateType::retail});
    EXPECT_EQ(changed.customerName(), u"Binta"_s);
    EXPECT_EQ(changed.discountMinor(), 300);
    // Even an explicit paidMinor of 5 in the changes ends up as 0.
    EXPECT_EQ(changed.paidMinor(), 0);
    EXPECT_EQ(changed.shopDraftRevision(), u"5"_s);
    EXPECT_EQ(changed.templateType(), InvoiceTemplateType::retail);
    EXPECT_EQ(changed.author(), draft.author());
    EXPECT_EQ(draft.customerName(), u"Awa"_s);
}

// Runs one copy per flag and looks at six optional fields after each, so a flag that clears a
// neighbour's field fails as surely as one that clears nothing.
TEST(InvoiceDraft, EachClearFlagClearsItsFieldOnly) {
    const auto draft = fullDraft();
    using Present = std::function<bool(const InvoiceDraft &)>;
    // This local hides the author() helper inside the test, which is why the table below has to
    // write ::author().
    const Present author = [](const InvoiceDraft &d) { return d.author().has_value(); };
    const Present count = [](const InvoiceDraft &d) { return d.declaredInstallmentCount().has_value(); };
    const Present sha = [](const InvoiceDraft &d) { return d.expectedSourceSha256().has_value(); };
    const Present presentation = [](const InvoiceDraft &d) { return d.presentation().has_value(); };
    const Present reason = [](const InvoiceDraft &d) { return d.priceAdjustmentReason().has_value(); };
    const Present source = [](const InvoiceDraft &d) { return d.sourceReference().has_value(); };
    // The order matters: the cleared number of each case is an index into this vector, so a new
    // predicate goes at the end or the numbers must follow.
    const std::vector<Present> all{author, count, sha, presentation, reason, source};
    // Each flag is given together with a value for its field: the flag wins.
    const struct {
        const char *flag;
        InvoiceDraftChanges changes;
        std::size_t cleared;
    } cases[] = {
        {"clearAuthor", {.author = ::author(), .clearAuthor = true}, 0},
        {"clearDeclaredInstallmentCount", {.declaredInstallmentCount = 2, .clearDeclaredInstallmentCount = true}, 1},
        {"clearExpectedSourceSha256",
         {.expectedSourceSha256 = QString(64, u'b'), .clearExpectedSourceSha256 = true},
         2},
        {"clearPresentation", {.presentation = DocumentPresentation::defaults(), .clearPresentation = true}, 3},
        {"clearPriceAdjustmentReason",
         {.priceAdjustmentReason = u"Autre"_s, .clearPriceAdjustmentReason = true},
         4},
        {"clearSourceReference", {.sourceReference = u"tellura:B-1"_s, .clearSourceReference = true}, 5},
    };
    for (const auto &c : cases) {
        const auto copy = draft.copyWith(c.changes);
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Presence is expected for each index except the cleared one. With
            // clearExpectedSourceSha256 (cleared = 2), index 2 must report false and 0, 1, 3, 4
            // and 5 must report true.
            EXPECT_EQ(all[i](copy), i != c.cleared) << c.flag << " field " << i;
        }
        EXPECT_TRUE(copy.sourceAnswers().isSameObject(draft.sourceAnswers())) << c.flag;
    }
}

TEST(InvoiceDraft, SourceAnswersKeepTheirIdentityUntilReplaced) {
    const auto draft = fullDraft();
    // A weak pointer observes the answers without keeping them alive; the draft above does that,
    // so lock() still yields the object below.
    const std::weak_ptr<const Json> tracked = draft.sourceAnswers().handle();
    // Three chained copies, the last of which clears the source reference: the answers outlive the
    // reference they came with.
    const auto edited = draft.copyWith({.customerName = u"Binta"_s})
                            .copyWith({.lines = QList<InvoiceLineDraft>{line(1, 1, 5)}})
                            .copyWith({.clearSourceReference = true});
    EXPECT_EQ(edited.sourceAnswers().handle(), tracked.lock());

    const InvoiceSourceAnswers sameContent(Json{{"city", "Douala"}});
    const auto replaced = edited.copyWith({.sourceAnswers = sameContent});
    // Equality compares content, so separately built answers with the same city are equal while
    // the identity check that follows tells them apart.
    EXPECT_EQ(replaced.sourceAnswers(), draft.sourceAnswers());
    EXPECT_FALSE(replaced.sourceAnswers().isSameObject(draft.sourceAnswers()));
    EXPECT_TRUE(replaced.sourceAnswers().isSameObject(sameContent));
    EXPECT_EQ(replaced.sourceAnswers().value("city"), "Douala");
    // An absent key reads as JSON null and does not throw.
    EXPECT_TRUE(replaced.sourceAnswers().value("missing").is_null());
    EXPECT_THROW(InvoiceSourceAnswers(Json::array()), ArgumentException);
}

TEST(InvoiceDraft, AtMostOneHundredLinesWithDistinctIds) {
    QList<InvoiceLineDraft> lines;
    for (int id = 1; id <= 100; ++id) {
        lines.append(line(id, 1, 1));
    }
    EXPECT_EQ(draftOf(lines).lines().size(), 100);
    // Ids stay distinct up to 101, so the count is the sole reason for the refusal.
    lines.append(line(101, 1, 1));
    const auto refused = argumentFailureOf([&] { draftOf(lines); });
    EXPECT_EQ(refused.message, u"100 articles maximum par facture."_s);
    EXPECT_EQ(refused.name, u"lines"_s);
    // The two lines differ in quantity and share id 1: a repeated id is enough to refuse the list.
    EXPECT_THROW(draftOf({line(1, 1, 1), line(1, 2, 2)}), ArgumentException);
    // copyWith applies the same check as building a draft directly, so an edit cannot bring in
    // duplicates.
    EXPECT_THROW(fullDraft().copyWith({.lines = QList<InvoiceLineDraft>{line(3, 1, 1), line(3, 1, 1)}}),
                 ArgumentException);
}

TEST(InvoiceLineDraft, CopyRules) {
    // No catalogue price is passed, so catalogLine uses the unit price, 1500, for it as well.
    const auto bound = catalogLine(7, 2, 1500);
    // The clear flag beats the sku given beside it. It removes the catalogue link, price and
    // revision, but the price charged stays at 1500.
    const auto cleared = bound.copyWith({.clearCatalog = true, .sku = u"NEW"_s});
    EXPECT_EQ(cleared.id(), 7);
    EXPECT_FALSE(cleared.sku());
    EXPECT_FALSE(cleared.catalogItemId());
    EXPECT_FALSE(cleared.catalogPriceMinor());
    EXPECT_EQ(cleared.catalogSelectionRevision(), 0);
    EXPECT_EQ(cleared.unitPriceMinor(), 1500);

    // Without the clear flag a new sku replaces the old one and the line remains bound to its
    // catalogue item.
    const auto recoded = bound.copyWith({.catalogSelectionRevision = 3, .quantity = 4, .sku = u"NEW"_s});
    EXPECT_EQ(recoded.sku(), u"NEW"_s);
    EXPECT_EQ(recoded.catalogItemId(), bound.catalogItemId());
    EXPECT_EQ(recoded.catalogPriceMinor(), 1500);
    EXPECT_EQ(recoded.catalogSelectionRevision(), 3);
    EXPECT_EQ(recoded.quantity(), 4);
    EXPECT_EQ(recoded.id(), 7);
    EXPECT_EQ(bound.copyWith({}), bound);
}

TEST(InvoiceDraftFormat, NamesAndLabels) {
    QStringList labels, names;
    for (const auto type : invoiceTemplateTypes()) {
        labels << invoiceTemplateTypeLabel(type);
        names << invoiceTemplateTypeName(type);
        EXPECT_EQ(invoiceTemplateTypeFromName(invoiceTemplateTypeName(type)), type);
    }
    // Both lists are compared in order, so reordering invoiceTemplateTypes() breaks this test even
    // when the names are unchanged.
    EXPECT_EQ(labels, QStringList({u"Produits"_s, u"Services"_s, u"Formation"_s, u"Fitness"_s, u"Abonnement"_s}));
    EXPECT_EQ(names, QStringList({u"retail"_s, u"service"_s, u"training"_s, u"fitness"_s, u"subscription"_s}));
    // Every template name is a presentation model.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
              QSet<QString>(documentPresentationModels().begin(), documentPresentationModels().end()));
    QStringList formats;
    for (const auto format : invoiceDocumentFormats()) {
        formats << invoiceDocumentFormatLabel(format);
        EXPECT_EQ(invoiceDocumentFormatFromName(invoiceDocumentFormatName(format)), format);
    }
    EXPECT_EQ(formats, QStringList({u"A4"_s, u"POS 80 mm"_s, u"POS 58 mm"_s}));
    // A label is not accepted in place of a name: the lookup of "Formation" finds nothing, whereas
    // "training" is the name.
    EXPECT_FALSE(invoiceTemplateTypeFromName(u"Formation"_s));
}
