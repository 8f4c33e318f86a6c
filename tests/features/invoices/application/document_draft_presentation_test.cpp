/*
 * Checks which presentation documentDraftPresentation returns for a draft: the one stored in the
 * draft, the optional one of the brand, or the default. The two builders give the candidates
 * different names, answers and models, so a compared field tells which candidate was taken. With
 * the last argument false, the draft still sets the model, profile and answers over the brand's;
 * with true, the brand's presentation comes back untouched.
 */
#include "../domain/invoice_test_support.h"

#include "features/invoices/application/document_draft_presentation.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace invoice_testing;

// Only the model varies. The revision 3 and brand_answer serve as marks of this source.
DocumentPresentation brandOf(const QString &model) {
    return DocumentPresentation(model, DocumentTextMap{{u"name"_s, u"Maison Kora"_s}}, {u"phone"_s}, {u"phone"_s},
                                DocumentTextMap{{u"brand_answer"_s, u"oui"_s}}, DocumentTextMap{{u"city"_s, u"Douala"_s}},
                                3);
}

// Shares no name or answer with brandOf, so taking the wrong source cannot pass unnoticed.
DocumentPresentation ownOf() {
    return DocumentPresentation(u"service"_s, DocumentTextMap{{u"name"_s, u"Préparation"_s}}, {}, {},
                                DocumentTextMap{{u"own_answer"_s, u"gardée"_s}}, {}, 1);
}

TEST(DocumentDraftPresentation, TheBrandsPresentationTakesTheDraftsModelProfileAndAnswers) {
    InvoiceDraftFields fields = InvoiceDraft::defaultDraft().fields();
    // Differs from the brand's training model, so the retail read below can only come from the
    // draft.
    fields.templateType = InvoiceTemplateType::retail;
    fields.target = target();
    fields.sourceAnswers = InvoiceSourceAnswers(Json{{"customer.first_name", "Awa"}});
    const InvoiceDraft draft(fields);

    const DocumentPresentation shown = documentDraftPresentation(draft, brandOf(u"training"_s), false);
    EXPECT_EQ(shown.model(), u"retail"_s);
    EXPECT_EQ(shown.brand(), brandOf(u"training"_s).brand());
    EXPECT_EQ(shown.revision(), 3);
    // The source answer customer.first_name reaches the profile as first_name, while the answers
    // keep the full key.
    EXPECT_EQ(shown.customerProfile().value(u"first_name"_s), u"Awa"_s);
    // The draft's source answers, not the brand's.
    EXPECT_FALSE(shown.answers().contains(u"brand_answer"_s));
    EXPECT_TRUE(shown.answers().contains(u"customer.first_name"_s));

    // Without brand presentation: the default one.
    EXPECT_EQ(documentDraftPresentation(draft, std::nullopt, false).brand(), DocumentTextMap());
}

TEST(DocumentDraftPresentation, TheBrandPageEditsTheBrandAsItIs) {
    InvoiceDraftFields fields = InvoiceDraft::defaultDraft().fields();
    fields.templateType = InvoiceTemplateType::retail;
    // The draft has its own presentation and a customer name here, and neither may show through on
    // the brand page.
    fields.presentation = ownOf();
    fields.customerName = u"Awa"_s;
    const DocumentPresentation shown = documentDraftPresentation(InvoiceDraft(fields), brandOf(u"fitness"_s), true);
    EXPECT_EQ(shown.model(), u"fitness"_s);
    EXPECT_EQ(shown.customerProfile(), DocumentTextMap());
    EXPECT_EQ(shown.answers(), (DocumentTextMap{{u"brand_answer"_s, u"oui"_s}}));
    EXPECT_EQ(shown.brand(), brandOf(u"fitness"_s).brand());

    // With no brand the model falls back to training, not to the draft's retail.
    const DocumentPresentation none = documentDraftPresentation(InvoiceDraft(fields), std::nullopt, true);
    EXPECT_EQ(none.model(), u"training"_s);
    EXPECT_EQ(none.answers(), DocumentTextMap());
}

TEST(DocumentDraftPresentation, ASavedPreparationKeepsItsOwnPresentationOnlyForItsDraftAndTarget) {
    const QString operation = u"aaaaaaaa-1111-4111-8111-111111111111"_s;
    InvoiceDraftFields fields = InvoiceDraft::defaultDraft().fields();
    fields.templateType = InvoiceTemplateType::service;
    fields.presentation = ownOf();
    fields.target = target();
    fields.issueOperationId = operation;
    // The stamp repeats both the draft's operation id and its target key; the draft's own
    // presentation is kept on that match.
    fields.preparationStamp = InvoicePreparationStamp(operation, target().key(), u"2"_s, std::nullopt);
    const InvoiceDraft same(fields);
    EXPECT_EQ(documentDraftPresentation(same, brandOf(u"training"_s), false).brand(), ownOf().brand());
    EXPECT_EQ(documentDraftPresentation(same, brandOf(u"training"_s), false).answers(), ownOf().answers());

    // The operation id still matches and only the target key differs, which is enough to fall back
    // to the brand's presentation.
    fields.preparationStamp = InvoicePreparationStamp(operation, u"autre/cible/ici"_s, u"2"_s, std::nullopt);
    const DocumentPresentation elsewhere = documentDraftPresentation(InvoiceDraft(fields), brandOf(u"training"_s), false);
    EXPECT_EQ(elsewhere.brand(), brandOf(u"training"_s).brand());
    EXPECT_EQ(elsewhere.model(), u"service"_s);

    // A shop draft keeps its own whatever its stamp.
    fields.shopDraftRevision = u"7"_s;
    EXPECT_EQ(documentDraftPresentation(InvoiceDraft(fields), brandOf(u"training"_s), false).brand(), ownOf().brand());
}

} // namespace
} // namespace ledgra
