/*
 * Checks the repository that reads and saves a workspace's commerce settings, and the plain
 * functions that turn its replies into choices for a card, all without a network. A fake transport
 * gives scripted replies and records the parameters of the last call. Replies pass through two
 * stages: parse refuses a wrong frame with an exception, then the workspaceCommerce functions read
 * what is left leniently, dropping or blanking odd entries instead of throwing. The tables of
 * cases each start from a fresh commerceReply and change one thing.
 */
#include "await_task.h"
#include "failure_text.h"
#include "fake_backend_client.h"
#include "fake_ledgra_transport.h"
#include "features/meta_tracking/tracking_test_support.h"

#include <gtest/gtest.h>

namespace ledgra::test {
namespace {

struct CommerceOverFakeTransport : ::testing::Test {
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    // The repository gets a function that returns the transport, not the transport itself. Members
    // are built in the order they are declared and destroyed in reverse, so transport must stay
    // above repository.
    SupabaseWorkspaceCommerceRepository repository{[this] { return transport; }};
};

TEST_F(CommerceOverFakeTransport, ReadAndSaveSendTheirParametersAndPassTheReplyTest) {
    transport->answer(QStringLiteral("public.ledgra_vantro_settings_read_v1"),
                      QByteArray::fromStdString(commerceReply().dump()));
    EXPECT_EQ(awaitTask(repository.read(kWorkspaceA)), commerceReply());
    EXPECT_EQ(transport->lastCall().parameters, Json({{"p_workspace_id", kWorkspaceA.toStdString()}}));
    // Checked before the save, so that the 2 expected at the end can be put down to the save
    // alone.
    EXPECT_EQ(transport->generationChanges(), 0) << "a cached read";

    transport->answer(QStringLiteral("public.ledgra_vantro_settings_save_v1"),
                      QByteArray::fromStdString(commerceReply().dump()));
    // Store s2, author m2 and false differ from the s1, m1 and true held in the scripted reply, so
    // parameters copied from a reply instead of the arguments would fail here.
    awaitTask(repository.save(kWorkspaceA, QStringLiteral("s2"), QStringLiteral("m2"), false, 4));
    EXPECT_EQ(transport->lastCall().target(), QStringLiteral("public.ledgra_vantro_settings_save_v1"));
    EXPECT_EQ(transport->lastCall().parameters, Json({{"p_workspace_id", kWorkspaceA.toStdString()},
                                                      {"p_store_id", "s2"},
                                                      {"p_author_membership_id", "m2"},
                                                      {"p_enabled", false},
                                                      {"p_expected_revision", 4}}));
    EXPECT_EQ(transport->generationChanges(), 2) << "a write";
}

TEST(WorkspaceCommerceRepositoryTest, TheReplyTestLooksAtItsFourKeysOnly) {
    struct Case {
        const char *name;
        std::function<void(Json &)> change;
        bool accepted;
    };
    const Case cases[] = {
        {"as sent", {}, true},
        {"another workspace", [](Json &r) { r["workspace_id"] = kWorkspaceB.toStdString(); }, false},
        {"can_manage as text", [](Json &r) { r["can_manage"] = "true"; }, false},
        {"no can_manage", [](Json &r) { r.erase("can_manage"); }, false},
        {"stores not a list", [](Json &r) { r["stores"] = Json::object(); }, false},
        {"authors null", [](Json &r) { r["authors"] = nullptr; }, false},
        {"a list of anything", [](Json &r) { r["stores"] = Json::array({1, "x"}); }, true},
        {"configuration of any shape", [](Json &r) { r["configuration"] = "odd"; }, true},
        {"not an object", [](Json &r) { r = Json::array({r}); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json reply = commerceReply();
        // The first case carries no change, and calling an empty std::function throws
        // std::bad_function_call.
        if (c.change) {
            c.change(reply);
        }
        if (c.accepted) {
            // An accepted reply comes back whole. A configuration of "odd" or a store list of 1
            // and "x" therefore reaches the later readers, which have to cope with it.
            EXPECT_EQ(SupabaseWorkspaceCommerceRepository::parse(reply, kWorkspaceA), reply);
        } else {
            // The refusals share one message, so a failure here is told apart by the case name in
            // the trace.
            EXPECT_EQ(messageOf<FormatException>([&] { SupabaseWorkspaceCommerceRepository::parse(reply, kWorkspaceA); }),
                      QStringLiteral("Configuration Vantro indisponible."));
        }
    }
}

TEST(WorkspaceCommerceRepositoryTest, TheCardReadsShopsAuthorsAndTheSavedLink) {
    // Adds one store without an id, one with an id but a number for a name, and one author without
    // a name.
    Json reply = commerceReply([](Json &r) {
        r["stores"].push_back({{"name", "Sans id"}});
        r["stores"].push_back({{"id", "s3"}, {"name", 7}});
        r["authors"].push_back({{"membership_id", "m3"}});
    });
    // Four stores go in and three come out. The one without an id is dropped, while s3 stays: its
    // numeric name and its missing parts read as empty, which leaves only the two separators in
    // its label.
    EXPECT_EQ(workspaceCommerceStores(reply),
              (QList<WorkspaceCommerceStore>{{QStringLiteral("s1"), QStringLiteral("Akwa · Kora SARL · XAF")},
                                             {QStringLiteral("s2"), QStringLiteral("Bastos · Kora SARL · XAF")},
                                             {QStringLiteral("s3"), QStringLiteral(" ·  · ")}}));
    EXPECT_EQ(workspaceCommerceAuthors(reply).size(), 2) << "an author without a name cannot be chosen";
    EXPECT_EQ(workspaceCommerceLink(reply),
              (WorkspaceCommerceLink{QStringLiteral("s1"), QStringLiteral("m1"), true, 4}));

    struct Case {
        const char *name;
        std::function<void(Json &)> change;
        WorkspaceCommerceLink link;
    };
    // A missing or null configuration gives an empty link. Inside a configuration each field falls
    // back alone: text for enabled reads as false, a missing revision as 0, null ids as no value,
    // and the other fields keep what was sent.
    const Case cases[] = {
        {"no configuration", [](Json &r) { r.erase("configuration"); }, {}},
        {"configuration null", [](Json &r) { r["configuration"] = nullptr; }, {}},
        {"enabled as text", [](Json &r) { r["configuration"]["enabled"] = "true"; },
         {QStringLiteral("s1"), QStringLiteral("m1"), false, 4}},
        {"no revision", [](Json &r) { r["configuration"].erase("revision"); },
         {QStringLiteral("s1"), QStringLiteral("m1"), true, 0}},
        {"nulls", [](Json &r) { r["configuration"]["store_id"] = nullptr; r["configuration"]["author_membership_id"] = nullptr; },
         {std::nullopt, std::nullopt, true, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(workspaceCommerceLink(commerceReply(c.change)), c.link);
    }
}

} // namespace
} // namespace ledgra::test
