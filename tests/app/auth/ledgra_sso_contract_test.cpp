/*
 * Pins down the sign-on contract: which states and codes are well formed, how the start address is
 * built, and how an address given at startup is sorted into ordinary or rejected. Validation,
 * classification and callback parsing are tested separately, because they answer the same address
 * differently. The last test covers the desktop side, where browser storage, handoff and tab
 * listening give fixed answers.
 */
#include "ledgra_build_settings.h"
#include "app/auth/ledgra_sso_contract.h"
#include "app/auth/ledgra_sso_handoff.h"
#include "failure_text.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QPointer>

using namespace ledgra;

namespace {

// 16 characters repeated 4 times give 64, well inside the accepted length for a state.
const QString kState64 = QStringLiteral("0123456789abcdef").repeated(4);
// 8 characters repeated 5 times give 40. The set includes "-", ".", "_" and "~", which URLs carry
// without percent-encoding, so the code reads the same inside an address.
const QString kCode40 = QStringLiteral("C0de-._~").repeated(5);
const QString kWeb = QStringLiteral("https://ledgra.orvane.com");

// Turns a refusal into a string that can be compared. "<passed>" cannot be confused with a refusal
// code, and an exception of another type goes through and fails the test.
QString contractCode(const std::function<void()> &call) {
    try {
        call();
    } catch (const LedgraSsoContractException &refused) {
        return refused.code();
    }
    return QStringLiteral("<passed>");
}

} // namespace

TEST(LedgraSsoContract, StateRule) {
    struct Case {
        QString state;
        bool valid;
    };
    // The length must lie between 24 and 180 once outer spaces are trimmed. The word rows have 33
    // to 37 characters, so length cannot be what refuses them: "token", "jwt" and "session" are
    // barred in any mix of capitals. "é" shows that letters outside ASCII are refused too.
    const Case cases[] = {
        {kState64, true},
        {QString(24, u'a'), true},
        {QString(180, u'Z'), true},
        {u"  "_qs + kState64 + u" "_qs, true},
        {QString(23, u'a'), false},
        {QString(181, u'a'), false},
        {QString(30, u'a') + u"ToKeN"_qs, false},
        {QString(30, u'a') + u"jwt"_qs, false},
        {QString(30, u'a') + u"Session"_qs, false},
        {QString(30, u'a') + u"+"_qs, false},
        {QString(30, u'a') + u"é"_qs, false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LedgraSsoContract::isValidState(c.state), c.valid) << c.state.toStdString();
        // Building the start address must apply the same rule as the validity check, by throwing
        // instead of returning false, so both are run on each row.
        const QString outcome = contractCode([&] { LedgraSsoContract::startUri(c.state); });
        EXPECT_EQ(outcome, c.valid ? u"<passed>"_qs : u"sso_state_invalid"_qs) << c.state.toStdString();
    }
}

TEST(LedgraSsoContract, CodeRule) {
    EXPECT_FALSE(LedgraSsoContract::isValidCode(QString(31, u'a')));
    EXPECT_TRUE(LedgraSsoContract::isValidCode(QString(32, u'a')));
    // 512 characters plus two outer spaces make 514, yet this passes because the limits of 32 and
    // 512 apply after trimming.
    EXPECT_TRUE(LedgraSsoContract::isValidCode(u" "_qs + QString(512, u'-') + u" "_qs));
    EXPECT_FALSE(LedgraSsoContract::isValidCode(QString(513, u'a')));
    EXPECT_FALSE(LedgraSsoContract::isValidCode(QString(40, u'a') + u"/"_qs));
}

TEST(LedgraSsoContract, StartAddressCarriesAppReturnAndState) {
    // The return address is percent-encoded so that its own ":" and "/" stay inside the parameter
    // value.
    EXPECT_EQ(LedgraSsoContract::startUri(kState64).toString(QUrl::FullyEncoded),
              u"https://accounts.orvane.com/sso/start?app=ledgra"
              u"&return_to=https%3A%2F%2Fledgra.orvane.com%2Fauth%2Fsso%2Fcallback&state="_qs +
                  kState64);
    EXPECT_EQ(LedgraSsoContract::callbackUri().toString(), u"https://ledgra.orvane.com/auth/sso/callback"_qs);
    // The host comes from the build settings, so this expectation follows the configured build.
    EXPECT_EQ(LedgraSsoContract::exchangeEndpoint().toString(),
              u"https://"_qs + QString::fromLatin1(build::kMakerApiHost) + u"/functions/v1/orvane-sso-handoff"_qs);
}

TEST(LedgraInitialAuthIntent, ClassifiesStartAddresses) {
    using Kind = LedgraInitialAuthIntentKind;
    const QString params = u"code="_qs + kCode40 + u"&state="_qs + kState64;
    // An empty code in a row means that the intent carries none, which is the case for ordinary
    // addresses.
    struct Case {
        QString address;
        Kind kind;
        QString code;
    };
    // The order of checks shows in the codes. A payload name such as "jwt" wins over the callback
    // checks, even on a callback route. Next come route and parameters: a duplicate, extra or
    // missing one gives callback_parameters_invalid. Then the values: a code cut to 31 characters,
    // one below the minimum, gives expired_handoff. A callback that passes all this is still
    // rejected, as the visible address cannot be cleaned on desktop. Payload names match whole and
    // without regard to case, so "xtoken" is ordinary, and so is "token" as a value.
    const Case cases[] = {
        {u"file:///home/user/ledgra"_qs, Kind::ordinary, {}},
        {kWeb + u"/auth/sso/callback?"_qs + params, Kind::rejected, u"callback_url_cleanup_failed"_qs},
        {u"HTTPS://Ledgra.Orvane.COM/auth/sso/callback?"_qs + params, Kind::rejected,
         u"callback_url_cleanup_failed"_qs},
        {kWeb + u"/auth/sso/callback?"_qs + params + u"&state="_qs + kState64, Kind::rejected,
         u"callback_parameters_invalid"_qs},
        {kWeb + u"/auth/sso/callback?"_qs + params + u"&x=1"_qs, Kind::rejected, u"callback_parameters_invalid"_qs},
        {kWeb + u"/auth/sso/callback?code="_qs + kCode40, Kind::rejected, u"callback_parameters_invalid"_qs},
        {kWeb + u"/auth/sso/callback?"_qs + params + u"#x"_qs, Kind::rejected, u"callback_parameters_invalid"_qs},
        {kWeb + u"/auth/sso/callback?code="_qs + kCode40.left(31) + u"&state="_qs + kState64, Kind::rejected,
         u"expired_handoff"_qs},
        {kWeb + u"/auth/sso/callback?code="_qs + kCode40 + u"&state="_qs + kState64 + u"jwt"_qs, Kind::rejected,
         u"expired_handoff"_qs},
        // Through the fragment, on an empty or root path.
        {kWeb + u"/#/auth/sso/callback?"_qs + params, Kind::rejected, u"callback_url_cleanup_failed"_qs},
        {kWeb + u"#/auth/sso/callback?"_qs + params, Kind::rejected, u"callback_url_cleanup_failed"_qs},
        {kWeb + u"/app#/auth/sso/callback?"_qs + params, Kind::rejected, u"callback_route_invalid"_qs},
        {kWeb + u"/?a=1#/auth/sso/callback?"_qs + params, Kind::rejected, u"callback_parameters_invalid"_qs},
        // Not the official browser address: not a callback at all.
        {u"https://other.example/auth/sso/callback?"_qs + params, Kind::ordinary, {}},
        {u"http://ledgra.orvane.com/auth/sso/callback?"_qs + params, Kind::ordinary, {}},
        {u"https://ledgra.orvane.com:443/auth/sso/callback?"_qs + params, Kind::ordinary, {}},
        {u"https://me@ledgra.orvane.com/auth/sso/callback?"_qs + params, Kind::ordinary, {}},
        // Sign-in payloads, on any host.
        {u"https://other.example/?Access_Token=1"_qs, Kind::rejected, u"auth_payload_rejected"_qs},
        {u"https://other.example/?a=1&token+=2"_qs, Kind::rejected, u"auth_payload_rejected"_qs},
        {u"https://other.example/#/a?Session=1"_qs, Kind::rejected, u"auth_payload_rejected"_qs},
        {u"https://other.example/#refresh_token=1"_qs, Kind::rejected, u"auth_payload_rejected"_qs},
        {u"https://other.example/#x&id_token=1"_qs, Kind::rejected, u"auth_payload_rejected"_qs},
        {kWeb + u"/#/auth/sso/callback?"_qs + params + u"&jwt=x"_qs, Kind::rejected, u"auth_payload_rejected"_qs},
        {u"https://other.example/?a=token"_qs, Kind::ordinary, {}},
        {u"https://other.example/?xtoken=1"_qs, Kind::ordinary, {}},
        {u"https://other.example/#a=session"_qs, Kind::ordinary, {}},
        // Logout routes.
        {kWeb + u"/auth/logout"_qs, Kind::rejected, u"callback_url_cleanup_failed"_qs},
        {kWeb + u"/#/auth/logout"_qs, Kind::rejected, u"callback_url_cleanup_failed"_qs},
        {u"https://other.example/auth/logout"_qs, Kind::ordinary, {}},
    };
    for (const Case &c : cases) {
        const LedgraInitialAuthIntent intent = LedgraInitialAuthIntent::capture(QUrl(c.address));
        EXPECT_EQ(intent.kind(), c.kind) << c.address.toStdString();
        // value_or folds a missing code into an empty string, so one column serves both kinds.
        EXPECT_EQ(intent.code().value_or(QString()), c.code) << c.address.toStdString();
    }
}

TEST(LedgraSsoContract, CallbackPartsAndOrigin) {
    const QString params = u"code="_qs + kCode40 + u"&state="_qs + kState64;
    EXPECT_TRUE(LedgraSsoContract::isCallback(QUrl(kWeb + u"/#/auth/sso/callback?"_qs + params)));
    // The route is compared whole: one extra letter after "callback" is enough to miss it.
    EXPECT_FALSE(LedgraSsoContract::isCallback(QUrl(kWeb + u"/#/auth/sso/callbackx?"_qs + params)));
    EXPECT_TRUE(LedgraSsoContract::isLogout(QUrl(kWeb + u"/auth/logout"_qs)));

    // Lifts the route out of the fragment, so that later steps can read path and query as if the
    // address had been a direct callback.
    const QUrl viaFragment = LedgraSsoContract::callbackSource(QUrl(kWeb + u"/#/auth/sso/callback?"_qs + params));
    EXPECT_EQ(viaFragment.path(), u"/auth/sso/callback"_qs);
    EXPECT_EQ(viaFragment.query(), params);
    // The query is dropped, so the code and the state do not stay in the address returned to.
    EXPECT_EQ(LedgraSsoContract::cleanReturnTo(QUrl(kWeb + u"/auth/sso/callback?"_qs + params)),
              LedgraSsoContract::callbackUri());
    // Parsing throws for a foreign host, whereas the classification above calls the same kind of
    // address ordinary.
    EXPECT_EQ(contractCode([&] { LedgraSsoCallbackRequest::parse(QUrl(u"https://x.example/auth/sso/callback?"_qs + params)); }),
              u"callback_origin_invalid"_qs);
    // Parsing does not depend on cleaning the visible address, so it accepts what the
    // classification rejects with callback_url_cleanup_failed.
    EXPECT_EQ(contractCode([&] { LedgraSsoCallbackRequest::parse(QUrl(kWeb + u"/auth/sso/callback?"_qs + params)); }),
              u"<passed>"_qs);
}

TEST(LedgraSsoHandoff, DesktopStubsGiveTheirFixedAnswers) {
    auto storage = std::make_shared<LedgraBrowserSessionStorage>();
    LedgraSsoStateBinding binding(storage);
    EXPECT_EQ(test::failureOf<LedgraSsoStateException>([&] { binding.issue(); },
                                                         [](const LedgraSsoStateException &e) { return e.code(); }),
              u"sso_state_storage_unavailable"_qs);

    auto http = std::make_unique<QNetworkAccessManager>();
    // Ownership moves into the client on the next line. A QPointer becomes null when its object is
    // destroyed, so the deletion can be observed without a dangling pointer.
    QPointer<QNetworkAccessManager> watched = http.get();
    LedgraSsoExchangeClient exchange(std::move(http));
    EXPECT_FALSE(exchange.isDisposed());
    exchange.dispose();
    EXPECT_TRUE(exchange.isDisposed());
    // No events are processed after dispose, so the manager must be deleted at once and not
    // through deleteLater.
    EXPECT_TRUE(watched.isNull());

    EXPECT_FALSE(receiveShopHandoff().has_value());
    EXPECT_FALSE(cleanLedgraVisibleUrl());
    bool called = false;
    LedgraStopListening stop = listenForShopTabRequests([&](const QUrl &) { called = true; });
    // Even with nothing to listen to, the returned stop function must be callable, since callers
    // invoke it without checking.
    ASSERT_TRUE(stop);
    stop();
    EXPECT_FALSE(called);
}
