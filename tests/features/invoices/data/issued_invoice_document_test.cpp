/*
 * Checks how the JSON replies about one issued invoice become an IssuedInvoiceDocument, and which
 * exact French message a bad reply gives. The fixture builders return one consistent set of
 * replies that share the same workspace and invoice ids. Replies holds that set and feeds it to
 * the decoder, and changed() alters single values by JSON pointer, so a test states just its
 * difference from a reply that decodes. Later tests call the value readers and the mapping decoder
 * directly. The last one runs the repository over a fake transport and compares its result with
 * what the decoder makes of the same replies.
 */
#include "await_task.h"
#include "failure_text.h"
#include "invoice_data_test_support.h"

#include "core/persistence/remote_rest_failure.h"
#include "features/documents/domain/document_presentation.h"
#include "features/invoices/data/issued_document_mapping_decoder.h"
#include "features/invoices/data/issued_invoice_document_decoder.h"
#include "features/invoices/data/supabase_issued_invoice_repository.h"

#include <gtest/gtest.h>

namespace ledgra::invoice_testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::messageOf;

// These ids must stay equal to the idText(1, 1) and idText(6, 1) in the fixtures below. The
// decoder refuses a snapshot whose workspace or invoice differs from the ids it was asked for, so
// changing one side alone breaks every successful read here.
const WorkspaceId kWorkspace(idOf(1, 1));
const InvoiceId kInvoice(idOf(6, 1));
// A marker, not data. JSON text has no binary type, so no value of a reply can equal it. Null
// could not serve as the marker, because several cases need a key that is present and null, which
// the decoder may treat differently from a missing key.
const Json kErase = Json::binary({0x0});

// Amounts come both as numbers and as text ("5000") because the decoder takes either form. The
// current pair, 10000 paid and 5000 remaining, and the initial pair, 5000 and 10000, both add up
// to 15000. The initial 5000 also equals paid_minor in the payment_at_issue block of
// documentReply(); with 1 in its place the read is refused.
Json contextReply() {
    return Json{{"schema_version", 1},
                {"workspace_id", idText(1, 1)},
                {"provenance", "server_ledger_current"},
                {"paid_minor", 10000},
                {"remaining_minor", "5000"},
                {"initial_amounts", {{"paid_minor", 5000}, {"remaining_minor", 10000}}},
                {"payment_date", "2026-03-02"},
                {"payment_time", "09:15:00"},
                {"payment_status_label", "Payé partiellement"},
                {"utc_offset_seconds", 3600},
                {"due_utc_offset_seconds", nullptr},
                {"numeric_invoice_number", 1042},
                {"next_installment_minor", 2500},
                {"credited_minor", 0},
                {"observed_at", "2026-03-10T08:00:00.123456+01:00"},
                {"due_at", "2026-04-10T00:00:00Z"},
                {"date_origin", "confirmed_payment"},
                {"time_origin", "issued_at_fallback"},
                {"payment_method", "Mobile money"},
                {"payment_provider", nullptr}};
}

// The fields mix values that survive decoding with values that are dropped. A dropped key may hold
// a list or an object, as payment.method and unknown.key do here, and the capture still decodes,
// while a list under the kept key customer.age fails the read.
Json sourceCapture() {
    return Json{{"schema_version", 1},
                {"mapping_version", "get_infos_v1"},
                {"canonical_fields",
                 {{"customer.first_name", "Awa"},
                  {"customer.age", 31},
                  {"payment.method", Json::array({1})},
                  {"customer.occupation", "voir https://exemple.cm/profil"},
                  {"customer.email", "awa@example.com?token=abc"},
                  {"customer.identity_document", "private:ids/awa.png"},
                  {"referral.referrer_whatsapp", " "},
                  {"unknown.key", Json::object()},
                  {"customer.gender", nullptr}}},
                {"source_reference", "quorel:sub-1"},
                {"source_kind", "quorel"},
                {"captured_at", "2026-03-01T10:00:00Z"}};
}

// The figures agree with each other. Line one is 1.5 × 5000 = 7500 and line two is 2 × 2500 =
// 5000, which gives the subtotal of 12500. Then 12500 - 500 + 0 + 1000 - 1 = 12999, the total.
// Keep this sum when editing, since the tests below expect balances worked out from it. One
// quantity and the shipping are text, to cover that form too.
Json documentReply() {
    const Json snapshot{
        {"schema_version", 1},
        {"workspace_id", idText(1, 1)},
        {"invoice_id", idText(6, 1)},
        {"document_type", "invoice"},
        {"seller",
         {{"business_profile_id", idText(2, 1)},
          {"legal_name", "Kora SARL"},
          {"display_name", "Kora"},
          {"email", "contact@kora.cm"},
          {"phone", ""},
          {"tax_identifier", "M0123"},
          {"address", {{"line1", "Rue 12"}, {"street", "Rue 12"}, {"city", "Douala"}, {"country", nullptr}}}}},
        {"store", {{"store_id", idText(3, 1)}, {"name", "Kora Akwa"}}},
        {"customer", {{"display_name", "Awa Mballa"}, {"phone", "+237 699 00 00 00"}, {"email", nullptr},
                      {"billing_address", "Bonapriso"}}},
        {"totals",
         {{"subtotal_minor", 12500},
          {"discount_minor", 500},
          {"tax_minor", 0},
          {"shipping_minor", "1000"},
          {"adjustment_minor", -1},
          {"total_minor", 12999}}},
        {"payment_at_issue",
         {{"paid_minor", 5000}, {"paid_at", "2026-03-02T09:15:00+01:00"}, {"confirmed_at", "2026-03-02T10:00:00Z"},
          {"method_label", "Espèces"}}},
        {"currency_code", "XAF"},
        {"source_reference", nullptr},
        {"lines",
         Json::array({Json{{"id", "l1"},
                           {"description", "Formation"},
                           {"quantity_milliunits", 1500},
                           {"sku_snapshot", "FOR-1"},
                           {"unit_price_minor", 5000},
                           {"gross_minor", 7500}},
                      Json{{"id", "l2"},
                           {"description", "Support"},
                           {"quantity_milliunits", "2000"},
                           {"sku_snapshot", nullptr},
                           {"unit_price_minor", 2500},
                           {"gross_minor", 5000}}})},
        {"number", "FAC-2026-0001"},
        {"issued_at", "2026-03-02T08:00:00Z"},
        {"due_at", "2026-04-02T08:00:00Z"},
        {"operating_terms_v1", {{"display_currency", "XAF"}, {"installment_count", 2}}},
        {"notes", "Merci"},
        {"revision", 3},
        {"source_capture_v1", sourceCapture()}};
    // The digest is 64 times the letter a, not a digest of this snapshot. The decoder tests its
    // form only, which is why the cases can alter the snapshot and leave the digest as it is.
    return Json{{"schema_version", 1},
                {"snapshot", snapshot},
                {"snapshot_sha256", std::string(64, 'a')},
                {"snapshot_provenance", "issued_snapshot_v1"},
                {"get_infos_context_v1", contextReply()}};
}

Json authorReply() { return Json{{"display_name", "Jean Etoga"}, {"author_code", "JE-1"}}; }

// The store name differs from the "Kora Akwa" inside the snapshot on purpose, so a test can tell
// which of the two sources was used.
Json shopReply() {
    return Json{{"version", 1}, {"workspace_id", idText(1, 1)}, {"invoice_id", idText(6, 1)},
                {"store_name", "Kora Akwa Centre"}};
}

// The reply with the values at these JSON pointers replaced (kErase removes the key).
Json changed(Json reply, const std::vector<std::pair<const char *, Json>> &changes) {
    // Changes are applied in the order given, so a later one sees the result of an earlier one.
    // The reply is taken by value, which leaves the caller's JSON as it was.
    for (const auto &[path, value] : changes) {
        const Json::json_pointer pointer{std::string(path)};
        if (value == kErase) {
            // Here at() throws when the parent path does not exist, so a mistyped parent shows up
            // as an error. A dot is an ordinary character in a JSON pointer and only the slash
            // separates steps, so a path ending in "canonical_fields/customer.age" reaches the
            // single key "customer.age".
            reply.at(pointer.parent_pointer()).erase(pointer.back());
        } else {
            // The index operator creates a missing member instead of throwing. A mistyped key
            // would therefore add a new member and leave the intended value in place, and the case
            // would then report "<no failure>" or another message.
            reply[pointer] = value;
        }
    }
    return reply;
}

// The five inputs of one decode, preset to a set that succeeds. A test overwrites the member it is
// about and leaves the others alone, so a failure can be traced to that one change. A null
// presentation stands for an invoice without its own branding.
struct Replies {
    Json document = documentReply();
    Json author = authorReply();
    Json presentation = nullptr;
    Json shop = shopReply();

    IssuedInvoiceDocument decode() const {
        return IssuedInvoiceDocumentDecoder::decode(document, kWorkspace, kInvoice, author, presentation, shop);
    }
    // Turns the outcome into text, so a case that decodes by mistake shows "<no failure>" beside
    // the message it should have given. Just LedgraException is caught; an exception of another
    // type escapes and fails the test by itself, which keeps a stray JSON library error from
    // passing as a proper refusal.
    QString failure() const {
        try {
            decode();
        } catch (const LedgraException &error) {
            return error.message();
        }
        return u"<no failure>"_s;
    }
};

// Follows each part of the fixture to its place in the decoded document, with the fallbacks and
// conversions that happen on the way.
TEST(IssuedInvoiceDocumentDecoder, DecodesTheFrozenSnapshotAndItsTemplate) {
    const IssuedInvoiceDocument document = Replies().decode();
    const BillDocumentSnapshot &snapshot = document.snapshot();
    const Currency xaf(u"XAF"_s, 0);
    // The snapshot has no id of its own in the reply; it is derived from the invoice id, so the
    // same invoice gives the same snapshot id on every read.
    EXPECT_EQ(snapshot.snapshotId(), u"issued-"_s + idOf(6, 1));
    EXPECT_EQ(snapshot.kind(), BillDocumentKind::invoice);
    EXPECT_EQ(snapshot.businessProfileId(), BusinessProfileId(idOf(2, 1)));
    EXPECT_EQ(snapshot.storeId(), StoreId(idOf(3, 1)));
    EXPECT_EQ(snapshot.documentNumber(), u"FAC-2026-0001"_s);
    EXPECT_EQ(snapshot.issuedAt(), Instant::parseIso8601(u"2026-03-02T08:00:00Z"_s));
    EXPECT_EQ(snapshot.dueAt(), Instant::parseIso8601(u"2026-04-02T08:00:00Z"_s));
    // The legal name wins over the display name "Kora". The address holds "Rue 12" under both
    // line1 and street, and it is printed once. The null country adds no line, and the empty phone
    // counts as absent and not as an empty text.
    EXPECT_EQ(snapshot.seller(), BillDocumentParty({.displayName = u"Kora SARL"_s,
                                                    .addressLines = {u"Rue 12"_s, u"Douala"_s},
                                                    .taxIdentifier = u"M0123"_s,
                                                    .email = u"contact@kora.cm"_s}));
    // A billing address given as plain text becomes a single address line, while the seller's
    // address is built from an object.
    EXPECT_EQ(snapshot.customer(), BillDocumentParty({.displayName = u"Awa Mballa"_s,
                                                      .addressLines = {u"Bonapriso"_s},
                                                      .phone = u"+237 699 00 00 00"_s}));
    ASSERT_EQ(snapshot.lines().size(), 2);
    // Quantities are thousandths of a unit: 1500 prints as "1,500" with a decimal comma, meaning
    // one and a half, not fifteen hundred. The total is the line's gross_minor.
    EXPECT_EQ(snapshot.lines()[0], BillDocumentLineSnapshot({.id = u"l1"_s,
                                                             .description = u"Formation"_s,
                                                             .quantityLabel = u"1,500"_s,
                                                             .sku = u"FOR-1"_s,
                                                             .unitPrice = Money(5000, xaf),
                                                             .total = Money(7500, xaf)}));
    EXPECT_EQ(snapshot.lines()[1].quantityLabel(), u"2"_s);
    // The balance is not in the reply. It is the total less what was paid at issue: 12999 - 5000 =
    // 7999. The adjustment is the one amount here below zero, and it must keep its sign.
    EXPECT_EQ(snapshot.amounts(), BillDocumentAmounts({.subtotal = Money(12500, xaf),
                                                       .discount = Money(500, xaf),
                                                       .tax = Money(0, xaf),
                                                       .shipping = Money(1000, xaf),
                                                       .adjustment = Money(-1, xaf),
                                                       .total = Money(12999, xaf),
                                                       .paid = Money(5000, xaf),
                                                       .balance = Money(7999, xaf)}));
    // Both times are present and paid_at is preferred over confirmed_at; timeOrigin records that
    // choice. The offset is applied, so 09:15 at +01:00 becomes 08:15 UTC.
    EXPECT_EQ(snapshot.payment(),
              BillDocumentPaymentSnapshot({.methodLabel = u"Espèces"_s,
                                           .time = *Instant::parseIso8601(u"2026-03-02T08:15:00Z"_s),
                                           .timeOrigin = BillDocumentPaymentTimeOrigin::paidAt}));
    EXPECT_EQ(snapshot.notes(), u"Merci"_s);
    EXPECT_EQ(snapshot.revision(), 3);
    EXPECT_EQ(snapshot.authorDisplayName(), u"Jean Etoga"_s);
    EXPECT_EQ(snapshot.authorCode(), u"JE-1"_s);
    // The shop reply wins over the store name frozen in the snapshot when both exist.
    EXPECT_EQ(snapshot.storeName(), u"Kora Akwa Centre"_s);
    EXPECT_EQ(snapshot.operatingTermsV1()->installmentCount(), 2);
    EXPECT_EQ(document.snapshotSha256(), QString(64, u'a'));
    EXPECT_EQ(document.provenance(), u"issued_snapshot_v1"_s);

    // Without a presentation the built-in template applies. It supports invoices and credit notes
    // alike under one id, and its own revision is 1, unrelated to the snapshot's revision of 3
    // checked above.
    const BillDocumentTemplate &plain = document.documentTemplate();
    EXPECT_EQ(plain.id(), u"issued-a4-v1"_s);
    EXPECT_EQ(plain.name(), u"Facture émise A4"_s);
    EXPECT_EQ(plain.supportedKinds(), (QList<BillDocumentKind>{BillDocumentKind::invoice, BillDocumentKind::creditNote}));
    EXPECT_EQ(plain.layout(), BillDocumentLayout::a4());
    EXPECT_EQ(plain.theme(), BillDocumentTheme::standard());
    EXPECT_EQ(plain.revision(), 1);
    EXPECT_TRUE(plain.supports(snapshot));
    EXPECT_EQ(plain.presentation(), std::nullopt);

    // With a presentation, the theme follows its model and the presentation itself stays attached
    // to the template, so both have to be checked.
    Replies branded;
    branded.presentation = DocumentPresentation::defaults().withModel(u"retail"_s).toJson();
    const IssuedInvoiceDocument withBrand = branded.decode();
    EXPECT_EQ(withBrand.documentTemplate().theme(), BillDocumentTheme::legacy(u"retail"_s));
    EXPECT_EQ(withBrand.documentTemplate().presentation()->model(), u"retail"_s);
}

// A reply is taken whole or refused whole: one wrong value in the snapshot, the context or the
// source capture fails the read, even where the rest could be shown. The cases name the message
// each departure must give, so they also fix which check reports it.
TEST(IssuedInvoiceDocumentDecoder, EveryDepartureFailsTheRead) {
    // Many cases sit just past a limit. Paid 13000 exceeds the total of 12999; 9007199254740992 is
    // one above the largest accepted integer; 3630 s is sixty and a half minutes, so not a whole
    // minute; 54000 s is 15 hours, beyond the 14 allowed. A number's type counts as well as its
    // value: schema version 1.0 and the text "1" are both refused where the integer 1 passes.
    const struct {
        const char *name;
        // Some cases need two changes because of a fallback. A seller lacks a name only when both
        // legal_name and display_name are unusable, and a blank confirmed_at is not reached until
        // paid_at is null.
        std::vector<std::pair<const char *, Json>> changes;
        // Texts are compared in full. The wording shows which reader refused: the number 12.0 is
        // reported as an absent value, the text "1.0" as not an exact integer, and a bad amount in
        // the context block has its own "serveur" wording. Merging those readers would change
        // these messages.
        QString message;
    } cases[] = {
        {"another workspace", {{"/snapshot/workspace_id", idText(1, 2)}}, u"Document hors portée ou incompatible"_s},
        {"another invoice", {{"/snapshot/invoice_id", idText(6, 2)}}, u"Document hors portée ou incompatible"_s},
        {"schema version 2", {{"/schema_version", 2}}, u"Document hors portée ou incompatible"_s},
        {"schema version \"1\"", {{"/snapshot/schema_version", "1"}}, u"Document hors portée ou incompatible"_s},
        {"schema version 1.0", {{"/schema_version", 1.0}}, u"Document hors portée ou incompatible"_s},
        {"a receipt", {{"/snapshot/document_type", "receipt"}}, u"Document hors portée ou incompatible"_s},
        {"an upper-case digest", {{"/snapshot_sha256", std::string(64, 'A')}}, u"Empreinte documentaire invalide"_s},
        {"a short digest", {{"/snapshot_sha256", std::string(63, 'a')}}, u"Empreinte documentaire invalide"_s},
        {"a digest and a line break", {{"/snapshot_sha256", std::string(64, 'a') + "\n"}}, u"Empreinte documentaire invalide"_s},
        {"a credit note of \"credit:\"", {{"/snapshot/document_type", "credit_note"}, {"/snapshot/source_reference", "credit:"}},
         u"Référence originale de l’avoir absente"_s},
        {"a credit note without reference", {{"/snapshot/document_type", "credit_note"}},
         u"Référence originale de l’avoir absente"_s},
        {"paid above the total", {{"/snapshot/payment_at_issue/paid_minor", 13000}},
         u"Montant payé incompatible avec le total"_s},
        {"paid below zero", {{"/snapshot/payment_at_issue/paid_minor", -1}}, u"Montant payé incompatible avec le total"_s},
        {"a payment without amount", {{"/snapshot/payment_at_issue/paid_minor", kErase}}, u"Valeur documentaire absente"_s},
        {"a payment block that is a text", {{"/snapshot/payment_at_issue", "5000"}}, u"Objet documentaire invalide"_s},
        {"a payment on 30 February", {{"/snapshot/payment_at_issue/paid_at", "2024-02-30T10:00:00Z"}},
         u"Date de paiement invalide."_s},
        {"a payment time without zone", {{"/snapshot/payment_at_issue/paid_at", "2024-05-01T10:00:00"}},
         u"Horodatage de paiement avec fuseau requis."_s},
        {"a payment time at 24:00", {{"/snapshot/payment_at_issue/paid_at", "2024-05-01T24:00:00Z"}},
         u"Horodatage de paiement avec fuseau requis."_s},
        {"a blank payment time", {{"/snapshot/payment_at_issue/paid_at", "  "}}, u"Valeur de paiement invalide."_s},
        {"a numeric method", {{"/snapshot/payment_at_issue/method_label", 3}}, u"Valeur de paiement invalide."_s},
        {"an amount of 2^53", {{"/snapshot/totals/tax_minor", 9007199254740992}}, u"Montant hors précision exacte"_s},
        {"an amount of 12.0", {{"/snapshot/totals/tax_minor", 12.0}}, u"Valeur documentaire absente"_s},
        {"an amount of \"+12\"", {{"/snapshot/totals/tax_minor", "+12"}}, u"Entier exact requis"_s},
        {"an amount of \" 12\"", {{"/snapshot/totals/tax_minor", " 12"}}, u"Entier exact requis"_s},
        {"an amount of \"1.0\"", {{"/snapshot/totals/tax_minor", "1.0"}}, u"Entier exact requis"_s},
        {"an amount of \"1 000\"", {{"/snapshot/totals/tax_minor", "1 000"}}, u"Entier exact requis"_s},
        {"an amount with a final line feed", {{"/snapshot/totals/tax_minor", "12\n"}}, u"Entier exact requis"_s},
        {"an amount in Arabic-Indic digits", {{"/snapshot/totals/tax_minor", "\u0661\u0662"}}, u"Entier exact requis"_s},
        {"an amount of true", {{"/snapshot/totals/tax_minor", true}}, u"Valeur documentaire absente"_s},
        {"a digest with a final line feed", {{"/snapshot_sha256", std::string(64, 'a') + "\n"}},
         u"Empreinte documentaire invalide"_s},
        {"a payment time with a final line feed", {{"/snapshot/payment_at_issue/paid_at", "2024-05-01T10:00:00Z\n"}},
         u"Horodatage de paiement avec fuseau requis."_s},
        {"a payment offset without colon", {{"/snapshot/payment_at_issue/paid_at", "2024-05-01T10:00:00+0100"}},
         u"Horodatage de paiement avec fuseau requis."_s},
        {"a blank confirmation time", {{"/snapshot/payment_at_issue/paid_at", nullptr},
                                       {"/snapshot/payment_at_issue/confirmed_at", " "}},
         u"Valeur de paiement invalide."_s},
        {"a capture offset without colon", {{"/snapshot/source_capture_v1/captured_at", "2026-03-01T10:00:00+0100"}},
         u"Horodatage serveur avec fuseau requis."_s},
        {"a context amount of \"1 000\"", {{"/get_infos_context_v1/paid_minor", "1 000"}},
         u"Entier exact serveur requis."_s},
        {"no lines", {{"/snapshot/lines", Json::array()}}, u"Lignes absentes"_s},
        {"a line that is no object", {{"/snapshot/lines/0", "ligne"}}, u"Objet documentaire invalide"_s},
        {"a totals that is a list", {{"/snapshot/totals", Json::array()}}, u"Objet documentaire invalide"_s},
        {"a seller without name", {{"/snapshot/seller/legal_name", nullptr}, {"/snapshot/seller/display_name", " "}},
         u"Valeur documentaire absente"_s},
        {"an issue time that does not read", {{"/snapshot/issued_at", "02/03/2026"}}, u"Horodatage documentaire invalide"_s},
        {"no provenance", {{"/snapshot_provenance", kErase}}, u"Valeur documentaire absente"_s},
        {"another mapping version", {{"/snapshot/source_capture_v1/mapping_version", "get_infos_v2"}},
         u"Correspondances documentaires incompatibles."_s},
        {"a list among the captured fields", {{"/snapshot/source_capture_v1/canonical_fields/customer.age", Json::array()}},
         u"La correspondance attend une valeur simple."_s},
        {"a capture time without zone", {{"/snapshot/source_capture_v1/captured_at", "2026-03-01T10:00:00"}},
         u"Horodatage serveur avec fuseau requis."_s},
        {"a context of another workspace", {{"/get_infos_context_v1/workspace_id", idText(1, 2)}},
         u"Contexte Tellura hors portée."_s},
        {"an offset of 3630 s", {{"/get_infos_context_v1/utc_offset_seconds", 3630}}, u"Décalage horaire serveur invalide."_s},
        {"an offset of 54000 s", {{"/get_infos_context_v1/utc_offset_seconds", 54000}},
         u"Décalage horaire serveur invalide."_s},
        {"a due offset of -54000 s", {{"/get_infos_context_v1/due_utc_offset_seconds", -54000}},
         u"Décalage horaire serveur invalide."_s},
        {"an initial payment of 1", {{"/get_infos_context_v1/initial_amounts/paid_minor", 1}},
         u"Paiement initial confirmé invalide."_s},
        {"a negative remaining amount", {{"/get_infos_context_v1/remaining_minor", -5}}, u"Montant serveur négatif."_s},
        {"a payment date of 30 February", {{"/get_infos_context_v1/payment_date", "2026-02-30"}},
         u"Date de naissance invalide."_s},
        {"a payment time of 9:15", {{"/get_infos_context_v1/payment_time", "9:15:00"}}, u"Heure serveur invalide."_s},
        {"an observation on 30 February", {{"/get_infos_context_v1/observed_at", "2026-02-30T08:00:00Z"}},
         u"Date de naissance invalide."_s},
        {"an unknown origin", {{"/get_infos_context_v1/time_origin", "guess"}}, u"Origine temporelle serveur inconnue."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Replies replies;
        // Each case starts from a new fixture, so no change carries over to the next one.
        replies.document = changed(documentReply(), c.changes);
        EXPECT_EQ(replies.failure(), c.message);
    }
    // The shop reply has its own version and scope check, separate from the snapshot's. Each key
    // is broken alone, because with two broken at once one check could hide the loss of the other.
    for (const auto &[key, value] : {std::pair{"version", Json(2)}, {"invoice_id", Json(idText(6, 2))},
                                     {"workspace_id", Json(nullptr)}}) {
        Replies replies;
        replies.shop[key] = value;
        EXPECT_EQ(replies.failure(), u"Boutique historique hors périmètre"_s) << key;
    }
    // An author may be null, as the next test shows, but a value of another shape is refused and
    // not read as "no author".
    Replies notAnObject;
    notAnObject.author = Json::array();
    EXPECT_EQ(notAnObject.failure(), u"Objet documentaire invalide"_s);
}

// The counterpart of the refusals: limits that still pass, and optional parts that may be missing,
// each with the value that takes their place.
TEST(IssuedInvoiceDocumentDecoder, ValuesThatStillDecode) {
    const Currency xaf(u"XAF"_s, 0);
    Replies replies;
    replies.document = changed(documentReply(), {{"/snapshot/payment_at_issue/paid_minor", "12999"},
                                                 {"/snapshot/totals/tax_minor", "0"},
                                                 {"/snapshot/revision", kErase},
                                                 {"/snapshot/payment_at_issue/paid_at", nullptr},
                                                 {"/get_infos_context_v1/utc_offset_seconds", -50400},
                                                 {"/get_infos_context_v1", nullptr}});
    // With no shop reply the store name falls back to the snapshot's own, and with no author reply
    // the author's name stays absent. Neither stops the read.
    replies.shop = nullptr;
    replies.author = nullptr;
    IssuedInvoiceDocument document = replies.decode();
    // Paid equals the total exactly, 12999 of 12999, so the balance is zero. This is the upper
    // limit; 13000 is refused in the cases above.
    EXPECT_EQ(document.snapshot().amounts().balance(), Money(0, xaf));
    // A missing revision reads as 1.
    EXPECT_EQ(document.snapshot().revision(), 1);
    EXPECT_EQ(document.snapshot().storeName(), u"Kora Akwa"_s);
    EXPECT_EQ(document.snapshot().authorDisplayName(), std::nullopt);
    // With paid_at null the time comes from confirmed_at, and the origin says so. A blank paid_at
    // would fail the read and not fall back.
    EXPECT_EQ(document.snapshot().payment()->timeOrigin(), BillDocumentPaymentTimeOrigin::confirmedAt);
    EXPECT_EQ(document.snapshot().payment()->time(), Instant::parseIso8601(u"2026-03-02T10:00:00Z"_s));

    // A paid amount with neither time prints no payment; nothing paid prints none either.
    replies.document = changed(documentReply(), {{"/snapshot/payment_at_issue/paid_at", kErase},
                                                 {"/snapshot/payment_at_issue/confirmed_at", ""}});
    // An erased time and an empty text both count as absent. Without a time there is no payment to
    // print, since the payment snapshot carries one.
    EXPECT_EQ(replies.decode().snapshot().payment(), std::nullopt);
    // The money still counts although no payment is printed. Dropping it along with the payment
    // would raise the balance from 7999 to 12999.
    EXPECT_EQ(replies.decode().snapshot().amounts().paid(), Money(5000, xaf));
    // Both times are still in the reply here; the zero amount alone suppresses the payment.
    replies.document = changed(documentReply(), {{"/snapshot/payment_at_issue/paid_minor", 0}});
    EXPECT_EQ(replies.decode().snapshot().payment(), std::nullopt);
    // A null payment block means nothing was paid, so the balance is the full 12999. A block that
    // is present but lacks paid_minor is refused instead.
    replies.document = changed(documentReply(), {{"/snapshot/payment_at_issue", nullptr}});
    EXPECT_EQ(replies.decode().snapshot().amounts().balance(), Money(12999, xaf));

    // A credit note keeps what follows "credit:" and never prints a payment.
    replies.document = changed(documentReply(), {{"/snapshot/document_type", "credit_note"},
                                                 {"/snapshot/source_reference", "credit:FAC-2026-0001"}});
    // The fixture still has 5000 paid with both times, so the missing payment below comes from the
    // document kind and not from missing data.
    document = replies.decode();
    EXPECT_EQ(document.snapshot().kind(), BillDocumentKind::creditNote);
    EXPECT_EQ(document.snapshot().originalDocumentNumber(), u"FAC-2026-0001"_s);
    EXPECT_EQ(document.snapshot().payment(), std::nullopt);
    // The template name follows the kind of document.
    EXPECT_EQ(document.documentTemplate().name(), u"Avoir émis A4"_s);

    // Offsets of whole minutes up to 14 hours pass.
    for (const Json &offset : {Json(3600), Json("-3600"), Json(50400)}) {
        // 50400 s is 14 × 3600, the last accepted value. The text "-3600" passes because offsets,
        // like amounts, may arrive as text.
        replies.document = changed(documentReply(), {{"/get_infos_context_v1/utc_offset_seconds", offset}});
        EXPECT_NO_THROW(replies.decode()) << offset.dump();
    }
}

// Calls the decoder's small readers directly, at limits that are awkward to reach through a whole
// document.
TEST(IssuedInvoiceDocumentDecoder, Readers) {
    using D = IssuedInvoiceDocumentDecoder;
    // The largest magnitude accepted is 2^53 - 1, the same on both sides of zero and the same for
    // numbers and text. Beyond it a double can no longer hold every integer exactly.
    EXPECT_EQ(D::integer(Json("9007199254740991")), 9007199254740991);
    EXPECT_EQ(D::integer(Json(-9007199254740991)), -9007199254740991);
    EXPECT_EQ(messageOf<FormatException>([] { D::integer(Json(-9007199254740992)); }),
              u"Montant hors précision exacte"_s);
    // These digits do not fit in 64 bits either. The failure must still be the one for precision,
    // so an overflow while parsing may not come out as "not an integer".
    EXPECT_EQ(messageOf<FormatException>([] { D::integer(Json("99999999999999999999999999999999999")); }),
              u"Montant hors précision exacte"_s);
    // Empty and blank differ: an empty text is a missing optional value, while a text of spaces is
    // an error.
    EXPECT_EQ(D::optional(Json("")), std::nullopt);
    EXPECT_EQ(messageOf<FormatException>([] { D::optional(Json("  ")); }), u"Valeur documentaire absente"_s);
    // Outer spaces are kept. The reader does not trim what will be printed from a frozen document.
    EXPECT_EQ(D::text(Json(" Awa ")), u" Awa "_s);
    for (const auto &[code, digits] : {std::pair{u"BHD"_s, 3}, {u"KWD"_s, 3}, {u"GNF"_s, 0}, {u"XAF"_s, 0},
                                        {u"JPY"_s, 0}, {u"USD"_s, 2}, {u"EUR"_s, 2}}) {
        // The digits tell how minor units read: an amount of 5000 is 5000 in XAF, 50.00 in USD and
        // 5.000 in KWD. A wrong count would misstate the amount by powers of ten.
        EXPECT_EQ(D::fractionDigits(code), digits) << code.toStdString();
    }

    Json tenLines = Json::array();
    for (int n = 1; n <= 10; ++n) {
        tenLines.push_back("Ligne " + std::to_string(n));
    }
    // An address is cut at eight lines; the ninth and tenth are dropped without an error.
    EXPECT_EQ(D::address(tenLines).size(), 8);
    // In a list, an entry that is blank or no text is skipped.
    EXPECT_EQ(D::address(Json::array({"Rue 1", 12, " ", "Douala"})), (QStringList{u"Rue 1"_s, u"Douala"_s}));
    // In an object the parts come out in postal order, from street to country, and line2 is left
    // out because it repeats line1.
    EXPECT_EQ(D::address(Json{{"line1", "Rue 1"}, {"line2", "Rue 1"}, {"street", "Bloc A"}, {"city", "Douala"},
                              {"region", "Littoral"}, {"postal_code", "BP 12"}, {"country", "Cameroun"}}),
              (QStringList{u"Rue 1"_s, u"Bloc A"_s, u"Douala"_s, u"Littoral"_s, u"BP 12"_s, u"Cameroun"_s}));
    // A blank text and a null both give an empty address, although optional() above refuses a
    // blank text.
    EXPECT_EQ(D::address(Json(" ")), QStringList());
    EXPECT_EQ(D::address(Json()), QStringList());
    // A bare number is neither text, list nor object, so it is refused. Inside an object a number
    // is refused too, unlike in a list, where it is skipped.
    EXPECT_EQ(messageOf<FormatException>([] { D::address(Json(12)); }), u"Objet documentaire invalide"_s);
    EXPECT_EQ(messageOf<FormatException>([] { D::address(Json{{"city", 12}}); }), u"Valeur documentaire absente"_s);
}

// A negative quantity keeps its sign once, in front of the magnitude.
TEST(IssuedInvoiceDocumentDecoder, QuantityLabels) {
    // The label splits the magnitude by 1000. The rest is padded to three digits, so 1005 gives
    // "1,005" and not "1,5", and a rest of zero prints no decimals. For -500 the whole part is 0
    // and cannot carry a sign, so the minus has to be added separately to give "-0,500".
    const std::pair<qint64, const char16_t *> cases[] = {{2000, u"2"},         {1500, u"1,500"}, {1250, u"1,250"},
                                                         {1005, u"1,005"},     {500, u"0,500"},  {0, u"0"},
                                                         {-1500, u"-1,500"},   {-500, u"-0,500"}, {-2000, u"-2"},
                                                         {-9007199254740991, u"-9007199254740,991"}};
    for (const auto &[quantity, label] : cases) {
        EXPECT_EQ(IssuedInvoiceDocumentDecoder::quantityLabel(quantity), QString::fromUtf16(label)) << quantity;
    }
    Replies replies;
    // The same label must come out of a full decode, where the quantity passes through the integer
    // reader first.
    replies.document = changed(documentReply(), {{"/snapshot/lines/1/quantity_milliunits", -500}});
    EXPECT_EQ(replies.decode().snapshot().lines()[1].quantityLabel(), u"-0,500"_s);
}

// Shows what filtering leaves of the captured fields. Dropped values cause no failure; the keys
// are simply gone from the result.
TEST(IssuedDocumentMappingDecoder, ACapturedSourceLosesPaymentKeysLinksAndUnknownKeys) {
    const std::optional<IssuedInvoiceSourceCapture> capture = IssuedDocumentMappingDecoder::source(sourceCapture());
    ASSERT_TRUE(capture);
    // Three of the nine fields remain. The payment key, the unknown key, the text with a link, the
    // email with a query part, the blank text and the null are left out. The age stays a number
    // and is not turned into text.
    EXPECT_EQ(capture->canonicalFields, (Json{{"customer.first_name", "Awa"},
                                              {"customer.age", 31},
                                              {"customer.identity_document", "private:ids/awa.png"}}));
    // An identity document is kept when it is a "private:" reference. Inline image data and a
    // relative path are dropped, each tried on the same key.
    Json raw = sourceCapture();
    raw["canonical_fields"]["customer.identity_document"] = "data:image/png;base64,AAAA";
    EXPECT_FALSE(IssuedDocumentMappingDecoder::source(raw)->canonicalFields.contains("customer.identity_document"));
    raw["canonical_fields"]["customer.identity_document"] = "../../etc/passwd";
    EXPECT_FALSE(IssuedDocumentMappingDecoder::source(raw)->canonicalFields.contains("customer.identity_document"));
    // A missing capture or context is a normal case and gives no value, not an error.
    EXPECT_EQ(IssuedDocumentMappingDecoder::source(Json()), std::nullopt);
    EXPECT_EQ(IssuedDocumentMappingDecoder::context(Json(), idOf(1, 1)), std::nullopt);
}

// Checks that the reads overlap, that their order of arrival does not matter, and that the result
// equals a direct decode of the same replies.
TEST(SupabaseIssuedInvoiceRepository, StartsTheFourReadsThenDecodesThem) {
    auto transport = std::make_shared<FakeLedgraTransport>();
    // This order is also the order the calls are expected in, and the order of the replies below,
    // so the two lists must be changed together.
    const QStringList functions{u"ledgra.read_invoice_document_v1"_s, u"ledgra.read_invoice_author_v1"_s,
                                u"ledgra.read_invoice_presentation_v1"_s, u"ledgra.read_invoice_shop_identity_v1"_s};
    const Json replies[] = {documentReply(), authorReply(), Json(), shopReply()};
    // Each answer is prepared and then held back, so that a started call stays open until the test
    // releases it.
    for (int index = 0; index < 4; ++index) {
        transport->answer(functions[index], jsonText(replies[index]));
        transport->hold(functions[index]);
    }
    SupabaseIssuedInvoiceRepository repository(transport);
    // The task is started without being awaited. Four held calls at this point prove that no read
    // waits for another; reads made one after the other would show a single held call.
    auto pending = SharedResult<IssuedInvoiceDocument>::start(repository.read(kWorkspace, kInvoice));
    ASSERT_EQ(transport->heldCount(), 4);
    const Json parameters{{"p_workspace_id", idText(1, 1)}, {"p_invoice_id", idText(6, 1)}};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(transport->calls()[index].target(), functions[index]);
        EXPECT_EQ(transport->calls()[index].parameters, parameters);
    }
    // Replies are released last to first. If the repository matched replies to reads by arrival
    // and not by call, the decode would fail or differ.
    for (int index = 3; index >= 0; --index) {
        transport->release(index);
    }
    EXPECT_EQ(test::awaitTask(pending.task()), Replies().decode());

    // Any failed read fails the whole read with that failure.
    for (const QString &function : functions) {
        // Holding is switched off because nothing releases calls in this second part; otherwise
        // the awaited read would stay open.
        transport->hold(function, false);
    }
    // Just the author read fails while the other three have good answers. An author may be null,
    // but a failed author read may not be taken for one.
    transport->failOnce(functions[1], FakeLedgraTransport::restError(u"42501"_s, u"denied"_s, 403));
    const QString code = test::failureOf<RemoteRestFailure>(
        [&] { test::awaitTask(repository.read(kWorkspace, kInvoice)); },
        [](const RemoteRestFailure &error) { return error.restCode(); });
    // The code sent by the server arrives unchanged, so a caller can still tell a refusal of
    // access from other failures.
    EXPECT_EQ(code, u"42501"_s);
}

} // namespace
} // namespace ledgra::invoice_testing
