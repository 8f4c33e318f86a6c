/*
 * Tests three invoice features over the fake transport: paging and searching the history, changing
 * an author's code, and reading or saving where an invoice came from. Each starts from a valid
 * reply or author and alters it, so the expected message shows which check stopped it. Replies
 * have to belong to the requested workspace, and amounts have to be exact integers. History and
 * origin let REST failures through unchanged, whereas the code change translates them into
 * repository errors. An origin save is followed by a new read, which supplies the returned value.
 */
#include "await_task.h"
#include "failure_text.h"
#include "invoice_data_test_support.h"

#include "core/persistence/remote_rest_failure.h"
#include "core/persistence/repository_errors.h"
#include "features/invoices/data/supabase_invoice_author_repository.h"
#include "features/invoices/data/supabase_invoice_origin_repository.h"
#include "features/invoices/data/supabase_issued_invoice_repository.h"

#include <gtest/gtest.h>

namespace ledgra::invoice_testing {
namespace {

using namespace Qt::Literals::StringLiterals;

const WorkspaceId kWorkspace(idOf(1, 1));
// Both functions return rows of the same shape; which one is called depends on the filter alone.
const QString kPlain = u"ledgra.list_invoice_history_v1"_s;
const QString kSearch = u"ledgra.search_invoice_history_v2"_s;

// The total is a JSON number and the remaining amount is text; the decoder takes both forms as
// long as they are exact integers.
Json historyRow(int n) {
    return Json{{"workspace_id", idText(1, 1)},
                {"invoice_id", idText(6, n)},
                {"number", "F0A" + std::to_string(n)},
                {"customer_display_name", "Awa Mballa"},
                {"currency_code", "XAF"},
                {"total_minor", 45000},
                {"remaining_minor", "25000"},
                {"document_type", "invoice"},
                {"document_status", "issued"},
                {"payment_status", "partial"}};
}

// update replaces the listed keys and keeps the rest. A null in the changes becomes a null value
// in the row; it does not remove the key.
Json rowWith(const Json &changes) {
    Json row = historyRow(1);
    row.update(changes);
    return row;
}

struct History {
    // Members are initialised in declaration order, so the transport has to stand above the
    // repository that is built from it. Sharing ownership lets the tests script answers and
    // inspect calls on the same object.
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    SupabaseIssuedInvoiceRepository repository{transport};

    // Leaving out `after` asks for the first page, which goes out as a null p_after_id.
    QList<InvoiceHistoryEntry> list(const InvoiceHistoryFilter &filter, std::optional<InvoiceId> after = {}) {
        return test::awaitTask(repository.list(kWorkspace, filter, std::move(after)));
    }
};

TEST(InvoiceHistory, AnEmptyFilterReadsThePlainHistoryOtherwiseTheSearch) {
    History history;
    // The two answers differ in length, two rows against one, so the size of a page also tells
    // which function supplied it.
    history.transport->answer(kPlain, jsonText(Json::array({historyRow(1), historyRow(2)})));
    history.transport->answer(kSearch, jsonText(Json::array({historyRow(2)})));

    // The query is trimmed before the choice is made, so three spaces without dates still mean the
    // plain history.
    const QList<InvoiceHistoryEntry> page = history.list({.query = u"   "_s});
    EXPECT_EQ(history.transport->lastCall().target(), kPlain);
    EXPECT_EQ(history.transport->lastCall().parameters,
              (Json{{"p_workspace_id", idText(1, 1)}, {"p_after_id", nullptr}, {"p_limit", 50}}));
    ASSERT_EQ(page.size(), 2);
    // The remaining amount arrives as the text "25000" and leaves as an integer. The total of
    // 45000 is not part of the entry, although a bad total still fails the page, as a later test
    // shows.
    EXPECT_EQ(page[0], (InvoiceHistoryEntry{InvoiceId(idOf(6, 1)), u"F0A1"_s, u"Awa Mballa"_s, u"XAF"_s, 25000,
                                            u"issued"_s, u"partial"_s}));
    EXPECT_EQ(page[1].invoiceId, InvoiceId(idOf(6, 2)));

    // Bounds are sent in UTC: midnight on 1 March at +01:00 becomes 23:00 on 28 February. The
    // query loses its outer spaces.
    const InvoiceHistoryFilter search{.query = u"  Awa "_s,
                                      .from = Instant::parseIso8601(u"2026-03-01T00:00:00+01:00"_s),
                                      .until = Instant::parseIso8601(u"2026-04-01T00:00:00+01:00"_s)};
    EXPECT_EQ(history.list(search, InvoiceId(idOf(6, 9))).size(), 1);
    EXPECT_EQ(history.transport->lastCall().target(), kSearch);
    EXPECT_EQ(history.transport->lastCall().parameters, (Json{{"p_workspace_id", idText(1, 1)},
                                                              {"p_after_id", idText(6, 9)},
                                                              {"p_limit", 50},
                                                              {"p_query", "Awa"},
                                                              {"p_from", "2026-02-28T23:00:00.000Z"},
                                                              {"p_until", "2026-03-31T23:00:00.000Z"}}));
    // Dates alone are a search too.
    history.list({.from = Instant::parseIso8601(u"2026-03-01T00:00:00Z"_s)});
    // A missing query is sent as empty text, whereas a missing date is sent as null.
    EXPECT_EQ(history.transport->lastCall().parameters["p_query"], Json(""));
    EXPECT_EQ(history.transport->lastCall().parameters["p_until"], Json(nullptr));
}

TEST(InvoiceHistory, AFilterOutOfBoundsIsRefusedBeforeAnyCall) {
    const Instant march = *Instant::parseIso8601(u"2026-03-01T00:00:00Z"_s);
    History history;
    history.transport->answer(kSearch, "[]");
    // The limit of 160 applies after trimming: these 162 characters shrink to 160 and pass, while
    // 161 letters are refused below.
    EXPECT_NO_THROW(history.list({.query = QString(160, u'a') + u"  "_s}));
    EXPECT_EQ(history.transport->calls().size(), 1);
    // The start must lie strictly before the end, so equal instants are refused just like reversed
    // ones.
    const InvoiceHistoryFilter refused[] = {
        {.query = QString(161, u'a')},
        {.from = march, .until = march},
        {.from = march.plus(std::chrono::seconds(1)), .until = march},
    };
    for (const InvoiceHistoryFilter &filter : refused) {
        EXPECT_EQ(test::messageOf<FormatException>([&] { history.list(filter); }), u"Recherche ou période invalide."_s);
    }
    // The count is still the one from the accepted query, which proves that none of the refused
    // filters reached the transport.
    EXPECT_EQ(history.transport->calls().size(), 1);
}

TEST(InvoiceHistory, RowsAreReadStrictlyAndAnyForeignRowFailsThePage) {
    History history;
    // A credit note gets a remaining amount of 0 whatever its text says here, even "12.5"; on an
    // invoice such text is an error. A null number or customer name is replaced by a placeholder.
    history.transport->answer(
        kPlain, jsonText(Json::array({rowWith({{"document_type", "credit_note"}, {"remaining_minor", "12.5"}}),
                                      rowWith({{"number", nullptr}, {"customer_display_name", nullptr}})})));
    const QList<InvoiceHistoryEntry> page = history.list({});
    EXPECT_EQ(page[0].remainingMinor, 0);
    EXPECT_EQ(page[1].number, u"Numéro indisponible"_s);
    EXPECT_EQ(page[1].customerDisplayName, u"Client"_s);

    // An empty number fails although a null one has a placeholder, and a null workspace counts as
    // foreign. The total 9007199254740992 is 2^53, one past the range in which a double tells
    // neighbouring integers apart. 45000.0 is refused despite being whole, because the JSON value
    // is floating point. Signs and grouping spaces are no part of an exact integer.
    const std::vector<std::pair<Json, QString>> cases{
        {Json{{"items", Json::array()}}, u"Historique invalide"_s},
        {Json::array({historyRow(1), rowWith({{"workspace_id", idText(1, 2)}})}), u"Facture hors workspace"_s},
        {Json::array({rowWith({{"workspace_id", nullptr}})}), u"Facture hors workspace"_s},
        {Json::array({"F0A1"}), u"Objet documentaire invalide"_s},
        {Json::array({rowWith({{"invoice_id", " "}})}), u"Valeur documentaire absente"_s},
        {Json::array({rowWith({{"number", ""}})}), u"Valeur documentaire absente"_s},
        {Json::array({rowWith({{"currency_code", nullptr}})}), u"Valeur documentaire absente"_s},
        {Json::array({rowWith({{"total_minor", 9007199254740992}})}), u"Montant hors précision exacte"_s},
        {Json::array({rowWith({{"total_minor", 45000.0}})}), u"Valeur documentaire absente"_s},
        {Json::array({rowWith({{"remaining_minor", "+5"}})}), u"Entier exact requis"_s},
        {Json::array({rowWith({{"remaining_minor", "1 000"}})}), u"Entier exact requis"_s},
        {Json::array({rowWith({{"payment_status", "  "}})}), u"Valeur documentaire absente"_s},
    };
    for (const auto &[reply, message] : cases) {
        // Scripting the same function again replaces the previous reply, so one History serves the
        // whole table.
        history.transport->answer(kPlain, jsonText(reply));
        EXPECT_EQ(failureOf([&] { history.list({}); }), message) << reply.dump();
    }

    // The failure keeps its type and REST code. The history does not turn 42501 into an access
    // message as the author repository does.
    history.transport->failOnce(kPlain, FakeLedgraTransport::restError(u"42501"_s, u"denied"_s, 403));
    EXPECT_EQ(test::failureOf<RemoteRestFailure>([&] { history.list({}); },
                                                 [](const RemoteRestFailure &e) { return e.restCode(); }),
              u"42501"_s);
}

// Serves both as the author passed in and as the expected result. A code of nullopt stands for an
// author who has none yet.
InvoiceAuthorOption editableAuthor(std::optional<QString> code = u"AW-1"_s, bool editable = true,
                                   const QString &workspace = idOf(1, 1)) {
    return InvoiceAuthorOption({.membershipId = idOf(5, 1),
                                .workspaceId = WorkspaceId(workspace),
                                .displayName = u"Awa Ndiaye"_s,
                                .role = u"cashier"_s,
                                .authorCode = std::move(code),
                                .canEditCode = editable});
}

TEST(InvoiceAuthorCode, ChangesTheCodeFromTheOneTheAuthorHolds) {
    FakeLedgraTransport transport;
    SupabaseInvoiceAuthorRepository repository(transport);
    const QString function = u"ledgra.update_invoice_author_code_v1"_s;
    // The reply carries just the two ids and the code, so the name, role and edit right of the
    // returned author must come from the one passed in.
    transport.answer(function, jsonText(Json{{"membership_id", idText(5, 1)},
                                             {"workspace_id", idText(1, 1)},
                                             {"author_code", "AW_2"}}));
    EXPECT_EQ(test::awaitTask(repository.updateCode(editableAuthor(), u" AW_2 "_s)), editableAuthor(u"AW_2"_s));
    // p_expected_code is the code held by the passed author and p_author_code the trimmed new one,
    // which lets the backend notice that the code has changed in the meantime.
    EXPECT_EQ(transport.lastCall().parameters, (Json{{"p_workspace_id", idText(1, 1)},
                                                     {"p_membership_id", idText(5, 1)},
                                                     {"p_expected_code", "AW-1"},
                                                     {"p_author_code", "AW_2"}}));
    // An author without a code sends null as the expected value, not empty text.
    test::awaitTask(repository.updateCode(editableAuthor(std::nullopt), u"AW_2"_s));
    EXPECT_EQ(transport.lastCall().parameters["p_expected_code"], Json(nullptr));

    const QString refusal = u"Réponse distante invalide pour modification du code auteur."_s;
    const auto failure = [&](const InvoiceAuthorOption &author, const QString &code) {
        return failureOf([&] { test::awaitTask(repository.updateCode(author, code)); });
    };
    // Forgets the two successful calls, so that the empty list checked after the loop speaks for
    // the refused ones alone.
    transport.clearCalls();
    // Refused before sending: a code that is too long, starts with a hyphen, contains a space or
    // is blank, an author whose code may not be edited, and a workspace id that is no UUID. They
    // share the message of an invalid reply, so the empty call list is what tells the two apart.
    for (const auto &[author, code] : std::vector<std::pair<InvoiceAuthorOption, QString>>{
             {editableAuthor(), QString(33, u'A')},
             {editableAuthor(), u"-AW"_s},
             {editableAuthor(), u"AW 2"_s},
             {editableAuthor(), u"   "_s},
             {editableAuthor(u"AW-1"_s, false), u"AW_2"_s},
             {editableAuthor(u"AW-1"_s, true, u"ws-1"_s), u"AW_2"_s},
         }) {
        EXPECT_EQ(failure(author, code), refusal) << code.toStdString();
    }
    EXPECT_TRUE(transport.calls().isEmpty());
    EXPECT_EQ(failure(editableAuthor(), QString(32, u'A')), refusal); // the reply echoes another code

    // Here the REST code selects a scope violation with a French message, and the server's own
    // text is dropped.
    transport.fail(function, FakeLedgraTransport::restError(u"42501"_s, u"ledgra_permission_denied"_s, 403));
    EXPECT_EQ(test::failureOf<RepositoryException>(
                  [&] { test::awaitTask(repository.updateCode(editableAuthor(), u"AW_2"_s)); },
                  [](const RepositoryException &e) { return e.toString(); }),
              u"RepositoryScopeViolation: Accès refusé pour modification du code auteur."_s);
}

const InvoiceId kInvoice(idOf(6, 1));
// The origin functions are addressed in the public schema, while the history and author functions
// above are in ledgra.
const QString kOriginRead = u"public.ledgra_invoice_origin_read_v1"_s;
const QString kOriginSave = u"public.ledgra_invoice_lead_source_save_v1"_s;

// A complete, valid reply. The amounts are text, the revision is an integer, and the lead source
// is one of the keys in the catalogue sent along with it; the decoder insists on each of these.
Json originReply() {
    return Json{{"workspace_id", idText(1, 1)},
                {"invoice_id", idText(6, 1)},
                {"source_application", "ledgra"},
                {"timezone", "Africa/Douala"},
                {"lead_source", "whatsapp"},
                {"source_reference", nullptr},
                {"order_id", nullptr},
                {"origin_revision", 3},
                {"can_manage", true},
                {"lead_sources",
                 Json::array({Json{{"key", "whatsapp"}, {"label", "WhatsApp"}}, Json{{"key", "facebook"}, {"label", "Facebook"}},
                              Json{{"key", "boutique"}, {"label", "Passage en boutique"}}})},
                {"currency_code", "XAF"},
                {"collected_minor", "20000"},
                {"remaining_minor", "0"},
                {"payment_due_at", "2026-03-10T10:00:00+01:00"},
                {"delivery_due_at", nullptr}};
}

TEST(InvoiceOrigin, ReadsTheOriginWithItsCatalogueAndUtcDates) {
    // The workspace and invoice asked for are passed in, so a reply about another invoice is
    // refused rather than decoded.
    const InvoiceOrigin origin = InvoiceOrigin::decode(originReply(), kWorkspace, kInvoice);
    EXPECT_EQ(origin.leadSource, u"whatsapp"_s);
    EXPECT_EQ(origin.originRevision, 3);
    EXPECT_TRUE(origin.canManage);
    EXPECT_EQ(origin.timeZone, u"Africa/Douala"_s);
    EXPECT_EQ(origin.sourceApplication, u"ledgra"_s);
    EXPECT_EQ(origin.leadSources, (QList<InvoiceOrigin::LeadSource>{{u"whatsapp"_s, u"WhatsApp"_s},
                                                                   {u"facebook"_s, u"Facebook"_s},
                                                                   {u"boutique"_s, u"Passage en boutique"_s}}));
    // The offset is applied and the result written in UTC: 10:00 at +01:00 becomes 09:00.
    EXPECT_EQ(origin.paymentDueAt->toIso8601(), u"2026-03-10T09:00:00.000Z"_s);
    EXPECT_EQ(origin.deliveryDueAt, std::nullopt);

    Json relaxed = originReply();
    // The text "true" does not grant the right to manage, and a null lead source is a valid state
    // meaning none is set.
    relaxed.update(Json{{"can_manage", "true"}, {"lead_source", nullptr}, {"delivery_due_at", "2026-03-12T08:00:00Z"}});
    const InvoiceOrigin other = InvoiceOrigin::decode(relaxed, kWorkspace, kInvoice);
    EXPECT_FALSE(other.canManage);
    EXPECT_EQ(other.leadSource, std::nullopt);
    EXPECT_EQ(other.deliveryDueAt->toIso8601(), u"2026-03-12T08:00:00.000Z"_s);

    // The order of checks shows in the messages. An amount that is empty or not text gives
    // "Origine invalide", while text that is no integer, such as "12.5", gives "Montant invalide".
    // Dates need Z or an offset with a colon as their very last characters, so +0100 and a
    // trailing line feed count as having no zone. 30 February has a zone and fails later, as an
    // invalid date. A lead source missing from the catalogue is refused.
    const std::vector<std::pair<Json, QString>> cases{
        {Json{{"invoice_id", idText(6, 2)}}, u"Origine hors périmètre"_s},
        {Json{{"workspace_id", nullptr}}, u"Origine hors périmètre"_s},
        {Json{{"lead_sources", Json::object()}}, u"Catalogue indisponible"_s},
        {Json{{"origin_revision", "3"}}, u"Catalogue indisponible"_s},
        {Json{{"origin_revision", 3.0}}, u"Catalogue indisponible"_s},
        {Json{{"lead_sources", Json::array({Json{{"key", "whatsapp"}}})}}, u"Catalogue invalide"_s},
        {Json{{"lead_sources", Json::array({"whatsapp"})}}, u"Catalogue invalide"_s},
        {Json{{"lead_source", "instagram"}}, u"Source inconnue"_s},
        {Json{{"source_application", ""}}, u"Origine invalide"_s},
        {Json{{"currency_code", nullptr}}, u"Origine invalide"_s},
        {Json{{"collected_minor", "12.5"}}, u"Montant invalide"_s},
        {Json{{"remaining_minor", ""}}, u"Origine invalide"_s},
        {Json{{"remaining_minor", 0}}, u"Origine invalide"_s},
        {Json{{"order_id", 42}}, u"Origine invalide"_s},
        {Json{{"payment_due_at", "2026-03-10T10:00:00"}}, u"Date sans fuseau"_s},
        {Json{{"payment_due_at", "2026-03-10T10:00:00+0100"}}, u"Date sans fuseau"_s},
        {Json{{"delivery_due_at", "2026-03-10T10:00:00Z\n"}}, u"Date sans fuseau"_s},
        {Json{{"delivery_due_at", "2024-02-30T10:00:00Z"}}, u"Date invalide"_s},
        {Json{{"timezone", ""}}, u"Origine invalide"_s},
    };
    for (const auto &[changes, message] : cases) {
        // Starting from a new valid reply keeps the changes of one case out of the next.
        Json reply = originReply();
        reply.update(changes);
        EXPECT_EQ(failureOf([&] { InvoiceOrigin::decode(reply, kWorkspace, kInvoice); }), message) << changes.dump();
    }
}

TEST(InvoiceOrigin, ASaveReadsTheOriginAgainAndARefusedOneReadsNothing) {
    auto transport = std::make_shared<FakeLedgraTransport>();
    SupabaseInvoiceOriginRepository repository(transport);
    transport->answer(kOriginRead, jsonText(originReply()));
    const InvoiceOrigin origin = test::awaitTask(repository.read(kWorkspace, kInvoice));
    EXPECT_EQ(transport->lastCall().parameters, (Json{{"p_workspace_id", idText(1, 1)}, {"p_invoice_id", idText(6, 1)}}));

    Json moved = originReply();
    moved.update(Json{{"lead_source", "facebook"}, {"origin_revision", 4}});
    // Replaces the first answer, so the read that follows the save sees the moved origin at
    // revision 4.
    transport->answer(kOriginRead, jsonText(moved));
    // The body of the save reply holds nothing an origin could be decoded from; the returned value
    // has to come from the read after it.
    transport->answer(kOriginSave, "{\"unread\": true}");
    const InvoiceOrigin saved = test::awaitTask(repository.save(origin, u"facebook"_s, u"  Client venu par la page  "_s));
    EXPECT_EQ(callTargets(*transport), (QStringList{kOriginRead, kOriginSave, kOriginRead}));
    // The expected revision is 3, taken from the origin handed in, so the backend can detect that
    // someone saved in between. The reason is sent trimmed.
    EXPECT_EQ(transport->calls()[1].parameters, (Json{{"p_workspace_id", idText(1, 1)},
                                                      {"p_invoice_id", idText(6, 1)},
                                                      {"p_lead_source", "facebook"},
                                                      {"p_expected_revision", 3},
                                                      {"p_reason", "Client venu par la page"}}));
    EXPECT_EQ(saved.leadSource, u"facebook"_s);
    EXPECT_EQ(saved.originRevision, 4);

    // With the log emptied, index 0 below is the save and not the very first read.
    transport->clearCalls();
    // Passing no lead source sends an explicit null, which asks for the source to be cleared.
    test::awaitTask(repository.save(origin, std::nullopt, u"Erreur de saisie"_s));
    EXPECT_EQ(transport->calls()[0].parameters["p_lead_source"], Json(nullptr));

    transport->clearCalls();
    // Fails the save once while the read answer stays in place, so a read after the failure would
    // have succeeded and shown up in the log.
    transport->failOnce(kOriginSave,
                        FakeLedgraTransport::restError(u"P0001"_s, u"ledgra_invoice_origin_revision_conflict"_s, 409));
    EXPECT_EQ(test::failureOf<RemoteRestFailure>(
                  [&] { test::awaitTask(repository.save(origin, u"facebook"_s, u"Correction"_s)); },
                  [](const RemoteRestFailure &e) { return e.restMessage(); }),
              u"ledgra_invoice_origin_revision_conflict"_s);
    // The save is the sole entry: after a conflict the origin is not read again, and the caller
    // has to do that before another attempt.
    EXPECT_EQ(callTargets(*transport), QStringList{kOriginSave});
}

} // namespace
} // namespace ledgra::invoice_testing
