/*
 * Drives the login client against a fake backend, so no network is involved. The fake records the
 * arguments it receives and can be told to throw, which lets each test compare what the caller
 * sees with what reached the backend.
 */
#include "app/auth/ledgra_native_login_client.h"

#include "await_task.h"
#include "fake_backend_client.h"
#include "failure_text.h"

#include <gtest/gtest.h>

using namespace ledgra;
using namespace ledgra::test;

TEST(LedgraNativeLoginClient, HidesOnlyTheRefusalsThatRevealAnUnknownAccount) {
    struct Case {
        const char *name;
        std::optional<QString> code;
        QString message;
        bool hidden;
    };
    // A listed code hides the refusal, and so does a matching message that comes without a code.
    // The rate limit and the database error say nothing about whether the account exists, so they
    // must still reach the caller.
    const Case cases[] = {
        {"otp_disabled", u"otp_disabled"_qs, u"Signups not allowed for otp"_qs, true},
        {"signup_disabled", u"signup_disabled"_qs, u"Signups not allowed for this instance"_qs, true},
        {"user_not_found", u"user_not_found"_qs, u"User not found"_qs, true},
        {"message only", std::nullopt, u"Signups not allowed for otp"_qs, true},
        {"rate limit", u"over_email_send_rate_limit"_qs, u"Email rate limit exceeded"_qs, false},
        {"other message", std::nullopt, u"Database error"_qs, false},
    };
    for (const Case &c : cases) {
        FakeBackendClient backend;
        backend.onSendCode = [&](const QString &) { throw BackendAuthException(422, c.code, c.message); };
        const LedgraNativeLoginClient client(backend);
        bool failed = false;
        try {
            awaitTask(client.sendCode(u" Ana@Example.com "_qs));
        } catch (const BackendAuthException &) {
            failed = true;
        }
        EXPECT_EQ(failed, !c.hidden) << c.name;
        // One request per case, trimmed and lowercased before sending, whether or not the refusal
        // is hidden.
        EXPECT_EQ(backend.codeRequests, QList<QString>{u"ana@example.com"_qs}) << c.name;
    }
}

TEST(LedgraNativeLoginClient, SignInsNeedASession) {
    FakeBackendClient backend;
    const LedgraNativeLoginClient client(backend);
    // The unary plus turns both lambdas into plain function pointers of one type, which the braced
    // list needs to deduce its element type.
    for (auto call : {+[](const LedgraNativeLoginClient &c) { return c.verifyCode(u"a@b.cd"_qs, u" 123456 "_qs); },
                      +[](const LedgraNativeLoginClient &c) { return c.password(u"a@b.cd"_qs, u" pw "_qs); }}) {
        EXPECT_EQ(messageOf<StateException>([&] { awaitTask(call(client)); }), u"session_required");
    }
    EXPECT_EQ(backend.codeVerifications.value(0).secret, u"123456");
    // The code loses its outer spaces, but the password keeps them, as a space can be part of a
    // password.
    EXPECT_EQ(backend.passwordSignIns.value(0).secret, u" pw ");
}
