/*
 * Tests how the pixel repository reads, saves and connects a workspace's configuration, and how
 * its failures are put into words. Read and save go through a scripted transport that records
 * parameters; the key hand-off goes through the fake client's edge function. Writes move a global
 * write generation before and after the call, which empties the caches, so the tests compare that
 * counter as well as the replies. A fake clock drives the expiry of the session and of cached
 * reads.
 */
#include "await_task.h"
#include "failure_text.h"
#include "fake_backend_client.h"
#include "fake_clock.h"
#include "fake_ledgra_transport.h"
#include "features/meta_tracking/data/supabase_workspace_pixel_repository.h"
#include "features/meta_tracking/presentation/workspace_configuration_errors.h"
#include "core/persistence/ledgra_write_generation.h"
#include "integrations/supabase/supabase_ledgra_transport.h"
#include "features/meta_tracking/tracking_test_support.h"

#include <gtest/gtest.h>

namespace ledgra::test {
namespace {

const QString kKey = QStringLiteral("EAAB-capi-key-0123456789");

// Turns a JSON value into the bytes the scripted transport gives back as a reply body.
QByteArray text(const Json &value) {
    return QByteArray::fromStdString(value.dump());
}

// The repository with its read and save going through one scripted transport.
struct PixelOverFakeTransport : ::testing::Test {
    FakeBackendClient client;
    // The factory returns this same object each time, so calls and generation changes add up in
    // one place. It is declared before the repository, whose lambda reaches it through this.
    std::shared_ptr<FakeLedgraTransport> transport = std::make_shared<FakeLedgraTransport>();
    SupabaseWorkspacePixelRepository repository{client, [this] { return transport; }};
};

TEST_F(PixelOverFakeTransport, ReadAsksForTheWorkspaceAndDecodesTheReply) {
    transport->answer(QStringLiteral("public.ledgra_pixel_read_v1"), text(pixelReply()));
    EXPECT_EQ(awaitTask(repository.read(kWorkspaceA)), pixelConfiguration());
    ASSERT_EQ(transport->calls().size(), 1);
    EXPECT_EQ(transport->lastCall().parameters, Json({{"p_workspace_id", kWorkspaceA.toStdString()}}));

    // The reply is well formed but names workspace B while A was asked for, so it must be refused
    // and not shown as A's settings.
    transport->answer(QStringLiteral("public.ledgra_pixel_read_v1"),
                      text(pixelReply([](Json &r) { r["workspace_id"] = kWorkspaceB.toStdString(); })));
    EXPECT_EQ(messageOf<FormatException>([&] { awaitTask(repository.read(kWorkspaceA)); }),
              QStringLiteral("Configuration pixel non vérifiée."));
}

// The stored reply differs from the configuration passed in: revision 4 instead of the 3 that was
// sent. Finding 4 in the result proves that it was decoded from the reply.
TEST_F(PixelOverFakeTransport, SaveSendsTheParameterMapAndDecodesTheStoredConfiguration) {
    transport->answer(QStringLiteral("public.ledgra_pixel_save_v2"),
                      text(pixelReply([](Json &r) {
                          r["revision"] = 4;
                          r["business_id"] = nullptr;
                          r["ad_account_ids"] = Json::array({"22222", "11111"});
                          r["ad_account_id"] = "22222";
                      })));
    // The order matters: 22222 comes first here, and it must stay first in the parameters sent and
    // in the configuration returned.
    const QStringList accounts{QStringLiteral("22222"), kAccount};
    const WorkspacePixelConfiguration saved =
        awaitTask(repository.save(pixelConfiguration(), accounts, QString(), kDataset, false));
    EXPECT_EQ(saved.revision(), 4);
    EXPECT_EQ(saved.adAccountIds(), accounts);
    ASSERT_EQ(transport->calls().size(), 1);
    EXPECT_EQ(transport->lastCall().target(), QStringLiteral("public.ledgra_pixel_save_v2"));
    // The null business id is sent as an empty string, not as JSON null. The expected revision 3
    // comes from the configuration passed in, which lets the server notice a change made in
    // between.
    EXPECT_EQ(transport->lastCall().parameters, Json({{"p_workspace_id", kWorkspaceA.toStdString()},
                                                      {"p_dataset_id", kDataset.toStdString()},
                                                      {"p_ad_account_ids", {"22222", "11111"}},
                                                      {"p_business_id", ""},
                                                      {"p_enabled", false},
                                                      {"p_expected_revision", 3}}));
    // JSON comparison treats 3 and 3.0 as equal, so the check above would let a floating-point
    // revision through.
    EXPECT_TRUE(transport->lastCall().parameters.at("p_expected_revision").is_number_integer());
    EXPECT_EQ(transport->generationChanges(), 2) << "a write, before and after";
}

// A list of 21 accounts and a list with the same account twice are both refused before the
// transport is reached. The write generation must not move either, since no write was tried.
TEST_F(PixelOverFakeTransport, ARefusedAccountListSendsNothingAndWritesNothing) {
    for (const QStringList &accounts : {accountIds(21), QStringList{kAccount, kAccount}}) {
        EXPECT_EQ(messageOf<FormatException>([&] {
                      awaitTask(repository.save(pixelConfiguration(), accounts, kBusiness, kDataset, true));
                  }),
                  QStringLiteral("Liste de comptes publicitaires non valide."));
    }
    EXPECT_TRUE(transport->calls().isEmpty());
    EXPECT_EQ(transport->generationChanges(), 0);
}

// The key hand-off goes through the client's edge function.
struct PixelKeyHandOff : ::testing::Test {
    // The session ends an hour after the fake clock's present, so it stays valid through the
    // seconds the tests advance.
    void SetUp() override {
        client.signInAs({kWorkspaceA, QStringLiteral("access"), QStringLiteral("refresh"),
                         clock.now().secondsSinceEpoch() + 3600});
    }

    // The clock and client come before the repository because it is built from them, and members
    // are built in order of declaration.
    FakeClock clock;
    FakeBackendClient client;
    SupabaseWorkspacePixelRepository repository{client, clock};
};

TEST_F(PixelKeyHandOff, SendsExactlyTheThreeKeysAndEmptiesTheCachesAroundEveryOutcome) {
    struct Case {
        // One answer of the edge function and the French text it must lead to.
        const char *name;
        std::function<BackendFunctionReply()> answer;
        std::optional<QString> failure; // none: the configuration comes back
    };
    // Of these answers only a 200 for the right workspace counts as success. A 201 is refused even
    // with a valid configuration in it, and a 200 for workspace B fails on its content.
    const Case cases[] = {
        {"200", [] { return BackendFunctionReply{200, pixelReply([](Json &r) {
                                                      r["revision"] = 4;
                                                      r["connection_state"] = "verified";
                                                      r["sales_ready"] = true;
                                                  })}; },
         std::nullopt},
        {"204", [] { return BackendFunctionReply{204, Json()}; }, QStringLiteral("Connexion CAPI non confirmée.")},
        {"201 with a configuration", [] { return BackendFunctionReply{201, pixelReply()}; },
         QStringLiteral("Connexion CAPI non confirmée.")},
        {"409", []() -> BackendFunctionReply {
             // The lambda only throws, so its return type is spelled out; it would otherwise be
             // deduced as void and not fit the function type.
             throw BackendRestException(409, QStringLiteral("stale_revision"), QStringLiteral("Revision conflict"));
         },
         QStringLiteral("Le serveur Ledgra a refusé la demande (HTTP 409).")},
        {"200 of another workspace",
         [] { return BackendFunctionReply{200, pixelReply([](Json &r) { r["workspace_id"] = kWorkspaceB.toStdString(); })}; },
         QStringLiteral("Configuration pixel non vérifiée.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The client is shared by all cases, so the log is emptied to let the count below show a
        // retry.
        client.functionCalls.clear();
        // The generation is global and keeps rising from case to case, so each case measures from
        // its own starting value.
        const qint64 before = ledgraWriteGeneration();
        qint64 during = -1;
        // Reads the generation at the moment the function is called, which tells the step before
        // the call from the one after. With before at 5, it must be 6 here and 7 at the end. The
        // -1 would remain if the call never happened.
        client.onFunction = [&](const FakeBackendClient::FunctionCall &) {
            during = ledgraWriteGeneration();
            return c.answer();
        };
        if (c.failure) {
            // The exception is kept as a pointer because it is looked at twice: once for its
            // French message and, for the 409, once for its type and status.
            std::exception_ptr failure;
            try {
                awaitTask(repository.connectCapi(pixelConfiguration(), kKey));
            } catch (...) {
                failure = std::current_exception();
            }
            ASSERT_TRUE(failure);
            EXPECT_EQ(frenchMessageOf(failure), *c.failure);
            if (std::string(c.name) == "409") {
                EXPECT_EQ(failureOf<BackendRestException>([&] { std::rethrow_exception(failure); },
                                                          [](const BackendRestException &e) { return e.httpStatus(); }),
                          409)
                    << "the client's own error";
            }
        } else {
            const WorkspacePixelConfiguration connected = awaitTask(repository.connectCapi(pixelConfiguration(), kKey));
            EXPECT_EQ(connected.connectionState(), QStringLiteral("verified"));
            EXPECT_EQ(connected.revision(), 4);
        }
        // Checked for failures too: after an error the server's state is not known, so cached
        // replies cannot be kept.
        EXPECT_EQ(during, before + 1) << "the caches were emptied before the call";
        EXPECT_EQ(ledgraWriteGeneration(), before + 2) << "and after it";
        ASSERT_EQ(client.functionCalls.size(), 1) << "no retry";
        EXPECT_EQ(client.functionCalls[0].name, QStringLiteral("ledgra-meta-connection"));
        const Json &body = client.functionCalls[0].body;
        // Comparing the whole body means that one extra field would fail the test, not just a
        // missing or wrong one.
        EXPECT_EQ(body, Json({{"workspace_id", kWorkspaceA.toStdString()},
                              {"expected_revision", 3},
                              {"access_token", kKey.toStdString()}}));
        EXPECT_TRUE(body.at("expected_revision").is_number_integer());
    }
}

// The call is refused with a StateException when nobody is signed in. Its message may end up on
// screen or in a log, so it must not contain the key.
TEST_F(PixelKeyHandOff, NoSessionNoCall) {
    client.signOutLocally();
    EXPECT_FALSE(messageOf<StateException>([&] { awaitTask(repository.connectCapi(pixelConfiguration(), kKey)); })
                     .contains(kKey));
}

TEST_F(PixelKeyHandOff, ASecondReadWithin30SecondsIsTheCachedReplyUntilAWrite) {
    client.onRpc = [](const FakeBackendClient::RpcCall &) { return pixelReply(); };
    // Counts by function name, so other calls made through the client do not disturb the figure.
    const auto reads = [&] {
        int count = 0;
        for (const auto &call : client.rpcCalls) {
            count += call.function.name == QLatin1String("ledgra_pixel_read_v1") ? 1 : 0;
        }
        return count;
    };
    awaitTask(repository.read(kWorkspaceA));
    // The second read comes 20 seconds after the first, inside the 30, so it must be answered
    // without a call.
    clock.advance(std::chrono::seconds(20));
    awaitTask(repository.read(kWorkspaceA));
    EXPECT_EQ(reads(), 1) << "two transports, one cache";

    client.onFunction = [](const FakeBackendClient::FunctionCall &) { return BackendFunctionReply{200, pixelReply()}; };
    awaitTask(repository.connectCapi(pixelConfiguration(), kKey));
    // No time has passed since the cached read, so only the write can explain a new call.
    awaitTask(repository.read(kWorkspaceA));
    EXPECT_EQ(reads(), 2) << "the hand-off emptied the cache";

    // The last real read was at 20 seconds and this one is at 51. The 31 seconds between them are
    // past the limit, so the reply has expired without any write.
    clock.advance(std::chrono::seconds(31));
    awaitTask(repository.read(kWorkspaceA));
    EXPECT_EQ(reads(), 3);
}

// Code 42501 is PostgreSQL's refusal for lack of privilege. It must be recognised in both error
// forms, the transport's and the client's; the other errors here give the caller's fallback, even
// those with a message of their own.
TEST(WorkspaceConfigurationErrorsTest, OnlyAPrivilegeRefusalNamesTheOwnerOrMember) {
    const QString fallback = QStringLiteral("Impossible de charger la configuration de ce workspace.");
    struct Case {
        const char *name;
        std::exception_ptr error;
        QString message;
    };
    // The last case passes a null exception pointer. Rethrowing one is undefined behaviour, so
    // readMessage has to cope with it before looking at the error's type.
    const Case cases[] = {
        {"42501", FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied"), 403),
         WorkspaceConfigurationErrors::kOwnerOrMember},
        {"42501 from the client", std::make_exception_ptr(BackendRestException(403, QStringLiteral("42501"), {})),
         WorkspaceConfigurationErrors::kOwnerOrMember},
        {"another code", FakeLedgraTransport::restError(QStringLiteral("PGRST301"), QStringLiteral("jwt"), 401),
         fallback},
        {"a format error", std::make_exception_ptr(FormatException(QStringLiteral("Configuration pixel non vérifiée."))),
         fallback},
        {"no session", std::make_exception_ptr(StateException(QStringLiteral("Session Ledgra indisponible."))), fallback},
        {"nothing", nullptr, fallback},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WorkspaceConfigurationErrors::readMessage(c.error, fallback), c.message);
    }
}

} // namespace
} // namespace ledgra::test
