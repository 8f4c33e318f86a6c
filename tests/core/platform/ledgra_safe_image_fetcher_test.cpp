/*
 * Checks the fetching of remote images, from the address gate to the decoded picture. The first
 * tests call the static policy, redirect and decode functions directly. The fixture then runs real
 * requests against a loopback server, with a fake clock to drive the time limit and the lifetime
 * of kept failures. Counting the server's requests is how these tests tell a kept result or a
 * refused redirect from a new fetch.
 */
#include "core/platform/ledgra_safe_image_fetcher.h"

#include "await_task.h"
#include "core/platform/ledgra_public_address.h"
#include "fake_clock.h"
#include "loopback_http_server.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

namespace ledgra {
namespace {

using namespace std::chrono_literals;
using test::ScriptedReply;

QByteArray pngOf(QSize size, QImage::Format format = QImage::Format_ARGB32) {
    QImage image(size, format);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The extra headers are appended after Content-Type, so a test can add one such as Set-Cookie
// without repeating the rest.
ScriptedReply imageReply(const QByteArray &bytes, QList<std::pair<QByteArray, QByteArray>> extra = {}) {
    ScriptedReply reply;
    reply.headers = {{"Content-Type", "image/png"}};
    reply.headers.append(extra);
    reply.body = bytes;
    return reply;
}

TEST(SafeImageFetcherTest, TheGateAndTheRedirectsAdmitOnlyPublicHttpsHosts) {
    struct Case {
        const char *address;
        bool fetched;
    };
    // The final dot of a host name does not change the verdict: cdn.example.com. is admitted and
    // localhost. is still refused. Port 443 may be written out, but 8443 is refused. A query, a
    // user name, an IP literal or an all-digit last label is enough to refuse an address.
    const Case cases[] = {
        {"https://cdn.example.com/kora/logo.png", true},
        {"https://cdn.example.com:443/logo.png", true},
        {"https://cdn.example.com./logo.png", true},
        {"https://cdn.example.com:8443/logo.png", false},
        {"https://[::ffff:127.0.0.1]/logo.png", false},
        {"https://[::1]/logo.png", false},
        {"https://1.2.3.4/logo.png", false},
        {"https://localhost./logo.png", false},
        {"https://x.local./logo.png", false},
        {"https://.internal/logo.png", false},
        {"https://cdn.internal/logo.png", false},
        {"https://shop.lan/logo.png", false},
        {"https://cdn.example.com/logo.png?size=64", false},
        {"https://user@cdn.example.com/logo.png", false},
        {"http://cdn.example.com/logo.png", false},
        {"https://-cdn.example.com/logo.png", false},
        {"https://cdn.example.123/logo.png", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        const QUrl address(QString::fromLatin1(c.address));
        EXPECT_EQ(LedgraSafeImageFetcher::ledgraPublicImagePolicy(address), c.fetched);
        // A redirect goes through the same gate.
        EXPECT_EQ(LedgraSafeImageFetcher::followsRedirect(address, &LedgraSafeImageFetcher::ledgraPublicImagePolicy),
                  c.fetched);
    }
    // Over plain http, a redirect is refused even where the policy would admit it.
    const LedgraSafeImageFetcher::AddressPolicy everything = [](const QUrl &) { return true; };
    EXPECT_FALSE(
        LedgraSafeImageFetcher::followsRedirect(QUrl(QStringLiteral("http://cdn.example.com/a.png")), everything));
    EXPECT_TRUE(
        LedgraSafeImageFetcher::followsRedirect(QUrl(QStringLiteral("https://cdn.example.com/a.png")), everything));
}

TEST(SafeImageFetcherTest, DecodesByContentWithinTheSizeLimit) {
    const std::optional<QImage> wide = LedgraSafeImageFetcher::decode(pngOf(QSize(600, 300)));
    ASSERT_TRUE(wide);
    // The longer side is brought down to 256 and the ratio is kept: 300 × 256 / 600 = 128. The 40
    // by 20 image below is not enlarged.
    EXPECT_EQ(wide->size(), QSize(256, 128)) << "kept small: logos are drawn at 24 to 32 px";
    EXPECT_EQ(LedgraSafeImageFetcher::decode(pngOf(QSize(40, 20)))->size(), QSize(40, 20));
    // One column more than 2048 by 2048. The one-bit format keeps the test image near half a
    // megabyte in memory, where 32 bits per pixel would take about 16.
    EXPECT_FALSE(LedgraSafeImageFetcher::decode(pngOf(QSize(2049, 2048), QImage::Format_Mono)))
        << "refused from its header, before decoding";
    EXPECT_FALSE(LedgraSafeImageFetcher::decode(QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")));
    EXPECT_FALSE(LedgraSafeImageFetcher::decode(QByteArray()));
    // 60 bytes cover the PNG signature and header (8 + 25) but not the complete pixel data, so the
    // size can be read and decoding must still fail.
    EXPECT_FALSE(LedgraSafeImageFetcher::decode(pngOf(QSize(40, 20)).left(60)));
}

// Against the loopback server, through a policy that admits it (the
// program's own refuses every plain-http and loopback address).
struct FetcherWireTest : ::testing::Test {
    test::FakeClock clock;
    test::LoopbackHttpServer server;
    // The port is read from the server at each check. Clock and server are declared first because
    // the fetcher is built with the one and its policy uses the other.
    LedgraSafeImageFetcher fetcher{clock, [this](const QUrl &address) {
                                       return address.scheme() == QLatin1String("http") &&
                                              address.host() == QLatin1String("127.0.0.1") &&
                                              address.port() == server.port();
                                   }};

    QUrl at(const QString &path) const {
        QUrl url = server.baseUrl();
        url.setPath(path);
        return url;
    }
    std::optional<QImage> fetch(const QString &path, const QString &version = QStringLiteral("1")) {
        return test::awaitTask(fetcher.image(at(path), version));
    }
};

TEST_F(FetcherWireTest, SendsNoCookieCredentialOrKeyAndKeepsWhatItFetched) {
    // The first reply tries to set a cookie; the request for /b.png that follows would carry it if
    // the fetcher stored cookies.
    server.route("GET", "/a.png", imageReply(pngOf(QSize(32, 32)), {{"Set-Cookie", "session=secret; Path=/"}}));
    server.route("GET", "/b.png", imageReply(pngOf(QSize(16, 16))));
    ASSERT_TRUE(fetch(QStringLiteral("/a.png")));
    const std::optional<QImage> second = fetch(QStringLiteral("/b.png"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size(), QSize(16, 16));
    ASSERT_EQ(server.requests().size(), 2);
    for (const test::RecordedRequest &request : server.requests()) {
        EXPECT_EQ(request.method, "GET");
        for (const char *header : {"Cookie", "Authorization", "apikey", "Proxy-Authorization"}) {
            EXPECT_TRUE(request.header(header).isEmpty()) << header;
        }
    }

    EXPECT_TRUE(fetch(QStringLiteral("/a.png")));
    EXPECT_TRUE(fetcher.keptImage(at(QStringLiteral("/a.png")), QStringLiteral("1")));
    EXPECT_EQ(server.requests().size(), 2) << "kept by address and version";
    EXPECT_TRUE(fetch(QStringLiteral("/a.png"), QStringLiteral("2")));
    EXPECT_EQ(server.requests().size(), 3) << "a new version loads again";
}

TEST_F(FetcherWireTest, ATooLargeBodyAStallOrARefusedRedirectGivesNoImage) {
    // One byte over the limit, so that an error of one in the comparison would show.
    server.route("GET", "/big.png", imageReply(QByteArray(LedgraSafeImageFetcher::kMaximumBodyBytes + 1, 'x')));
    EXPECT_FALSE(fetch(QStringLiteral("/big.png")));

    ScriptedReply stall = ScriptedReply::silentAfter(pngOf(QSize(32, 32)), 12);
    stall.headers = {{"Content-Type", "image/png"}};
    server.route("GET", "/stall.png", stall);
    // Started without waiting: the time limit runs on the fake clock, which only this test
    // advances, so awaiting here would never reach it.
    auto stalled = SharedResult<std::optional<QImage>>::start(fetcher.image(at(QStringLiteral("/stall.png")), {}));
    // The count includes the earlier request for /big.png. The clock must not move until the
    // stalled request has reached the server.
    ASSERT_TRUE(server.waitForRequests(2));
    test::processEvents();
    clock.advance(9s);
    test::processEvents();
    EXPECT_FALSE(stalled.isDone());
    clock.advance(1s);
    EXPECT_EQ(test::awaitTask(stalled.task()), std::nullopt) << "10 s for the whole response";

    // Each target breaks a different rule: the fixture's policy admits the http one, so only the
    // https requirement on redirects stops it, while the https one fails the policy, which asks
    // for http.
    for (const QByteArray &target :
         {QByteArray("http://127.0.0.1:%1/a.png"), QByteArray("https://127.0.0.1:%1/a.png")}) {
        server.clearRequests();
        ScriptedReply moved;
        moved.status = 302;
        moved.reason = "Found";
        moved.headers = {{"Location", QString::fromLatin1(target).arg(server.port()).toLatin1()}};
        server.route("GET", "/moved.png", moved);
        // The target would give a valid image, so a redirect that was followed would show both as
        // a result and as a second request.
        server.route("GET", "/a.png", imageReply(pngOf(QSize(8, 8))));
        // The target serves as the version, which gives each pass its own key; otherwise the
        // failure kept from the first pass would answer the second without a request.
        EXPECT_FALSE(fetch(QStringLiteral("/moved.png"), QString::fromLatin1(target))) << target.constData();
        EXPECT_EQ(server.requests().size(), 1) << "the redirect is not followed";
    }
}

TEST_F(FetcherWireTest, AFailureIsKeptForAMinuteThenTriedAgain) {
    server.route("GET", "/broken.png", imageReply(QByteArray("not an image")));
    EXPECT_FALSE(fetch(QStringLiteral("/broken.png")));
    EXPECT_FALSE(fetch(QStringLiteral("/broken.png")));
    EXPECT_EQ(server.requests().size(), 1);
    // Advancing by exactly kFailureKept is enough for the failure to lapse. The route is then
    // replaced, so the new attempt can succeed.
    clock.advance(LedgraSafeImageFetcher::kFailureKept);
    server.route("GET", "/broken.png", imageReply(pngOf(QSize(8, 8))));
    EXPECT_TRUE(fetch(QStringLiteral("/broken.png")));
    EXPECT_EQ(server.requests().size(), 2);

    // The program's own policy never reaches the network for such an address.
    LedgraSafeImageFetcher strict(clock);
    // Built without a policy argument, this fetcher uses its default one, which refuses the
    // plain-http loopback address; the request count therefore stays at 2.
    EXPECT_FALSE(test::awaitTask(strict.image(at(QStringLiteral("/broken.png")), {})));
    EXPECT_EQ(server.requests().size(), 2);
}

} // namespace
} // namespace ledgra
