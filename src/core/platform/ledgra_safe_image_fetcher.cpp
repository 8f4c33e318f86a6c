/*
 * Fetches, decodes and keeps images from addresses that others chose. image() asks the policy,
 * then the kept entries, and only then joins or starts a fetch; that fetch reads the body in
 * fetchBytes, passes it to decode and stores the outcome through State::keep, failures included.
 * The network client, the kept entries and the pending fetches live in State, which a running
 * fetch holds by shared pointer, so the fetcher may go in the meantime. State takes no lock around
 * the kept entries, so the calls belong on one thread.
 */
#include "core/platform/ledgra_safe_image_fetcher.h"

#include "core/async/shared_pending.h"
#include "core/async/with_timeout.h"
#include "core/domain/ledgra_errors.h"
#include "core/platform/ledgra_capped_reply.h"
#include "core/platform/ledgra_public_address.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>

namespace ledgra {

namespace {

using Key = QPair<QString, QString>; // address, version

// Text of the failures for an oversized body and a missed deadline; fetchAndKeep swallows both, so
// callers of image() see an empty optional instead.
const QString kUnavailable = QStringLiteral("Image indisponible.");

// Keeps nothing and hands nothing out.
class NoCookies final : public QNetworkCookieJar {
public:
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

} // namespace

struct LedgraSafeImageFetcher::State {
    struct Entry {
        std::optional<QImage> image;
        std::chrono::nanoseconds at;
    };

    LedgraClock *clock;
    AddressPolicy policy;
    std::unique_ptr<QNetworkAccessManager> manager;
    // Holds the same keys as the order list, so a change to one needs the matching change to the
    // other.
    QHash<Key, Entry> kept;
    QList<Key> order; // oldest first
    SharedPending<Key, std::optional<QImage>> pending;

    QNetworkAccessManager *network() {
        if (!manager) {
            manager = std::make_unique<QNetworkAccessManager>();
            manager->setCookieJar(new NoCookies());
            manager->setCache(nullptr);
            // Qt then holds a redirect until redirectAllowed() is emitted on the reply, which
            // leaves room to judge the target first.
            manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
            manager->setStrictTransportSecurityEnabled(false);
            // No credentials are ever given: a challenge fails the fetch.
        }
        return manager.get();
    }

    // A kept image, a recent failure (an empty optional inside), or nothing known.
    std::optional<std::optional<QImage>> lookup(const Key &key) {
        const auto found = kept.constFind(key);
        if (found == kept.constEnd()) {
            return std::nullopt;
        }
        // An image stays good at any age, a failure for less than 60 seconds: one stored 59
        // seconds ago is answered with its empty optional, one stored 60 seconds ago is dropped
        // and reported as unknown.
        if (found->image || clock->monotonic() - found->at < kFailureKept) {
            return found->image;
        }
        kept.remove(key);
        // A key left behind here would be appended a second time by keep(), and its old place
        // would then evict the new entry too early.
        order.removeOne(key);
        return std::nullopt;
    }

    void keep(const Key &key, const std::optional<QImage> &image) {
        if (kept.contains(key)) {
            // Storing a key again moves it to the young end; reading it does not, so eviction
            // follows the time of storing.
            order.removeOne(key);
        }
        kept.insert(key, Entry{image, clock->monotonic()});
        order.append(key);
        while (order.size() > kKeptEntries) {
            kept.remove(order.takeFirst());
        }
    }
};

namespace {

// One GET under the fetcher's rules; the body, or a failure.
QCoro::Task<QByteArray> fetchBytes(std::shared_ptr<LedgraSafeImageFetcher::State> state, QUrl address) {
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(LedgraSafeImageFetcher::kMaximumRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Accept", "image/*");
    QNetworkReply *reply = state->network()->get(request);

    const LedgraSafeImageFetcher::AddressPolicy policy = state->policy;
    QCoro::Task<QByteArray> reading = ledgraCappedBody(
        reply, LedgraSafeImageFetcher::kMaximumBodyBytes,
        [] { return std::make_exception_ptr(FormatException(kUnavailable)); },
        [policy](const QUrl &target) { return LedgraSafeImageFetcher::followsRedirect(target, policy); });
    // The reply goes when this fetch ends, whatever the outcome; later, since
    // the outcome may settle from inside one of its own signals.
    struct CloseReply {
        QNetworkReply *reply;
        ~CloseReply() {
            reply->abort();
            reply->deleteLater();
        }
    } close{reply};

    QCoro::Task<QByteArray> deadline = withTimeout(
        std::move(reading), std::chrono::duration_cast<std::chrono::milliseconds>(LedgraSafeImageFetcher::kDeadline),
        kUnavailable, *state->clock);
    co_return co_await std::move(deadline);
}

QCoro::Task<std::optional<QImage>> fetchAndKeep(std::shared_ptr<LedgraSafeImageFetcher::State> state, QUrl address,
                                                Key key) {
    std::optional<QImage> image;
    try {
        QCoro::Task<QByteArray> fetching = fetchBytes(state, address);
        const QByteArray bytes = co_await std::move(fetching);
        image = LedgraSafeImageFetcher::decode(bytes);
    } catch (...) {
        image.reset();
    }
    // Stored before the result is handed back, so that an ask made after this fetch has ended
    // finds the outcome instead of starting another.
    state->keep(key, image);
    co_return image;
}

} // namespace

LedgraSafeImageFetcher::LedgraSafeImageFetcher(LedgraClock &clock, AddressPolicy policy)
    : m_state(std::make_shared<State>()) {
    // Held as a bare pointer, and a fetch under way still reads it in keep() after the fetcher is
    // gone: the clock must outlive such fetches too.
    m_state->clock = &clock;
    // Calling an empty std::function throws, so an empty policy gives way to the public one.
    m_state->policy = policy ? std::move(policy) : AddressPolicy(&ledgraPublicImagePolicy);
}

LedgraSafeImageFetcher::~LedgraSafeImageFetcher() = default;

bool LedgraSafeImageFetcher::ledgraPublicImagePolicy(const QUrl &address) {
    return ledgraIsPublicImageAddress(address);
}

bool LedgraSafeImageFetcher::followsRedirect(const QUrl &target, const AddressPolicy &policy) {
    return target.isValid() && target.scheme() == QLatin1String("https") && policy && policy(target);
}

std::optional<QImage> LedgraSafeImageFetcher::decode(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // By the content alone: what the server calls it is not trusted.
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // The reader's own allocation limit is process-wide in Qt 6; the size the
    // header announces is checked here instead, before anything is allocated.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * qint64(size.height()) > kMaximumPixels) {
        return std::nullopt;
    }
    if (size.width() > kKeptSide || size.height() > kKeptSide) {
        // 2000 x 1000 becomes 256 x 128. For 2000 x 2 the height would come out as 0, and
        // expandedTo raises it to 1.
        reader.setScaledSize(size.scaled(kKeptSide, kKeptSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    return image;
}

QCoro::Task<std::optional<QImage>> LedgraSafeImageFetcher::image(QUrl address, QString version) {
    // Copied into the coroutine's own frame: after the wait below the fetcher may be gone, so
    // nothing past this line reads a member.
    std::shared_ptr<State> state = m_state;
    if (!state->policy(address)) {
        co_return std::nullopt;
    }
    const Key key(address.toString(QUrl::FullyEncoded), version);
    // The outer optional says whether anything is known; a recent failure is, and ends the call
    // with none and no new fetch.
    if (const std::optional<std::optional<QImage>> known = state->lookup(key)) {
        co_return *known;
    }
    const std::function<QCoro::Task<std::optional<QImage>>()> start = [state, address, key] {
        return fetchAndKeep(state, address, key);
    };
    QCoro::Task<std::optional<QImage>> fetching = state->pending.run(key, start);
    co_return co_await std::move(fetching);
}

std::optional<QImage> LedgraSafeImageFetcher::keptImage(const QUrl &address, const QString &version) const {
    const auto found = m_state->kept.constFind(Key(address.toString(QUrl::FullyEncoded), version));
    // Unlike lookup(), this leaves stale failures in place; a failure and an unknown key both give
    // none.
    if (found == m_state->kept.constEnd()) {
        return std::nullopt;
    }
    return found->image;
}

} // namespace ledgra
