#include "await_task.h"
#include "fake_ledgra_transport.h"

#include "core/domain/ledgra_errors.h"
#include "integrations/supabase/supabase_ledgra_transport.h"

#include <gtest/gtest.h>

using namespace ledgra;
using test::FakeLedgraTransport;

// Later repository tests stand on this fake: its script, record and hold must be exact.
TEST(FakeLedgraTransport, ScriptsRecordsHoldsAndCountsWrites) {
    FakeLedgraTransport transport;
    const QString function = QStringLiteral("ledgra.issue_invoice_v1");
    transport.answer(function, R"({"n":1.0})");
    // A one-time answer goes before the standing one: the first call gets "once", the second falls
    // back to 1.0.
    transport.answerOnce(function, R"({"n":"once"})");
    // The reply is computed from the call, here by echoing its parameters, which shows what
    // reached the transport.
    transport.answerWith(QStringLiteral("kelvro.read_stock_summary_v2"), [](const FakeLedgraTransport::Call &call) {
        return FakeLedgraTransport::Reply::text(QByteArray::fromStdString(call.parameters.dump()));
    });

    const Json parameters{{"p_id", "x"}};
    const auto rpc = [&](const char *name, const char *schema = "ledgra") {
        const RemoteFunction function{QString::fromLatin1(schema), QString::fromLatin1(name)};
        return test::awaitTask(transport.rpc(function, parameters));
    };
    EXPECT_EQ(rpc("issue_invoice_v1"), Json({{"n", "once"}}));
    EXPECT_TRUE(rpc("issue_invoice_v1")["n"].is_number_float());
    EXPECT_EQ(rpc("read_stock_summary_v2", "kelvro"), parameters);
    // A successful write adds 2 and a successful read adds 0, so two writes make 4.
    EXPECT_EQ(transport.generationChanges(), 4) << "two writes, one read";
    // A function with no script throws, and it counts as a failed write: 3 more, from 4 to 7.
    EXPECT_THROW(rpc("unknown_v1"), UnsupportedException);
    EXPECT_EQ(transport.generationChanges(), 7);
    // A cached function moves nothing while signed in, like the real transport.
    transport.answer(QStringLiteral("public.ledgra_pixel_read_v1"), "null");
    rpc("ledgra_pixel_read_v1", "public");
    EXPECT_EQ(transport.generationChanges(), 7);
    transport.setSignedIn(false);
    rpc("ledgra_pixel_read_v1", "public");
    // Signed out, the same function is counted as an ordinary call, and its name is not that of a
    // fresh read, so it adds 2.
    EXPECT_EQ(transport.generationChanges(), 9);
    EXPECT_EQ(transport.callCount(function), 2);
    EXPECT_EQ(transport.callsTo(function).first().parameters, parameters);

    // Holding wins over a scripted answer; the script is kept for a release that brings no reply
    // of its own.
    transport.hold(QStringLiteral("ledgra.stores"));
    transport.answer(QStringLiteral("ledgra.stores"), R"([{"id":"scripted"}])");
    const RemoteSelectRequest request{QStringLiteral("ledgra"), QStringLiteral("stores"), QStringLiteral("id"),
                                      QStringLiteral("id"), 3, {}};
    auto first = SharedResult<RemoteRows>::start(transport.select(request));
    auto second = SharedResult<RemoteRows>::start(transport.select(request));
    auto third = SharedResult<RemoteRows>::start(transport.select(request));
    ASSERT_EQ(transport.heldCount(), 3);
    transport.release(1, R"([{"id":"second"}])");
    EXPECT_TRUE(second.isDone());
    EXPECT_FALSE(first.isDone());
    // Releasing takes a call off the held list and the later ones move up, so index 1 now means
    // the third call.
    transport.releaseFailure(1, FakeLedgraTransport::restError(QStringLiteral("42501"), QStringLiteral("denied")));
    EXPECT_THROW(third.get(), SupabaseRestFailure);
    // No text is given, so the first call receives the scripted row.
    transport.release(0);
    EXPECT_EQ(first.get()[0]["id"], "scripted");
    EXPECT_EQ(second.get()[0]["id"], "second");
    EXPECT_EQ(transport.lastCall().request, request);

    transport.hold(QStringLiteral("ledgra.stores"), false);
    // A table read must yield a list of rows; an object is refused although it is valid JSON.
    transport.answerOnce(QStringLiteral("ledgra.stores"), R"({"not":"rows"})");
    EXPECT_THROW(test::awaitTask(transport.select(request)), FormatException);
}
