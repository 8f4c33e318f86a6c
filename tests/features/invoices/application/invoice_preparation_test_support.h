/*
 * Supplies matching drafts and backend replies for the preparation tests: one rich draft from a
 * Quorel form, one sparse draft typed by hand, and the JSON that would store either. A test
 * encodes a draft, passes the payload to preparationReply and decodes the result against target().
 * The draft builders and the JSON builders share the same ids, fingerprint, raw answers and author
 * details, and a value changed on one side only makes the reply disagree with its draft.
 */
#pragma once

#include "../domain/invoice_test_support.h"

#include "features/documents/domain/document_presentation.h"
#include "features/invoices/domain/invoice_draft.h"
#include "features/invoices/domain/quorel_mapped_answers.h"

#include <QTimeZone>

namespace ledgra::invoice_testing {

// Serves both as the draft's issue operation id and as the reply's draft_id; decoding refuses a
// payload whose operation id is another one.
inline const QString kPreparationId = u"6b1f2e3d-4c5b-4a69-8877-665544332211"_s;
inline const QString kAuthorMembership = u"7a10b2c3-0001-4000-8000-00000000a001"_s;
// Parentheses are needed: they repeat the character 64 times, while braces would make a string of
// two characters.
inline const std::string kSourceSha(64, 'c');

// A form submission as the backend keeps it: its raw answers and the form's
// description of its fields.
inline Json quorelRawAnswers() {
    // Values keep the mixed forms a submission can have: an amount as text with a decimal comma,
    // and a real boolean. The q_ keys say nothing by themselves and get their meaning from the
    // field descriptions.
    return Json{{"q_prenom", "Awa"},
                {"q_nom", "Ndiaye"},
                {"q_ville", "Douala"},
                {"whatsapp_number", "+237 699 00 00 00"},
                {"amount_paid", "12,50"},
                {"consent", true}};
}
inline Json quorelFormFields() {
    // Each field states its meaning under a different property (semanticKey, mappingTarget,
    // universalCode), so mapping the answers goes through all three. The remaining answers have no
    // description.
    return Json::array({Json{{"key", "q_prenom"}, {"semanticKey", "customer.first_name"}},
                        Json{{"key", "q_nom"}, {"mappingTarget", "customer.last_name"}},
                        Json{{"key", "q_ville"}, {"universalCode", "city"}}});
}

inline InvoiceAuthorOption preparationAuthor() {
    // Must agree with authorObject field by field, because the round-trip test expects the decoded
    // author to equal this one.
    return InvoiceAuthorOption({.membershipId = kAuthorMembership,
                                .workspaceId = target().workspaceId(),
                                .displayName = u"Jean Etoga"_s,
                                .role = u"cashier"_s,
                                .avatarUrl = u"https://cdn.example/je.png"_s,
                                .authorCode = u"JE-1"_s,
                                .canEditCode = true});
}

// Local times held in the computer's zone, as a composer holds them.
inline QDateTime localTime(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0) {
    // The zone is given explicitly so that these times equal decoded ones, which carry the system
    // zone too.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::systemTimeZone());
}

// A form-submission draft with every part a payload carries: typed customer
// overrides over the mapped answers, a source currency, an author, a
// presentation, local payment dates and catalogue lines.
inline InvoiceDraft quorelPreparationDraft() {
    // The mapping is the same one a decoded reply has to reproduce from the raw answers. The
    // source currency is added afterwards because the form never supplied it.
    Json answers = QuorelMappedAnswers::decode(quorelRawAnswers(), quorelFormFields());
    answers["ledgra_source_currency"] = "USD";
    InvoiceDraftFields fields;
    // The trailing space is deliberate; it shows whether saving trims what was typed.
    fields.customerName = u"Awa Ndiaye "_s;
    fields.customerPhone = u"+237 699 00 00 00"_s;
    fields.customerEmail = u"awa@example.com"_s;
    fields.sourceReference = u"quorel:sub-1"_s;
    fields.sourceAnswers = InvoiceSourceAnswers(answers);
    // Yaoundé contradicts the Douala of the raw answers, so a typed value and a mapped one can be
    // told apart.
    fields.customerProfile = DocumentTextMap({{u"profession"_s, u"Couturière"_s}, {u"city"_s, u"Yaoundé"_s}});
    fields.author = preparationAuthor();
    fields.presentation = DocumentPresentation::defaults()
                              .withModel(u"training"_s)
                              .withBrand(DocumentTextMap({{u"color"_s, u"#1E88E5"_s}}))
                              .withCustomerProfile(DocumentTextMap({{u"region"_s, u"Littoral"_s}}));
    // Only the document date has seconds and milliseconds. It would lose its 30.125 seconds if a
    // format stopped at minutes, while the other two show that zeros are written out.
    fields.paymentTerms = InvoicePaymentTerms({.paymentAt = localTime(2025, 3, 5, 14, 7),
                                               .documentAt = localTime(2025, 3, 5, 14, 7, 30, 125),
                                               .dueAt = localTime(2025, 4, 5, 9, 30),
                                               .nextAmountMinor = 5000,
                                               .noDeadline = false,
                                               .displayCurrency = u"USD"_s,
                                               .xafPerUsd = 600});
    fields.target = target();
    fields.priceAdjustmentReason = u"Remise fidélité"_s;
    fields.declaredInstallmentCount = 3;
    fields.issueOperationId = kPreparationId;
    // The amounts must agree: 2 x 12500 gives 25000, less the 500 discount is 24500, less 7500
    // declared as paid leaves 17000. Changing a price, the discount or either declared amount
    // means changing the others.
    fields.declaredPaidMinor = 7500;
    fields.declaredRemainingMinor = 17000;
    // Ids 1 and 4 leave a gap, so renumbering lines by position would show up. The second line has
    // an empty description, no price and no catalogue item, which exercises the null values.
    fields.lines = {catalogLine(1, 2, 12500, 15000),
                    InvoiceLineDraft({.id = 4, .description = u""_s, .quantity = 1, .unitPriceMinor = 0})};
    fields.templateType = InvoiceTemplateType::training;
    fields.documentFormat = InvoiceDocumentFormat::pos80;
    fields.discountMinor = 500;
    return InvoiceDraft(std::move(fields));
}

// A draft typed by hand: no source, no presentation, no dates yet.
inline InvoiceDraft manualPreparationDraft() {
    // Only what saving requires is set, a target and an operation id, plus a name, a line and a
    // template. The refusal tests remove or change one of these at a time.
    InvoiceDraftFields fields;
    fields.customerName = u"Mireille Ngo"_s;
    fields.target = target();
    fields.issueOperationId = kPreparationId;
    fields.lines = {catalogLine(1, 1, 25000)};
    fields.templateType = InvoiceTemplateType::retail;
    return InvoiceDraft(std::move(fields));
}

// The scope part of a preparation reply on the support's target.
inline Json preparationScope() {
    // Ids are read from target() rather than written out, so the scope follows the target that
    // decoding is given.
    return Json{{"version", 1},
                {"no_send", true},
                {"workspace_id", target().workspaceId().value().toStdString()},
                {"business_profile_id", target().businessProfileId().value().toStdString()},
                {"store_id", target().storeId().value().toStdString()}};
}

inline Json authorObject() {
    // The workspace must be the target's: decoding refuses an author who belongs to another one.
    return Json{{"membership_id", kAuthorMembership.toStdString()},
                {"workspace_id", target().workspaceId().value().toStdString()},
                {"display_name", "Jean Etoga"},
                {"role", "cashier"},
                {"avatar_url", "https://cdn.example/je.png"},
                {"author_code", "JE-1"},
                {"can_edit_code", true}};
}

inline Json quorelSourceObject() {
    // The reference and the fingerprint repeat what the draft and the outer reply state, since
    // decoding refuses a source that differs from them.
    return Json{{"reference", "quorel:sub-1"},
                {"sha256", kSourceSha},
                {"answers", quorelRawAnswers()},
                {"form_fields", quorelFormFields()}};
}

// A read or save reply that stores the payload as it is.
inline Json preparationReply(const Json &payload, const std::string &revision = "1") {
    Json reply = preparationScope();
    reply["draft_id"] = kPreparationId.toStdString();
    reply["stale"] = false;
    // The revision is text, not a number, and reaches the draft's stamp in that form.
    reply["revision"] = revision;
    reply["payload"] = payload;
    // A missing reference and a null one are treated alike, because the default is null and null
    // is not a string. The fingerprint and the source object are then both null, as for the manual
    // draft.
    const bool sourced = payload.value("source_reference", Json()).is_string();
    reply["source_sha256"] = sourced ? Json(kSourceSha) : Json(nullptr);
    reply["source"] = sourced ? quorelSourceObject() : Json(nullptr);
    // The author object appears only when the payload names a membership, and it describes the
    // fixed author whatever id is named. A payload naming someone else would therefore get a reply
    // that does not match it.
    reply["author"] = payload.value("author_membership_id", Json()).is_null() ? Json(nullptr) : authorObject();
    return reply;
}

} // namespace ledgra::invoice_testing
