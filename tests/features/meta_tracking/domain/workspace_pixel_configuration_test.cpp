/*
 * Pins down how a server reply becomes a WorkspacePixelConfiguration and which replies are
 * refused. Checks run in a fixed order, and the first that fails picks the message: the frame,
 * then the single ids, then the account list, then whether the principal account agrees with that
 * list. Each case changes a valid reply through pixelConfiguration and compares either the message
 * or the resulting accounts. The last test covers the default MetaTrackingConnection.
 */
#include "failure_text.h"
#include "features/meta_tracking/domain/meta_tracking_connection.h"
#include "features/meta_tracking/tracking_test_support.h"

#include <gtest/gtest.h>

namespace ledgra::test {
namespace {

// The four messages stand in the order in which their checks run. The tests compare the whole
// text, so a change of wording in the parser has to be made here too.
const QString kUnverified = QStringLiteral("Configuration pixel non vérifiée.");
const QString kBadId = QStringLiteral("Identifiant pixel non valide.");
const QString kBadList = QStringLiteral("Liste de comptes publicitaires non valide.");
const QString kMismatch = QStringLiteral("Compte publicitaire principal incohérent.");

// Builds the list from strings one by one, so each id is JSON text and a refusal can't come from
// its type.
Json ids(const QStringList &texts) {
    Json list = Json::array();
    for (const QString &text : texts) {
        list.push_back(text.toStdString());
    }
    return list;
}

TEST(WorkspacePixelConfigurationTest, RefusedRepliesNameTheirFirstFailingCheck) {
    struct Case {
        const char *name;
        std::function<void(Json &)> change;
        QString message;
    };
    // Where a case breaks two rules, the expected message shows which check comes first. Revision
    // 3.0 is refused although it is whole, because a JSON number with a fraction part is stored as
    // floating point, not as an integer. The ids must be plain ASCII digits from end to end: a
    // trailing newline, which a pattern ending in $ can let through, and digits of another script
    // are both refused. Workspace ids are compared with case.
    const Case cases[] = {
        {"not an object", [](Json &r) { r = Json::array({r}); }, kUnverified},
        {"another workspace", [](Json &r) { r["workspace_id"] = kWorkspaceB.toStdString(); }, kUnverified},
        {"workspace in other case", [](Json &r) { r["workspace_id"] = kWorkspaceA.toUpper().toStdString(); },
         kUnverified},
        {"revision -1", [](Json &r) { r["revision"] = -1; }, kUnverified},
        {"revision 1.5", [](Json &r) { r["revision"] = 1.5; }, kUnverified},
        {"revision 3.0", [](Json &r) { r["revision"] = 3.0; }, kUnverified},
        {"revision as text", [](Json &r) { r["revision"] = "3"; }, kUnverified},
        {"connection pending", [](Json &r) { r["connection_state"] = "pending"; }, kUnverified},
        {"enabled as text", [](Json &r) { r["enabled"] = "true"; }, kUnverified},
        {"no sales_ready", [](Json &r) { r.erase("sales_ready"); }, kUnverified},
        // The frame wins over a bad id.
        {"frame before ids", [](Json &r) { r["revision"] = -1; r["dataset_id"] = 42; }, kUnverified},
        {"dataset of 4 digits", [](Json &r) { r["dataset_id"] = "1234"; }, kBadId},
        {"dataset of 26 digits", [](Json &r) { r["dataset_id"] = std::string(26, '7'); }, kBadId},
        {"dataset as a number", [](Json &r) { r["dataset_id"] = 1234567890; }, kBadId},
        {"dataset with a space", [](Json &r) { r["dataset_id"] = " 1234567890"; }, kBadId},
        {"dataset with a newline", [](Json &r) { r["dataset_id"] = "1234567890\n"; }, kBadId},
        {"dataset of Arabic-Indic digits", [](Json &r) { r["dataset_id"] = "\u0661\u0662\u0663\u0664\u0665"; },
         kBadId},
        {"business as a number", [](Json &r) { r["business_id"] = 987654321; }, kBadId},
        {"principal as a number", [](Json &r) { r["ad_account_id"] = 11111; }, kBadId},
        // Ids are read before the list.
        {"ids before the list", [](Json &r) { r["business_id"] = "x"; r["ad_account_ids"] = nullptr; }, kBadId},
        {"list null", [](Json &r) { r["ad_account_ids"] = nullptr; }, kBadList},
        {"list as text", [](Json &r) { r["ad_account_ids"] = "11111"; }, kBadList},
        {"list of 21", [](Json &r) { r["ad_account_ids"] = ids(accountIds(21)); r["ad_account_id"] = "100000"; },
         kBadList},
        {"list with a duplicate",
         [](Json &r) { r["ad_account_ids"] = ids({kAccount, QStringLiteral("22222"), kAccount}); }, kBadList},
        {"list with a number", [](Json &r) { r["ad_account_ids"] = Json::array({11111}); r["ad_account_id"] = nullptr; },
         kBadList},
        {"empty list, a principal", [](Json &r) { r["ad_account_ids"] = Json::array(); }, kMismatch},
        {"principal second", [](Json &r) { r["ad_account_ids"] = ids({QStringLiteral("22222"), kAccount}); },
         kMismatch},
        {"list without principal", [](Json &r) { r.erase("ad_account_id"); }, kMismatch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // pixelConfiguration applies the change to a valid reply and parses it, so the exception
        // comes from inside that call.
        EXPECT_EQ(messageOf<FormatException>([&] { pixelConfiguration(c.change); }), c.message);
    }
}

TEST(WorkspacePixelConfigurationTest, AcceptedRepliesGiveTheirAccountList) {
    struct Case {
        const char *name;
        std::function<void(Json &)> change;
        QStringList accounts;
    };
    // A missing list is not the same as a null one. Without the key the list is made from the
    // principal, so "12345" gives a list of one, and a missing or null principal gives an empty
    // list; a null list is refused in the test above. When a list is sent, its first entry must be
    // the principal, which is why twenty accounts go with "100000".
    const Case cases[] = {
        {"twenty accounts",
         [](Json &r) { r["ad_account_ids"] = ids(accountIds(20)); r["ad_account_id"] = "100000"; }, accountIds(20)},
        {"no list, one principal", [](Json &r) { r.erase("ad_account_ids"); r["ad_account_id"] = "12345"; },
         {QStringLiteral("12345")}},
        {"neither key", [](Json &r) { r.erase("ad_account_ids"); r.erase("ad_account_id"); }, {}},
        {"no list, principal null", [](Json &r) { r.erase("ad_account_ids"); r["ad_account_id"] = nullptr; }, {}},
        {"empty list, principal null", [](Json &r) { r["ad_account_ids"] = Json::array(); r["ad_account_id"] = nullptr; },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pixelConfiguration(c.change).adAccountIds(), c.accounts);
    }
}

TEST(WorkspacePixelConfigurationTest, ReadsEveryFieldOfTheReply) {
    // Moves the fields to values that a parser could confuse with missing ones: false, revision 0,
    // a null business and an erased dataset. Null and erased must both read as no value, while 0
    // stays a valid revision.
    const WorkspacePixelConfiguration read = pixelConfiguration([](Json &r) {
        r["can_manage"] = false;
        r["sales_ready"] = true;
        r["revision"] = 0;
        r["connection_state"] = "provider_error";
        r["business_id"] = nullptr;
        r.erase("dataset_id");
    });
    EXPECT_EQ(read, WorkspacePixelConfiguration(kWorkspaceA, false, true, true, true, 0, QStringLiteral("provider_error"),
                                                std::nullopt, std::nullopt, {kAccount}));
    // The accessor hands out a copy.
    QStringList mine = read.adAccountIds();
    // Appending to the copy detaches it from the list it came from, so the configuration must
    // still hold one account.
    mine << QStringLiteral("22222");
    EXPECT_EQ(read.adAccountIds(), QStringList{kAccount});
}

TEST(WorkspacePixelConfigurationTest, AccountListsUpToTwentyDistinctIds) {
    // The validator returns the list it was given, in the same order. Twenty is the largest size
    // taken, and an empty list is valid.
    EXPECT_EQ(WorkspacePixelConfiguration::validateAdAccountIds(accountIds(20)), accountIds(20));
    EXPECT_EQ(WorkspacePixelConfiguration::validateAdAccountIds({}), QStringList());
    // A bad entry gives the list message here, not the id message that the single fields use. The
    // last list is not empty: it holds one empty string, which is refused as an id.
    for (const QStringList &refused : {accountIds(21), QStringList{kAccount, kAccount}, QStringList{QStringLiteral("1234")},
                                       QStringList{QStringLiteral("12345 ")}, QStringList{QString()}}) {
        EXPECT_EQ(messageOf<FormatException>([&] { WorkspacePixelConfiguration::validateAdAccountIds(refused); }),
                  kBadList)
            << refused.join(u',').toStdString();
    }
}

TEST(MetaTrackingConnectionTest, TheOneValueOfEveryCompositionPrintsItsEnumerations) {
    // Built with no arguments, this is the same value that both page compositions are expected to
    // carry.
    const MetaTrackingConnection connection;
    EXPECT_EQ(metaTrackingText(connection.status), QStringLiteral("MetaTrackingConnectionStatus.notConnected"));
    EXPECT_EQ(metaTrackingText(connection.sourceMode), QStringLiteral("MetaTrackingSourceMode.disabled"));
    EXPECT_FALSE(connection.consentGranted);
    // The optional fields are joined with ||, so a value in any one of them fails the check.
    EXPECT_FALSE(connection.datasetId || connection.adAccountId || connection.businessId || connection.lastEventAt);
}

} // namespace
} // namespace ledgra::test
