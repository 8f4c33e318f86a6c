/*
 * Checks how two repositories turn backend replies into values, over a fake transport that answers
 * by function name and records what was sent. The repository tests script an answer, await a call,
 * then compare the decoded value or the failure text. Author rows start from one valid row with
 * some keys altered, so a failure points at those keys. Numbering goes through the repository
 * first, then replies are fed straight to the decoder. The two differ on errors: the author list
 * turns a denied request into its own message, while the numbering read lets the REST failure
 * through.
 */
#include "await_task.h"
#include "invoice_data_test_support.h"

#include "core/persistence/remote_rest_failure.h"
#include "core/persistence/repository_errors.h"
#include "features/invoices/data/supabase_invoice_author_repository.h"
#include "features/invoices/data/supabase_invoice_numbering_repository.h"

#include <gtest/gtest.h>

namespace ledgra::invoice_testing {
namespace {

using namespace Qt::Literals::StringLiterals;

// The fake's answers are registered under this text, so it has to equal the target the repository
// calls, version suffix included.
const QString kAuthors = u"ledgra.list_invoice_authors_v3"_s;
const QString kNumbering = u"ledgra.read_invoice_numbering_v1"_s;

// A row the decoder accepts. The outer spaces of the display name are trimmed on reading, which
// the first test shows by expecting the name without them.
Json authorRow(int n, const QString &workspace = idOf(1, 1)) {
    return Json{{"membership_id", idText(5, n)},
                {"workspace_id", workspace.toStdString()},
                {"display_name", " Awa Ndiaye "},
                {"role", "cashier"},
                {"avatar_url", nullptr},
                {"author_code", "AW-1"},
                {"can_edit_code", true}};
}

Json authorWith(const Json &changes) {
    Json row = authorRow(1);
    row.update(changes);
    // Json::array spells out the one-element list. With plain braces around a single Json, some
    // compilers copy the value and do not wrap it.
    return Json::array({row});
}

TEST(InvoiceAuthorRepositoryTest, ListsTheAuthorsOfTheRequestedWorkspaceInReplyOrder) {
    FakeLedgraTransport transport;
    SupabaseInvoiceAuthorRepository repository(transport);
    Json second = authorRow(2);
    // Blank optional text counts as absent, like null. The edit right comes from a JSON true as in
    // the first row; the text "true" here and the missing key in the third row both read as false.
    second.update(Json{{"avatar_url", "  "}, {"author_code", nullptr}, {"can_edit_code", "true"}});
    Json third = authorRow(3);
    third.update(Json{{"avatar_url", "https://cdn.example/a.png"}, {"author_code", " "}});
    // update can overwrite a key but not remove it, so the missing-key case needs erase.
    third.erase("can_edit_code");
    transport.answer(kAuthors, jsonText(Json{authorRow(1), second, third}));

    const QList<InvoiceAuthorOption> authors =
        test::awaitTask(repository.list(WorkspaceId(idOf(1, 1).toUpper())));
    EXPECT_EQ(transport.lastCall().parameters, (Json{{"p_workspace_id", idText(1, 1)}}));
    ASSERT_EQ(authors.size(), 3);
    EXPECT_EQ(authors[0], InvoiceAuthorOption({.membershipId = idOf(5, 1),
                                               .workspaceId = WorkspaceId(idOf(1, 1)),
                                               .displayName = u"Awa Ndiaye"_s,
                                               .role = u"cashier"_s,
                                               .authorCode = u"AW-1"_s,
                                               .canEditCode = true}));
    EXPECT_EQ(authors[1].membershipId(), idOf(5, 2));
    EXPECT_EQ(authors[1].avatarUrl(), std::nullopt);
    EXPECT_EQ(authors[1].authorCode(), std::nullopt);
    EXPECT_FALSE(authors[1].canEditCode());
    EXPECT_EQ(authors[2].avatarUrl(), u"https://cdn.example/a.png"_s);
    EXPECT_EQ(authors[2].authorCode(), std::nullopt);
    EXPECT_FALSE(authors[2].canEditCode());
}

// No partial list comes back: in the first case the valid row is lost along with the foreign one.
// The shape of a code is checked to its very end, so a final line feed is refused, not trimmed
// away.
TEST(InvoiceAuthorRepositoryTest, AnyMalformedReplyFailsTheWholeList) {
    const std::vector<std::pair<const char *, Json>> cases{
        {"a row of another workspace", Json{authorRow(1), authorRow(2, idOf(1, 2))}},
        {"a code starting with a hyphen", authorWith({{"author_code", "-AW"}})},
        {"a code with a final line feed", authorWith({{"author_code", "AW\n"}})},
        {"a code of 33 characters", authorWith({{"author_code", std::string(33, 'A')}})},
        {"a code that is no text", authorWith({{"author_code", 12}})},
        {"a membership that is no UUID", authorWith({{"membership_id", "m-1"}})},
        {"a blank display name", authorWith({{"display_name", " "}})},
        {"a row that is no object", Json::array({1})},
        {"a reply that is no list", Json{{"items", Json::array()}}},
    };
    for (const auto &[name, reply] : cases) {
        SCOPED_TRACE(name);
        // A new transport for each case keeps the previous scripted reply out of the next one.
        FakeLedgraTransport transport;
        SupabaseInvoiceAuthorRepository repository(transport);
        transport.answer(kAuthors, jsonText(reply));
        EXPECT_EQ(failureOf([&] { test::awaitTask(repository.list(WorkspaceId(idOf(1, 1)))); }),
                  u"Réponse distante invalide pour lecture des auteurs."_s);
    }

    FakeLedgraTransport transport;
    SupabaseInvoiceAuthorRepository repository(transport);
    // The workspace id is checked before sending. This one is no UUID, and the call list stays
    // empty, although the message is the one used for a bad reply.
    EXPECT_EQ(failureOf([&] { test::awaitTask(repository.list(WorkspaceId(u"espace-1"_s))); }),
              u"Réponse distante invalide pour lecture des auteurs."_s);
    EXPECT_TRUE(transport.calls().isEmpty());
    // Code 42501 with status 403 becomes the access message; the server's own text "denied" does
    // not reach the caller.
    transport.fail(kAuthors, FakeLedgraTransport::restError(u"42501"_s, u"denied"_s, 403));
    EXPECT_EQ(failureOf([&] { test::awaitTask(repository.list(WorkspaceId(idOf(1, 1)))); }),
              u"Accès refusé pour lecture des auteurs."_s);
}

InvoiceDraftTarget numberingTarget() {
    // The read sends the three ids; the remaining values of the target do not appear in the
    // parameters checked below.
    return InvoiceDraftTarget(WorkspaceId(idOf(1, 1)), BusinessProfileId(idOf(2, 1)), StoreId(idOf(3, 1)), u"G"_s,
                              u"M"_s, u"B"_s, u"XAF"_s, std::nullopt);
}

TEST(InvoiceNumberingRepositoryTest, ReadsTheShopsNumberingWithoutTranslatingFailures) {
    FakeLedgraTransport transport;
    SupabaseInvoiceNumberingRepository repository(transport);
    EXPECT_EQ(&repository.transport(), &transport);
    // A pending number may be null or text. The state expected below is still built from the
    // format and the next number alone.
    transport.answerOnce(kNumbering, R"({"format":"compact_alphanumeric","next_number":"FA1B2",
                                        "pending_last_number":null,"pending_next_number":"FA1B3"})");
    const InvoiceNumberingState state = test::awaitTask(repository.read(numberingTarget()));
    EXPECT_EQ(state, (InvoiceNumberingState{u"compact_alphanumeric"_s, u"FA1B2"_s}));
    EXPECT_TRUE(state.isAlphanumeric());
    EXPECT_EQ(transport.lastCall().parameters, (Json{{"p_workspace_id", idText(1, 1)},
                                                     {"p_business_profile_id", idText(2, 1)},
                                                     {"p_store_id", idText(3, 1)}}));

    // The table below accepts this same format with FA1B2, so it is the number FA12 that fails
    // here.
    transport.answerOnce(kNumbering, R"({"format":"legacy_alphanumeric","next_number":"FA12"})");
    EXPECT_EQ(failureOf([&] { test::awaitTask(repository.read(numberingTarget())); }), u"Numérotation indisponible"_s);
    // The failure has to keep the type RemoteRestFailure, so that a caller can still read the REST
    // details from it.
    transport.failOnce(kNumbering, FakeLedgraTransport::restError(u"57014"_s, u"canceling statement"_s, 500));
    EXPECT_THROW(test::awaitTask(repository.read(numberingTarget())), RemoteRestFailure);
}

// Pending numbers may be left out but are checked when present: 12 and {} are refused. Letter case
// counts, as fa1b2 shows. The \n inside the raw string is a JSON escape, so the parser yields a
// real line feed at the end of the number. An object wrapped in a list is not unwrapped.
TEST(InvoiceNumberingStateTest, OnlyTheKnownFormatsAndNumberShapePass) {
    const std::vector<std::pair<const char *, bool>> cases{
        {R"({"format":"legacy_alphanumeric","next_number":"FA1B2"})", true},
        {R"({"format":"compact_alphanumeric","next_number":"ABC9Z0"})", true},
        {R"({"format":"legacy_alphanumeric","next_number":"FA12"})", false},
        {R"({"format":"legacy_alphanumeric","next_number":"fa1b2"})", false},
        {R"({"format":"legacy_alphanumeric","next_number":"FA1B2\n"})", false},
        {R"({"format":"numeric","next_number":"FA1B2"})", false},
        {R"({"format":"legacy_alphanumeric","next_number":"FA1B2","pending_next_number":12})", false},
        {R"({"format":"legacy_alphanumeric","next_number":"FA1B2","pending_last_number":{}})", false},
        {R"([{"format":"legacy_alphanumeric","next_number":"FA1B2"}])", false},
    };
    for (const auto &[reply, passes] : cases) {
        SCOPED_TRACE(reply);
        // The decoded state is dropped, since acceptance is all that counts here. The marker text
        // of failureOf stands for success, which lets one comparison cover both outcomes.
        const QString failure = failureOf([&] { InvoiceNumberingState::fromRpc(Json::parse(reply)); });
        EXPECT_EQ(failure, passes ? u"<no failure>"_s : u"Numérotation indisponible"_s);
    }
}

} // namespace
} // namespace ledgra::invoice_testing
