/*
 * Fetches a JSON list of Android builds, checks it strictly and returns it as a sorted list of
 * releases. load() waits for fetchCatalogText(), which reads the body under a size cap and a
 * deadline and decodes it, then passes the text to parse(), which needs no network. JSON of the
 * wrong shape raises FormatException, while a broken rule goes through refuse() and carries a
 * short code. One bad entry fails the whole list. parse() decides which build is active and
 * fromJson() only records that flag.
 */
#include "features/android_updates/data/ledgra_android_release_catalog.h"

#include "core/async/shared_result.h"
#include "core/async/with_timeout.h"
#include "core/domain/clock.h"
#include "core/domain/instant.h"
#include "core/platform/ledgra_capped_reply.h"
#include "core/platform/ledgra_sample_backend.h"
#include "ledgra_build_settings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace ledgra {

namespace {

const QString kInvalidCatalog = QStringLiteral("Catalogue des versions Android invalide.");

[[noreturn]] void refuse(const char *code) {
    throw LedgraAndroidReleaseCatalogException(QString::fromLatin1(code));
}

// The reference points into the given map, so the map must outlive it. A key holding null counts
// as present and is left to the caller's type check.
const Json &field(const Json &map, const char *key) {
    const auto found = map.find(key);
    if (found == map.end()) {
        throw FormatException(kInvalidCatalog);
    }
    return *found;
}

QString textField(const Json &map, const char *key) {
    const Json &value = field(map, key);
    if (!value.is_string()) {
        throw FormatException(kInvalidCatalog);
    }
    return jsonToQString(value);
}

// A JSON integer (never 12.0) that fits in 64 bits.
qint64 integerValue(const Json &value) {
    // The parser stores non-negative integers as unsigned, so they are tested first.
    // 9223372036854775808, one above the signed maximum, is refused here instead of wrapping to a
    // negative number.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > std::uint64_t(std::numeric_limits<qint64>::max())) {
            throw FormatException(kInvalidCatalog);
        }
        return qint64(unsignedValue);
    }
    if (!value.is_number_integer()) {
        throw FormatException(kInvalidCatalog);
    }
    return value.get<std::int64_t>();
}

bool matches(const QRegularExpression &pattern, const QString &text) {
    return pattern.match(text).hasMatch();
}

// The whole text must match, not just a part of it: with the version pattern "1.2.3" passes, while
// "v1.2.3" and "1.2.3-beta" fail.
QRegularExpression anchored(const char *pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
}

bool isReleaseDownloadAddress(const QUrl &url) {
    static const QRegularExpression path = anchored(R"(/ledgra-releases/[A-Za-z0-9_-][A-Za-z0-9._-]*\.apk)");
    // A missing port counts as 443, so an explicit :443 passes and :8443 fails. The path is
    // matched in encoded form and the pattern has no percent sign or second folder, so
    // /ledgra-releases/app-1.2.3.apk passes while an escaped character or
    // /ledgra-releases/old/app.apk fails.
    return url.scheme() == u"https" &&
           url.host().compare(QString::fromUtf8(build::kReleaseDownloadHost), Qt::CaseInsensitive) == 0 &&
           url.port(443) == 443 && url.userInfo().isEmpty() && !url.authority(QUrl::FullyEncoded).contains(u'@') &&
           !url.hasQuery() && !url.hasFragment() && matches(path, url.path(QUrl::FullyEncoded));
}

QString decodeBody(const QByteArray &body, const QByteArray &contentType) {
    QByteArray charset = "utf-8";
    // The last charset parameter wins, and UTF-8 stands when there is none. For charset="utf-8"
    // the first cut leaves the quoted name and the second removes the quotes; the size test keeps
    // a lone quote, which both starts and ends with one, out of that second cut.
    for (const QByteArray &parameter : contentType.split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        if (trimmed.toLower().startsWith("charset=")) {
            charset = trimmed.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"')) {
                charset = charset.mid(1, charset.size() - 2);
            }
        }
    }
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) {
        refuse("catalog_unavailable");
    }
    QString text = decoder(body);
    // The decoder does its work when its result becomes a QString, so the error state means
    // something only after that line.
    if (decoder.hasError()) {
        throw FormatException(kInvalidCatalog);
    }
    return text;
}

// One GET with its own client, a whole-response deadline and a body cap. No
// redirect is followed: a 3xx is simply not a 200.
QCoro::Task<QString> fetchCatalogText(QUrl address, LedgraClock *clock) {
    // The address is taken by value because the coroutine may outlive the caller's copy. The clock
    // is only a pointer and must stay alive until the load ends.
    auto *manager = new QNetworkAccessManager();
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = manager->get(request);

    QCoro::Task<QByteArray> reading =
        ledgraCappedBody(reply, LedgraAndroidReleaseCatalog::kMaximumBodyBytes, [] {
            return std::make_exception_ptr(LedgraAndroidReleaseCatalogException(QStringLiteral("catalog_unavailable")));
        });

    // The client goes when this load ends, whatever the outcome; later, since the
    // outcome may settle from inside one of the reply's own signals.
    struct CloseClient {
        QNetworkAccessManager *manager;
        QNetworkReply *reply;
        ~CloseClient() {
            // Aborting stops a transfer that is still running, for instance after the deadline.
            // The reply is a child of the manager, so deleting the manager frees both.
            reply->abort();
            manager->deleteLater();
        }
    } close{manager, reply};

    const QByteArray bytes = co_await withTimeout(
        std::move(reading), std::chrono::duration_cast<std::chrono::milliseconds>(LedgraAndroidReleaseCatalog::kTimeout),
        QStringLiteral("Le catalogue des versions Android n’a pas répondu à temps."), *clock);
    // The reply can still be read here, since the guard above lets go of it only when the
    // coroutine's scope ends.
    co_return decodeBody(bytes, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
}

} // namespace

LedgraAndroidReleaseCatalogException::LedgraAndroidReleaseCatalogException(QString code)
    : LedgraException(QStringLiteral("Versions indisponibles. Réessayez.")), m_code(std::move(code)) {}

// All fields are read before any rule is tested, so an entry with a bad version and no size raises
// FormatException, not "invalid_release". The publication date must parse but is not kept.
LedgraAndroidRelease LedgraAndroidRelease::fromJson(const Json &map, bool active) {
    if (!map.is_object()) {
        throw FormatException(kInvalidCatalog);
    }
    LedgraAndroidRelease release;
    release.m_version = textField(map, "version");
    release.m_build = integerValue(field(map, "build"));
    // Strict mode rejects a malformed address instead of quietly correcting it.
    const QUrl url(textField(map, "url"), QUrl::StrictMode);
    if (!url.isValid()) {
        throw FormatException(kInvalidCatalog);
    }
    release.m_downloadUrl = url;
    release.m_sha256 = textField(map, "sha256");
    release.m_sizeBytes = integerValue(field(map, "size"));
    if (!Instant::parseIso8601(textField(map, "published_at"), QTimeZone::utc())) {
        throw FormatException(kInvalidCatalog);
    }
    release.m_active = active;

    static const QRegularExpression version = anchored(R"([0-9]+\.[0-9]+\.[0-9]+)");
    static const QRegularExpression sha256 = anchored("[a-f0-9]{64}");
    if (!matches(version, release.m_version) || release.m_build <= 0 || release.m_sizeBytes <= 0 ||
        release.m_sizeBytes > kMaximumSizeBytes || !matches(sha256, release.m_sha256) ||
        !isReleaseDownloadAddress(url)) {
        refuse("invalid_release");
    }
    return release;
}

LedgraAndroidReleaseCatalog::LedgraAndroidReleaseCatalog() : LedgraAndroidReleaseCatalog(catalogAddress(), systemClock()) {}

LedgraAndroidReleaseCatalog::LedgraAndroidReleaseCatalog(QUrl address, LedgraClock &clock)
    : m_address(std::move(address)), m_clock(&clock) {}

LedgraAndroidReleaseCatalog LedgraAndroidReleaseCatalog::forTesting(QUrl address, LedgraClock &clock) {
    return LedgraAndroidReleaseCatalog(std::move(address), clock);
}

QUrl LedgraAndroidReleaseCatalog::catalogAddress() {
    if (std::optional<QUrl> sample = ledgraSampleBackendOrigin()) {
        sample->setPath(QStringLiteral("/ledgra-releases/android.json"));
        return *sample;
    }
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromUtf8(build::kReleaseDownloadHost));
    url.setPath(QStringLiteral("/ledgra-releases/android.json"));
    return url;
}

QCoro::Task<QList<LedgraAndroidRelease>> LedgraAndroidReleaseCatalog::load() const {
    // Copies: the catalog object need not outlive the load.
    const QString text = co_await fetchCatalogText(m_address, m_clock);
    co_return parse(text);
}

QList<LedgraAndroidRelease> LedgraAndroidReleaseCatalog::parse(const QString &text) {
    // This limit also covers text given to parse() directly, which has not passed the network cap.
    // A size of exactly 65,536 is accepted.
    if (text.size() > kMaximumBodyBytes) {
        refuse("catalog_too_large");
    }
    const Json document = parseJson(text.toUtf8(), kInvalidCatalog);
    if (!document.is_object()) {
        throw FormatException(kInvalidCatalog);
    }
    const Json &package = field(document, "package");
    if (!package.is_string() || jsonToQString(package) != QString::fromUtf8(build::kApplicationPackageId)) {
        refuse("wrong_package");
    }
    const Json &entries = field(document, "releases");
    if (!entries.is_array()) {
        throw FormatException(kInvalidCatalog);
    }
    // An empty list is a valid answer and returns before active_build is looked at, so the code
    // below can count on at least one entry.
    if (entries.empty()) {
        return {};
    }

    std::optional<qint64> activeBuild;
    // A declared active_build wins even over a higher build: with builds 41 and 42 and
    // active_build 41, 42 is listed but not active. When it is missing or null, the highest build,
    // 42, is active.
    if (const auto declared = document.find("active_build"); declared != document.end() && !declared->is_null()) {
        activeBuild = integerValue(*declared);
    } else {
        for (const Json &entry : entries) {
            if (!entry.is_object()) {
                throw FormatException(kInvalidCatalog);
            }
            const qint64 build = integerValue(field(entry, "build"));
            activeBuild = activeBuild ? std::max(*activeBuild, build) : build;
        }
    }

    QList<LedgraAndroidRelease> releases;
    for (const Json &entry : entries) {
        // The two tests in front keep at() away from an entry that is no object or has no build;
        // fromJson() then refuses such an entry.
        const bool active = entry.is_object() && entry.contains("build") &&
                            integerValue(entry.at("build")) == *activeBuild;
        releases.append(LedgraAndroidRelease::fromJson(entry, active));
    }
    std::stable_sort(releases.begin(), releases.end(),
                     [](const auto &a, const auto &b) { return a.build() > b.build(); });
    // Sorting has put equal builds side by side, so comparing neighbours is enough. This runs
    // before the cut to ten, so a duplicate among the older releases fails the load too.
    for (qsizetype i = 1; i < releases.size(); ++i) {
        if (releases[i].build() == releases[i - 1].build()) {
            refuse("duplicate_build");
        }
    }
    releases = releases.mid(0, kMaximumReleases);
    // Checked after the cut, so the load fails both when no entry has the declared build and when
    // that build ranks eleventh or lower.
    if (std::none_of(releases.cbegin(), releases.cend(), [](const auto &release) { return release.isActive(); })) {
        refuse("active_release_missing");
    }
    return releases;
}

LedgraAndroidReleaseLoader LedgraAndroidReleaseCatalog::loader() {
    return LedgraAndroidReleaseCatalog().asLoader();
}

LedgraAndroidReleaseLoader LedgraAndroidReleaseCatalog::asLoader() const {
    // The loader holds its own copy of the catalog and so works after this object is gone, as
    // loader() needs with its temporary. The copy shares the clock pointer.
    LedgraAndroidReleaseCatalog catalog = *this;
    return [catalog]() { return catalog.load(); };
}

} // namespace ledgra
