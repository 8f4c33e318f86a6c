// Replacing a historical invoice: the preconditions and the identity check
// before any call, the owner check, the validation that must prove nothing
// happened, and the replacement itself with a repeatable operation id.
#include "await_task.h"
#include "failure_text.h"
#include "invoice_data_test_support.h"
#include "invoice_issuer_test_support.h"

#include "features/invoices/data/supabase_veyra_invoice_replacement_repository.h"
#include "features/invoices/domain/import_fingerprint.h"
#include "features/invoices/domain/veyra_invoice_action_failure.h"
#include "features/invoices/domain/veyra_invoice_replacement_shape.h"

#include <gtest/gtest.h>

namespace ledgra::invoice_testing {
namespace {

using test::awaitTask;
using test::messageOf;

// A replacement calls these three in this order: the context establishes the right and the source
// hash, the validation checks the figures, and the last one replaces. Each step depends on the
// answer of the one before.
const QString kContext = u"ledgra.read_veyra_invoice_creation_context_v1"_s;
const QString kValidate = u"ledgra.validate_veyra_invoice_projection_v1"_s;
const QString kReplace = u"ledgra.replace_veyra_invoice_version_v1"_s;
// The hash given by the context reply. It goes to the replacement call, while the draft's own kSha
// goes to the validation.
const QString kOwnerSha = QString(64, u'c');
// Shown when something needed is missing: the target, a tellura source, the expected hash, the
// author or a long enough reason. The message after it is for a draft that has everything but no
// longer matches its source.
const QString kLoadedMessage = u"Chargez la source et une justification avant remplacement."_s;
const QString kIdentityMessage = u"Le remplacement conserve l’identité et le catalogue source. Rechargez la facture "
                                 u"pour appliquer uniquement ses réglages financiers."_s;

// A bill of the earlier product reopened as a training contract: 3 payments of
// 30 000, nothing paid, paid on 3 February at 10:15 in Douala (UTC+1).
InvoiceDraft opened() {
    InvoiceDraftFields fields;
    fields.customerName = u"Awa Diallo"_s;
    fields.customerPhone = u"+237699000000"_s;
    fields.customerEmail = u"awa@example.com"_s;
    // The prefix matters as much as the number: the same bill under "quorel:" is refused before
    // any call.
    fields.sourceReference = u"tellura:FA1B2"_s;
    fields.sourceAnswers = InvoiceSourceAnswers(Json{{"customer.first_name", "Awa"}});
    fields.author = author();
    fields.target = target();
    fields.expectedSourceSha256 = kSha;
    // Goes into the operation id, so a retry of this draft repeats the id and another draft
    // operation gets a new one.
    fields.issueOperationId = kOperation;
    fields.templateType = InvoiceTemplateType::training;
    fields.declaredInstallmentCount = 3;
    // 3 payments of 30000 make 90000, with nothing paid.
    fields.declaredRemainingMinor = 90000;
    fields.lines = {catalogueLine(1, 3, 30000, kItem1)};
    // Times are local here and sent in UTC: 10:15 becomes 09:15Z and noon on 5 March becomes
    // 11:00Z.
    fields.paymentTerms = InvoicePaymentTerms({.paymentAt = at(2026, 2, 3, 10, 15), .dueAt = at(2026, 3, 5, 12)});
    InvoiceDraft draft(std::move(fields));
    // The shape is taken from the finished draft and stored in it as the reference for later
    // edits. It has to come last: a field set afterwards would count as a change of identity if
    // the shape covers it.
    return draft.copyWith({.replacementSourceShape = VeyraInvoiceReplacementShape::fromDraft(draft)});
}

// The total arrives as text, which the context decoder accepts. With canChangePrice false, the
// same reply stands for a user who may not replace.
Json contextReply(bool canChangePrice = true) {
    return Json{{"next_number", "FA1B3"},
                {"can_change_price", canChangePrice},
                {"source_bill", "FA1B2"},
                {"source_sha256", kOwnerSha.toStdString()},
                {"source_total_minor", "90000"}};
}

// The one acceptable answer: it says it only validated, and each of the four side effects is
// explicitly false.
Json validationReply(const Json &changes = Json::object()) {
    Json reply{{"validation_id", "val-1"},     {"validation_only", true},    {"number_reserved", false},
               {"tellura_persisted", false}, {"payment_confirmed", false}, {"delivery_enqueued", false}};
    reply.update(changes);
    return reply;
}

struct Replacing {
    FakeLedgraTransport transport;
    SupabaseVeyraInvoiceReplacementRepository repository{transport};

    // Prepares a run that succeeds from end to end. A test then overrides the single reply it is
    // about, before calling replace.
    Replacing() {
        transport.answer(kContext, jsonText(contextReply()));
        transport.answer(kValidate, jsonText(validationReply()));
        transport.answer(kReplace, jsonText(Json{{"bill", "FA1B2"}, {"replacement", true}, {"payment_confirmed", false}}));
    }
    void replace(const InvoiceDraft &draft, const QString &reason = u"Remise accordée"_s,
                 const QString &bill = u"FA1B2"_s) {
        // The repository takes the bill before the reason, the reverse of this helper. Both are
        // strings, so a swap would compile.
        awaitTask(repository.replace(draft, bill, reason));
    }
    // The procedures called, in call order, which shows where a run stopped.
    QStringList targets() const { return callTargets(transport); }
};

TEST(VeyraInvoiceReplacement, ValidatesThenReplacesWithTheExactParameters) {
    Replacing replacing;
    // The reason is given with spaces around it; both requests below carry it trimmed.
    replacing.replace(opened(), u"  Remise accordée "_s);
    // Asserted, because the lines below index the three calls.
    ASSERT_EQ(replacing.targets(), (QStringList{kContext, kValidate, kReplace}));
    EXPECT_EQ(replacing.transport.calls()[0].parameters["p_source_bill"], "FA1B2");

    // The figures follow from opened(): 90000 remains, the next payment is 30000, and the offset
    // is 60 minutes for UTC+1. p_expected_source_sha256 is the hash the draft was loaded with.
    Json expected{{"p_workspace_id", target().workspaceId().value().toStdString()},
                  {"p_business_profile_id", target().businessProfileId().value().toStdString()},
                  {"p_store_id", target().storeId().value().toStdString()},
                  {"p_source_bill", "FA1B2"},
                  {"p_expected_source_sha256", kSha.toStdString()},
                  {"p_author_membership_id", kMember.toStdString()},
                  {"p_paid_minor", 0},
                  {"p_remaining_minor", 90000},
                  {"p_next_minor", 30000},
                  {"p_payment_at", "2026-02-03T09:15:00.000Z"},
                  {"p_due_at", "2026-03-05T11:00:00.000Z"},
                  {"p_price_adjustment_reason", "Remise accordée"},
                  {"p_offset_minutes", 60},
                  {"p_installment_count", 3},
                  {"p_deadline_disabled", false}};
    // Copied before the operation id is added, since the id is made from these values and can't
    // contain itself.
    Json identity = expected;
    // The target bill and the draft operation count in the id but aren't sent under these names:
    // the request holds the 15 values above plus the id, hence 16.
    identity["target_bill"] = "FA1B2";
    identity["draft_operation"] = kOperation.toStdString();
    expected["p_operation_id"] = ("replace:" + ImportFingerprint::row(identity)).toStdString();
    EXPECT_EQ(replacing.transport.calls()[1].parameters, expected);
    EXPECT_EQ(replacing.transport.calls()[1].parameters.size(), 16U);

    // The replacement repeats none of the amounts: its payload is the validation id alone, which
    // ties it to the figures just validated. Its hash is the one from the context.
    EXPECT_EQ(replacing.transport.calls()[2].parameters,
              (Json{{"p_workspace_id", target().workspaceId().value().toStdString()},
                    {"p_target_bill", "FA1B2"},
                    {"p_expected_sha256", kOwnerSha.toStdString()},
                    {"p_payload", {{"validation_id", "val-1"}}},
                    {"p_reason", "Remise accordée"}}));

    // Without a deadline nor a payment date, neither date is sent and the offset is 0.
    Replacing undated;
    const InvoiceDraft draft = opened();
    // A due date is given together with noDeadline, and the flag wins: p_due_at is null all the
    // same.
    undated.replace(draft.copyWith({.paymentTerms = InvoicePaymentTerms({.dueAt = at(2026, 3, 5), .noDeadline = true})}));
    const Json &sent = undated.transport.calls()[1].parameters;
    EXPECT_EQ(sent["p_payment_at"], nullptr);
    EXPECT_EQ(sent["p_due_at"], nullptr);
    EXPECT_EQ(sent["p_offset_minutes"], 0);
    EXPECT_EQ(sent["p_deadline_disabled"], true);
}

TEST(VeyraInvoiceReplacement, PreconditionsAndIdentityStopBeforeAnyCall) {
    const InvoiceDraft draft = opened();
    // Alters a copy of the fields and builds a new draft from them. The stored shape is carried
    // over, so a case fails for the field it touches.
    const auto without = [&](auto change) {
        InvoiceDraftFields fields = draft.fields();
        change(fields);
        return InvoiceDraft(std::move(fields));
    };
    // Changes the line but keeps the shape taken from the original one, which is how an edit after
    // loading looks.
    const auto lineChanged = [&](InvoiceLineDraftChanges changes) {
        return draft.copyWith({.lines = QList<InvoiceLineDraft>{draft.lines().first().copyWith(changes)}});
    };
    const struct {
        const char *name;
        InvoiceDraft draft;
        // Trimmed before it is measured: "  ab  " counts as two characters, one too few.
        QString reason;
        QString message;
    } refused[] = {
        {"no target", without([](auto &f) { f.target.reset(); }), u"Remise"_s, kLoadedMessage},
        {"another source", without([](auto &f) { f.sourceReference = u"quorel:FA1B2"_s; }), u"Remise"_s,
         kLoadedMessage},
        {"no expected hash", without([](auto &f) { f.expectedSourceSha256.reset(); }), u"Remise"_s, kLoadedMessage},
        {"no author", without([](auto &f) { f.author.reset(); }), u"Remise"_s, kLoadedMessage},
        {"a reason of two characters", draft, u"  ab  "_s, kLoadedMessage},
        {"never given a shape", without([](auto &f) { f.replacementSourceShape.reset(); }), u"Remise"_s,
         kIdentityMessage},
        {"another e-mail", draft.copyWith({.customerEmail = u"autre@example.com"_s}), u"Remise"_s, kIdentityMessage},
        {"other answers", draft.copyWith({.sourceAnswers = InvoiceSourceAnswers(Json{{"customer.first_name", "Ada"}})}),
         u"Remise"_s, kIdentityMessage},
        {"a line's description", lineChanged({.description = u"Autre"_s}), u"Remise"_s, kIdentityMessage},
        {"a line's quantity", lineChanged({.quantity = 4}), u"Remise"_s, kIdentityMessage},
        {"a line's article", lineChanged({.clearCatalog = true}), u"Remise"_s, kIdentityMessage},
        {"a line's SKU", lineChanged({.sku = u"SKU-9"_s}), u"Remise"_s, kIdentityMessage},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        Replacing replacing;
        EXPECT_EQ(messageOf<VeyraInvoiceActionFailure>([&] { replacing.replace(c.draft, c.reason); }), c.message);
        // Not even the context is read, so a draft that can't be replaced leaves no trace on the
        // backend.
        EXPECT_TRUE(replacing.transport.calls().isEmpty());
    }

    // The financial settings may change.
    const struct {
        const char *name;
        InvoiceDraft draft;
    } passing[] = {
        {"a three-character reason", draft},
        {"a unit price", lineChanged({.unitPriceMinor = 25000})},
        {"a discount", draft.copyWith({.discountMinor = 5000})},
        {"the author", draft.copyWith({.author = InvoiceAuthorOption({.membershipId = idOf(5, 9),
                                                                       .workspaceId = target().workspaceId(),
                                                                       .displayName = u"Jean"_s,
                                                                       .role = u"owner"_s})})},
        {"the terms", draft.copyWith({.paymentTerms = draft.paymentTerms().copyWith({.nextAmountMinor = 10000})})},
    };
    // The shape leaves out the unit price, the discount, the author and the payment terms, so
    // these may differ from the source. The quantity and the article of a line may not. The reason
    // " abc " is three characters once trimmed, the shortest accepted.
    for (const auto &c : passing) {
        SCOPED_TRACE(c.name);
        Replacing replacing;
        EXPECT_NO_THROW(replacing.replace(c.draft, u" abc "_s));
        // The replacement is the last call, so reaching it once shows that the checks and the
        // validation passed.
        EXPECT_EQ(replacing.transport.callCount(kReplace), 1);
    }
}

TEST(VeyraInvoiceReplacement, OnlyTheVerifiedOwnerGetsToTheValidation) {
    const QString ownerMessage = u"Remplacement réservé au propriétaire vérifié."_s;
    Json withoutSha = contextReply();
    // The key is removed, not set to null, so the context lacks its hash altogether.
    withoutSha.erase("source_sha256");
    const struct {
        const char *name;
        Json context;
        // Which exception is expected: true for the repository's own owner refusal, false for a
        // decoding failure of the context.
        bool actionFailure;
    } cases[] = {
        {"no price right", contextReply(false), true},
        // The creation-context read refuses a historical context without its hash.
        {"no verified hash", withoutSha, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Replacing replacing;
        replacing.transport.answer(kContext, jsonText(c.context));
        try {
            replacing.replace(opened());
            // Reached when the replacement goes through, which neither context may allow.
            ADD_FAILURE() << "no failure";
        } catch (const VeyraInvoiceActionFailure &failure) {
            EXPECT_TRUE(c.actionFailure);
            EXPECT_EQ(failure.message(), ownerMessage);
        } catch (const FormatException &failure) {
            EXPECT_FALSE(c.actionFailure);
            // Described inside the handler, where current_exception still refers to this failure.
            // The user sees the general message and not the decoder's text.
            EXPECT_EQ(VeyraInvoiceActionFailure::describe(std::current_exception()),
                      u"Action indisponible. Vérifiez vos droits et actualisez la facture."_s);
        }
        // The run ended at the context: neither the validation nor the replacement was requested.
        EXPECT_EQ(replacing.targets(), QStringList{kContext});
    }
}

TEST(VeyraInvoiceReplacement, AValidationThatDidMoreThanValidateStopsTheReplacement) {
    // Each flag has to be present with its exact value. One that is missing is refused like a
    // wrong one, since silence proves nothing.
    const std::vector<std::pair<const char *, Json>> refused{
        {"a number reserved", validationReply({{"number_reserved", true}})},
        {"persisted", validationReply({{"tellura_persisted", true}})},
        {"a payment confirmed", validationReply({{"payment_confirmed", true}})},
        {"a delivery enqueued", validationReply({{"delivery_enqueued", true}})},
        {"not only a validation", validationReply({{"validation_only", false}})},
        {"a flag missing", [] {
             // Built in a lambda because merging changes can't remove a key.
             Json reply = validationReply();
             reply.erase("delivery_enqueued");
             return reply;
         }()},
        {"an id that is a number", validationReply({{"validation_id", 12}})},
        {"no object", Json::array()},
    };
    for (const auto &[name, reply] : refused) {
        SCOPED_TRACE(name);
        Replacing replacing;
        replacing.transport.answer(kValidate, jsonText(reply));
        EXPECT_EQ(messageOf<FormatException>([&] { replacing.replace(opened()); }),
                  u"Validation de remplacement invalide."_s);
        // A doubtful validation must never lead to the replacement call.
        EXPECT_EQ(replacing.transport.callCount(kReplace), 0);
    }

    // In these cases the replacement request has already been sent, so the failure says that its
    // result isn't confirmed, not that nothing changed. The reply must name the requested bill,
    // report a replacement and deny any payment.
    const std::vector<std::pair<const char *, Json>> unconfirmed{
        {"another bill", Json{{"bill", "FA1B3"}, {"replacement", true}, {"payment_confirmed", false}}},
        {"no replacement", Json{{"bill", "FA1B2"}, {"replacement", false}, {"payment_confirmed", false}}},
        {"a payment confirmed", Json{{"bill", "FA1B2"}, {"replacement", true}, {"payment_confirmed", true}}},
        {"null", Json()},
    };
    for (const auto &[name, reply] : unconfirmed) {
        SCOPED_TRACE(name);
        Replacing replacing;
        replacing.transport.answer(kReplace, jsonText(reply));
        EXPECT_EQ(messageOf<FormatException>([&] { replacing.replace(opened()); }),
                  u"Résultat de remplacement invalide."_s);
    }
}

TEST(VeyraInvoiceReplacement, TheOperationIdFollowsTheDraftOperationBillAndValues) {
    // Builds the parameters without a transport or a call, and returns the id by value because the
    // parameters are a temporary.
    const auto operationOf = [](const InvoiceDraft &draft, const QString &reason, const QString &bill) {
        return SupabaseVeyraInvoiceReplacementRepository::projectionParameters(draft, bill, reason)["p_operation_id"];
    };
    const Json first = operationOf(opened(), u"Remise accordée"_s, u"FA1B2"_s);
    // A draft built anew with the same content gives the same id, so a repeated attempt can be
    // recognised.
    EXPECT_EQ(operationOf(opened(), u"Remise accordée"_s, u"FA1B2"_s), first);
    // The reason is trimmed before the id is made, so stray spaces don't turn a retry into a new
    // operation.
    EXPECT_EQ(operationOf(opened(), u" Remise accordée "_s, u"FA1B2"_s), first);
    EXPECT_NE(operationOf(opened(), u"Autre motif"_s, u"FA1B2"_s), first);
    EXPECT_NE(operationOf(opened(), u"Remise accordée"_s, u"FA1B4"_s), first);
    // The values are the same but the draft operation differs, and that alone makes a new id.
    EXPECT_NE(operationOf(opened().copyWith({.issueOperationId = kOtherOperation}), u"Remise accordée"_s, u"FA1B2"_s),
              first);
    // Two payments declared in place of three: a change in the values sent changes the id.
    EXPECT_NE(operationOf(opened().copyWith({.declaredInstallmentCount = 2}), u"Remise accordée"_s, u"FA1B2"_s),
              first);

    // What is sent is what the id was made from.
    Replacing replacing;
    replacing.replace(opened());
    EXPECT_EQ(replacing.transport.callsTo(kValidate).first().parameters["p_operation_id"], first);
}

} // namespace
} // namespace ledgra::invoice_testing
