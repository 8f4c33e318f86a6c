/*
 * Checks two steps on the way from a stored form reply to invoice data. A JSON row is first
 * decoded into a submission, with trimmed texts, optional fields and fixed French error messages.
 * A reply's answers are then copied to canonical keys with the help of the form's field list. Both
 * tests run on literal JSON and share no state.
 */
#include "invoice_test_support.h"

#include "features/invoices/domain/connected_import_submission.h"
#include "features/invoices/domain/quorel_mapped_answers.h"

namespace ledgra::invoice_testing {
namespace {

// A null in changes removes the key instead of storing a JSON null, so the cases below that pass
// nullptr test an absent field. Any other value replaces the default or adds a key.
Json row(const Json &changes = Json::object()) {
    Json value{{"id", " sub-1 "},
               {"form_id", "form-9"},
               {"template_key", "training"},
               {"status", "submitted"},
               {"answers", {{"first_name", "Awa"}, {"price", 1500}, {"blank", "  "}}}};
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it->is_null()) {
            value.erase(it.key());
        } else {
            value[it.key()] = *it;
        }
    }
    return value;
}

TEST(ConnectedImportSubmission, DecodesARowStrictly) {
    const ConnectedImportSubmission plain = decodeConnectedImportSubmission(row());
    EXPECT_EQ(plain.id(), u"sub-1"_s);
    EXPECT_EQ(plain.sourceKind(), u"quorel"_s);
    EXPECT_FALSE(plain.isHistorical());
    // The reference joins the source kind and the trimmed id with a colon: " sub-1 " gives
    // "quorel:sub-1". With no source_kind in the row, the kind is "quorel".
    EXPECT_EQ(plain.sourceReference(), u"quorel:sub-1"_s);
    EXPECT_EQ(plain.answerText(u"price"_s), u"1500"_s);
    EXPECT_EQ(plain.answerText(u"blank"_s), std::nullopt);
    EXPECT_EQ(plain.answerText(u"missing"_s), std::nullopt);
    EXPECT_EQ(plain.createdAt(), std::nullopt);

    // Optional fields are lenient: the kind is trimmed before it is compared, the number 42 is
    // read as the text "42", and a blank title counts as none.
    const ConnectedImportSubmission historical = decodeConnectedImportSubmission(
        row({{"source_kind", " tellura "}, {"created_at", "2026-03-10T08:00:00Z"}, {"workspace_id", 42},
             {"form_title", " "}, {"match_kind", "suggestion"}, {"workspace_slug", "kora"}}));
    EXPECT_TRUE(historical.isHistorical());
    EXPECT_EQ(historical.createdAt(), Instant::parseIso8601(u"2026-03-10T08:00:00Z"_s));
    EXPECT_EQ(historical.workspaceId(), u"42"_s);
    EXPECT_EQ(historical.formTitle(), std::nullopt);
    EXPECT_EQ(historical.matchKind(), u"suggestion"_s);
    // A date that cannot be parsed reads as no date and does not reject the row, unlike the
    // required fields below.
    EXPECT_EQ(decodeConnectedImportSubmission(row({{"created_at", "hier"}})).createdAt(), std::nullopt);

    // Absent, empty and blank required fields share one message that names the field. Answers of
    // the wrong JSON type fail like absent ones.
    const std::vector<std::pair<Json, QString>> failures{
        {row({{"status", " "}}), u"Champ Quorel absent: status"_s},
        {row({{"id", nullptr}}), u"Champ Quorel absent: id"_s},
        {row({{"template_key", ""}}), u"Champ Quorel absent: template_key"_s},
        {row({{"answers", Json::array()}}), u"Réponses Quorel absentes"_s},
        {row({{"answers", nullptr}}), u"Réponses Quorel absentes"_s},
        {Json::array(), u"Soumission Quorel invalide"_s},
    };
    for (const auto &[value, message] : failures) {
        EXPECT_EQ(messageOf<FormatException>([&] { decodeConnectedImportSubmission(value); }), message)
            << value.dump();
    }
}

TEST(QuorelMappedAnswers, FormFieldsFillTheCanonicalKeysTheyName) {
    const Json answers{{"q_mail", "awa@example.com"},
                       {"q_mail_2", "other@example.com"},
                       {"q_paid", 1500},
                       {"q_where", "Marché"},
                       {"email", " "}};
    // A field's key finds the answer, and its semanticKey, mappingTarget or universalCode finds
    // the destination. For q_paid, "nothing" leads nowhere, so universalCode decides and 1500
    // lands in price_paid, still a number. The entry that is no object is skipped.
    const Json fields = Json::array({Json{{"key", "q_mail"}, {"semanticKey", "customer.email"}},
                                     Json{{"key", "q_mail_2"}, {"mappingTarget", "Tellura:Email"}},
                                     Json{{"key", "q_paid"}, {"semanticKey", "nothing"}, {"universalCode", "payment.amount_paid"}},
                                     Json{{"key", "q_where"}, {"semanticKey", "Tellura:Where"}},
                                     Json{{"key", "q_absent"}, {"semanticKey", "customer.phone"}},
                                     Json("not a field")});
    const Json mapped = QuorelMappedAnswers::decode(answers, fields);
    EXPECT_EQ(mapped["email"], "awa@example.com"); // a blank value is filled, the first field wins
    EXPECT_EQ(mapped["price_paid"], 1500);
    EXPECT_EQ(mapped["acquisition.discovery_place"], "Marché");
    // q_absent names a phone destination but has no answer, so no key is created for it.
    EXPECT_FALSE(mapped.contains("whatsapp_number"));
    EXPECT_EQ(mapped["q_mail"], "awa@example.com");

    Json kept = answers;
    kept["email"] = "awa@kora.cm";
    EXPECT_EQ(QuorelMappedAnswers::decode(kept, fields)["email"], "awa@kora.cm");
    // A field list that is not an array leaves the answers unchanged.
    EXPECT_EQ(QuorelMappedAnswers::decode(answers, Json::object()), answers);

    const auto &table = QuorelMappedAnswers::destinations();
    EXPECT_EQ(table.value(u"Tellura:Phone"_s), u"whatsapp_number"_s);
    EXPECT_EQ(table.value(u"customer.birth_date"_s), u"date_of_birth"_s);
    EXPECT_EQ(table.value(u"customer.purchase_motivation"_s), u"customer.purchase_motivation"_s);
    EXPECT_EQ(table.value(u"payment.remaining_amount"_s), u"remaining_balance"_s);
}

} // namespace
} // namespace ledgra::invoice_testing
