/*
 * Checks that the organization repository sends the right requests and accepts only well-formed
 * replies, using a fake transport in place of the backend. A test queues a reply or failure under
 * the name of a table or function, calls a fixture helper that waits for the repository's task,
 * then looks at the page and at the recorded call. Brands and stores are read as table selects
 * that ask for one row too many to learn whether more follow. Workspaces come from a remote
 * function whose reply states that itself and carries the next cursor.
 */
#include "await_task.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"

#include "core/persistence/repository_errors.h"
#include "features/workspaces/data/supabase_organization_read_repository.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ledgra;
using test::FakeLedgraTransport;

namespace {

// Pads n to twelve decimal digits in the last group, so uuid(50) ends in 000000000050. Text order
// thus equals number order, which the cursor and ordering cases depend on.
QString uuid(int n) {
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

const QString kWorkspace = QStringLiteral("6a1f0c2e-3b4d-4e5f-8a9b-0c1d2e3f4a5b");
const QString kBrand = QStringLiteral("7b2e1d3f-4c5e-4f60-9bac-1d2e3f4a5b6c");

// The spaces around the legal name are deliberate: the first page test expects them trimmed.
// Passing another workspace yields a row that does not belong to the request.
Json brandRow(int n, const QString &workspace = kWorkspace) {
    return Json{{"id", uuid(n).toStdString()},
                {"workspace_id", workspace.toStdString()},
                {"legal_name", " Société Ana SARL "},
                {"display_name", "Ana"},
                {"tax_identifier", nullptr},
                {"default_currency_code", "XAF"},
                {"email", "contact@ana.example"},
                {"phone", nullptr},
                {"address", {{"city", "Douala"}}},
                {"is_active", true}};
}

// Even numbers are active and odd ones are not, so one page can hold both states.
Json storeRow(int n, const QString &workspace = kWorkspace, const QString &brand = kBrand) {
    return Json{{"id", uuid(n).toStdString()},
                {"workspace_id", workspace.toStdString()},
                {"business_profile_id", brand.toStdString()},
                {"code", "dla1"},
                {"name", "Boutique Akwa"},
                {"timezone", "Africa/Douala"},
                {"address", nullptr},
                {"is_active", n % 2 == 0}};
}

// The two dates use different forms, one with fractions and an offset, one with Z, and both must
// be readable.
Json workspaceItem(int n) {
    return Json{{"id", uuid(n).toStdString()},
                {"name", "Groupe " + std::to_string(n)},
                {"slug", "groupe-" + std::to_string(n)},
                {"owner_uid", nullptr},
                {"is_active", true},
                {"created_at", "2025-01-02T03:04:05.123456+00:00"},
                {"updated_at", "2025-01-02T03:04:05Z"}};
}

// Covers n from `from` up to but not including `from + count`: rowsText(8, 3, row) gives rows 8, 9
// and 10.
QByteArray rowsText(int from, int count, const std::function<Json(int)> &row) {
    Json rows = Json::array();
    for (int i = from; i < from + count; ++i) {
        rows.push_back(row(i));
    }
    return QByteArray::fromStdString(rows.dump());
}

// Takes the row by value, so the caller's row is untouched. A null in `changes` sets the field to
// null instead of removing it.
Json changed(Json row, const Json &changes) {
    row.update(changes);
    return row;
}

// The transport is declared first because members are built in that order and the repository needs
// it. GoogleTest makes a new fixture for each test, so queued replies and call counts do not carry
// over.
struct OrganizationReadTest : ::testing::Test {
    FakeLedgraTransport transport;
    SupabaseOrganizationReadRepository repository{transport};

    // An exception in the task comes out of this call, which is what the failure tests catch.
    // Without a cursor the first page is asked for.
    RepositoryPage<BusinessProfile> brands(int limit, std::optional<QString> cursor = std::nullopt) {
        return test::awaitTask(repository.listBusinessProfiles(WorkspaceId(kWorkspace), {limit, cursor}));
    }
    RepositoryPage<Store> stores(int limit, std::optional<QString> cursor = std::nullopt) {
        return test::awaitTask(repository.listStores(WorkspaceId(kWorkspace), BusinessProfileId(kBrand), {limit, cursor}));
    }
    RepositoryPage<Workspace> workspaces(int limit, std::optional<QString> cursor = std::nullopt) {
        return test::awaitTask(repository.listWorkspaces({limit, cursor}));
    }
};

} // namespace

// With a limit of 50 the request asks for 51 rows. The 51st proves that more exist and is dropped,
// so the cursor is the id of row 50, the last one kept.
TEST_F(OrganizationReadTest, BrandPagesAskOneRowMoreAndCutTheExtra) {
    transport.answerOnce(QStringLiteral("ledgra.business_profiles"),
                         rowsText(1, 51, [](int n) { return brandRow(n); }));
    const auto page = brands(50);
    ASSERT_EQ(page.items().size(), 50u);
    EXPECT_TRUE(page.hasMore());
    EXPECT_EQ(page.nextCursor(), uuid(50));
    const BusinessProfile &first = page.items().front();
    EXPECT_EQ(first, BusinessProfile(BusinessProfileId(uuid(1)), WorkspaceId(kWorkspace), QStringLiteral("Société Ana SARL"),
                                     QStringLiteral("Ana"), QStringLiteral("XAF"), true));

    const RemoteSelectRequest sent = *transport.lastCall().request;
    EXPECT_EQ(sent.schema, QStringLiteral("ledgra"));
    EXPECT_EQ(sent.table, QStringLiteral("business_profiles"));
    EXPECT_EQ(sent.columns, QStringLiteral("id,workspace_id,legal_name,display_name,tax_identifier,"
                                           "default_currency_code,email,phone,address,is_active"));
    // Ordering by id is what makes an id usable as cursor; in another order, rows could be skipped
    // or repeated between pages.
    EXPECT_EQ(sent.orderBy, QStringLiteral("id"));
    EXPECT_EQ(sent.limit, 51);
    EXPECT_EQ(sent.filters, (QList<RemoteFilter>{{QStringLiteral("workspace_id"), kWorkspace, RemoteFilterOperator::equal}}));

    transport.answerOnce(QStringLiteral("ledgra.business_profiles"),
                         rowsText(51, 50, [](int n) { return brandRow(n); }));
    // Exactly 50 rows come back for 51 asked, so this full page is the last one and has no cursor.
    const auto last = brands(50, uuid(50).toUpper());
    EXPECT_EQ(last.items().size(), 50u);
    EXPECT_FALSE(last.hasMore());
    EXPECT_EQ(last.nextCursor(), std::nullopt);
    // The comparison is strict, so row 50, already delivered, does not come again.
    EXPECT_EQ(transport.lastCall().request->filters,
              (QList<RemoteFilter>{{QStringLiteral("workspace_id"), kWorkspace, RemoteFilterOperator::equal},
                                   {QStringLiteral("id"), uuid(50), RemoteFilterOperator::greaterThan}}));
}

TEST_F(OrganizationReadTest, ShopPagesFilterOnWorkspaceBrandAndCursor) {
    transport.answerOnce(QStringLiteral("ledgra.stores"), rowsText(8, 3, [](int n) { return storeRow(n); }));
    // Limit 2 after id 7: rows 8, 9 and 10 arrive, 10 is cut, and 9 becomes the cursor.
    const auto page = stores(2, uuid(7));
    ASSERT_EQ(page.items().size(), 2u);
    EXPECT_TRUE(page.hasMore());
    EXPECT_EQ(page.nextCursor(), uuid(9));
    // The row's code dla1 has to compare equal to DLA1.
    EXPECT_EQ(page.items()[0], Store(StoreId(uuid(8)), WorkspaceId(kWorkspace), BusinessProfileId(kBrand),
                                     QStringLiteral("DLA1"), QStringLiteral("Boutique Akwa"), true));
    EXPECT_FALSE(page.items()[1].isActive());
    const RemoteSelectRequest sent = *transport.lastCall().request;
    EXPECT_EQ(sent.columns, QStringLiteral("id,workspace_id,business_profile_id,code,name,timezone,address,is_active"));
    EXPECT_EQ(sent.limit, 3);
    EXPECT_EQ(sent.filters,
              (QList<RemoteFilter>{{QStringLiteral("workspace_id"), kWorkspace, RemoteFilterOperator::equal},
                                   {QStringLiteral("business_profile_id"), kBrand, RemoteFilterOperator::equal},
                                   {QStringLiteral("id"), uuid(7), RemoteFilterOperator::greaterThan}}));
}

TEST_F(OrganizationReadTest, BadKeysetPagesFailAsInvalidReplies) {
    const QString brandFailure = QStringLiteral("Réponse distante invalide pour lecture des marques.");
    const QString storeFailure = QStringLiteral("Réponse distante invalide pour lecture des boutiques.");
    // A good row goes first, so the cases show that one bad row fails the whole page instead of
    // being left out.
    const auto brandsWith = [this](Json row) {
        transport.answerOnce(QStringLiteral("ledgra.business_profiles"),
                             QByteArray::fromStdString(Json::array({brandRow(1), std::move(row)}).dump()));
        brands(10);
    };
    const auto storesWith = [this](Json row) {
        transport.answerOnce(QStringLiteral("ledgra.stores"), QByteArray::fromStdString(Json::array({row}).dump()));
        stores(10);
    };
    struct Case {
        std::function<void()> call;
        QString expected;
    };
    // Rows are checked against the request too: one from another workspace or brand is refused
    // although the filters asked for the right one. Columns such as email, address and timezone
    // must have the expected type even though the values compared in the page tests do not include
    // them.
    const std::vector<Case> cases{
        {[&] { brands(0); }, brandFailure},
        {[&] { brands(201); }, brandFailure},
        {[&] { brands(10, QStringLiteral("not-a-uuid")); }, brandFailure},
        {[&] { brandsWith(brandRow(2, uuid(99))); }, brandFailure},
        {[&] { brandsWith(changed(brandRow(2), {{"is_active", "true"}})); }, brandFailure},
        {[&] { brandsWith(changed(brandRow(2), {{"legal_name", "  "}})); }, brandFailure},
        {[&] { brandsWith(changed(brandRow(2), {{"email", 3}})); }, brandFailure},
        {[&] { brandsWith(changed(brandRow(2), {{"address", "Douala"}})); }, brandFailure},
        {[&] { brandsWith(changed(brandRow(2), {{"id", "2"}})); }, brandFailure},
        {[&] { stores(0); }, storeFailure},
        {[&] { storesWith(storeRow(1, kWorkspace, uuid(98))); }, storeFailure},
        {[&] { storesWith(storeRow(1, uuid(97), kBrand)); }, storeFailure},
        {[&] { storesWith(changed(storeRow(1), {{"timezone", nullptr}})); }, storeFailure},
        {[&] { storesWith(changed(storeRow(1), {{"code", " "}})); }, storeFailure},
        {[&] {
             // A single object where a list of rows is expected.
             transport.answerOnce(QStringLiteral("ledgra.stores"), R"({"id":"x"})");
             stores(10);
         },
         storeFailure},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(test::messageOf<RepositoryException>(cases[i].call), cases[i].expected) << "case " << i;
    }
    // Limits are checked before anything is sent.
    EXPECT_EQ(transport.callCount(QStringLiteral("ledgra.business_profiles")), 6);
    // Six store cases make five calls, as the zero limit stops early. Nine brand cases make six,
    // because the malformed cursor is refused before sending as well as the two limits.
    EXPECT_EQ(transport.callCount(QStringLiteral("ledgra.stores")), 5);
}

// SQLSTATE 42501, insufficient privilege, becomes an access refusal and a timeout becomes a
// temporary outage. Both messages name the operation and leave out the backend's own text.
TEST_F(OrganizationReadTest, BackendFailuresReachTheCallerAsRepositoryFailures) {
    transport.failOnce(QStringLiteral("ledgra.business_profiles"),
                       FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("permission denied")));
    EXPECT_EQ(test::messageOf<RepositoryException>([&] { brands(10); }), QStringLiteral("Accès refusé pour lecture des marques."));
    transport.failOnce(QStringLiteral("ledgra.stores"),
                       std::make_exception_ptr(TimeoutException(QStringLiteral("trop long"))));
    EXPECT_EQ(test::messageOf<RepositoryException>([&] { stores(10); }), QStringLiteral("lecture des boutiques est temporairement indisponible."));
}

TEST_F(OrganizationReadTest, WorkspacePagesFollowTheCursorContract) {
    const QString function = QStringLiteral("ledgra.list_accessible_workspaces_v1");
    transport.answerOnce(function, QByteArray::fromStdString(
                                       Json{{"contract_version", 1},
                                            {"items", Json::array({workspaceItem(3), workspaceItem(5)})},
                                            {"has_more", true},
                                            {"next_cursor", uuid(5).toUpper().toStdString()}}
                                           .dump()));
    // Ids 3 and 5 show that gaps are fine as long as the order rises. The limit goes out as 2, not
    // 3, since the reply itself says whether more follow.
    const auto page = workspaces(2);
    ASSERT_EQ(page.items().size(), 2u);
    EXPECT_EQ(page.items()[0], Workspace(WorkspaceId(uuid(3)), QStringLiteral("Groupe 3"), QStringLiteral("groupe-3"), true));
    EXPECT_TRUE(page.hasMore());
    EXPECT_EQ(page.nextCursor(), uuid(5));
    EXPECT_EQ(transport.lastCall().parameters, Json({{"p_after", nullptr}, {"p_limit", 2}}));

    transport.answerOnce(function, R"({"contract_version":1,"items":[],"has_more":false,"next_cursor":null})");
    // The space before the cursor is removed before sending. A limit of 100 is accepted, while 101
    // is refused in the next test.
    const auto end = workspaces(100, QStringLiteral(" ") + uuid(5).toUpper());
    EXPECT_TRUE(end.items().empty());
    EXPECT_FALSE(end.hasMore());
    EXPECT_EQ(end.nextCursor(), std::nullopt);
    EXPECT_EQ(transport.lastCall().parameters, Json({{"p_after", uuid(5).toStdString()}, {"p_limit", 100}}));
}

TEST_F(OrganizationReadTest, BadWorkspacePagesFail) {
    const QString invalid = QStringLiteral("Réponse distante invalide pour lecture des workspaces.");
    const auto page = [](Json items, bool hasMore, Json next) {
        return Json{{"contract_version", 1}, {"items", std::move(items)}, {"has_more", hasMore}, {"next_cursor", next}};
    };
    // Wraps one altered item in an otherwise valid last page, so only the altered field can cause
    // the failure.
    const auto withItem = [&page](const Json &changes) {
        return page(Json::array({changed(workspaceItem(1), changes)}), false, nullptr);
    };
    struct Case {
        Json reply;
        std::optional<QString> cursor;
        const char *expected;
    };
    // Version 1.0 is refused because it is written out as a float, not as the integer 1. Three
    // items exceed the limit of 2 used below. The has_more flag and the cursor must agree: true
    // needs a cursor, false needs null. An empty name counts as an invalid reply, unlike a bad
    // slug.
    const std::vector<Case> cases{
        {Json::array({workspaceItem(1)}), std::nullopt, "invalid"},
        {Json{{"contract_version", 2}, {"items", Json::array()}, {"has_more", false}}, std::nullopt, "invalid"},
        {Json{{"contract_version", 1.0}, {"items", Json::array()}, {"has_more", false}}, std::nullopt, "invalid"},
        {Json{{"contract_version", 1}, {"items", Json::object()}, {"has_more", false}}, std::nullopt, "invalid"},
        {Json{{"contract_version", 1}, {"items", Json::array()}}, std::nullopt, "invalid"},
        {page(Json::array({workspaceItem(1), workspaceItem(2), workspaceItem(3)}), false, nullptr), std::nullopt,
         "invalid"},
        {page(Json::array({workspaceItem(1)}), true, nullptr), std::nullopt, "invalid"},
        {page(Json::array({workspaceItem(1)}), false, uuid(1).toStdString()), std::nullopt, "invalid"},
        {page(Json::array({workspaceItem(1)}), true, "not-a-uuid"), std::nullopt, "invalid"},
        {page(Json::array({workspaceItem(1)}), true, 7), std::nullopt, "invalid"},
        // A next cursor that is not the last id; an empty page that claims more.
        {page(Json::array({workspaceItem(1), workspaceItem(2)}), true, uuid(1).toStdString()), std::nullopt, "invalid"},
        {page(Json::array(), true, uuid(1).toStdString()), std::nullopt, "invalid"},
        // Order: descending, repeated, not after the cursor.
        {page(Json::array({workspaceItem(2), workspaceItem(1)}), false, nullptr), std::nullopt, "invalid"},
        {page(Json::array({workspaceItem(2), workspaceItem(2)}), false, nullptr), std::nullopt, "invalid"},
        {page(Json::array({workspaceItem(4)}), false, nullptr), uuid(4), "invalid"},
        {page(Json::array({workspaceItem(3)}), false, nullptr), uuid(4), "invalid"},
        {page(Json::array({"x"}), false, nullptr), std::nullopt, "invalid"},
        {withItem({{"created_at", "hier"}}), std::nullopt, "invalid"},
        {withItem({{"owner_uid", "owner"}}), std::nullopt, "invalid"},
        {withItem({{"is_active", nullptr}}), std::nullopt, "invalid"},
        {withItem({{"name", ""}}), std::nullopt, "invalid"},
        // A slug the value refuses is a parameter failure of the value.
        {withItem({{"slug", "Groupe 1"}}), std::nullopt, "arguments"},
        {withItem({{"slug", "groupe--1"}}), std::nullopt, "arguments"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Limit and cursor are valid in each case, so the request is sent and uses up its queued
        // reply before the next case queues another.
        transport.answerOnce(QStringLiteral("ledgra.list_accessible_workspaces_v1"),
                             QByteArray::fromStdString(cases[i].reply.dump()));
        // Wrapped in QByteArray to compare the text; two plain char pointers would be compared by
        // address.
        const QString expected = QByteArray(cases[i].expected) == "invalid"
                                     ? invalid
                                     : QStringLiteral("Paramètres invalides pour lecture des workspaces.");
        EXPECT_EQ(test::messageOf<RepositoryException>([&] { workspaces(2, cases[i].cursor); }), expected) << "case " << i;
    }
    // Taken after the loop, so an unchanged count proves that both bad limits were refused without
    // a request.
    const int sent = transport.callCount(QStringLiteral("ledgra.list_accessible_workspaces_v1"));
    EXPECT_EQ(test::messageOf<RepositoryException>([&] { workspaces(0); }), invalid);
    EXPECT_EQ(test::messageOf<RepositoryException>([&] { workspaces(101); }), invalid);
    EXPECT_EQ(transport.callCount(QStringLiteral("ledgra.list_accessible_workspaces_v1")), sent);
}
