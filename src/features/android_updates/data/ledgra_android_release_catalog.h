#pragma once

#include "core/domain/ledgra_errors.h"
#include "core/json/canonical_json.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace ledgra {

class LedgraClock;

// A refused catalog; the code names the rule, the message is what a screen may show.
class LedgraAndroidReleaseCatalogException : public LedgraException {
public:
    explicit LedgraAndroidReleaseCatalogException(QString code);
    const QString &code() const noexcept { return m_code; }

private:
    QString m_code;
};

// One published Android build. Made only from a checked catalog entry.
class LedgraAndroidRelease {
public:
    static constexpr qint64 kMaximumSizeBytes = 524'288'000; // 500 MiB

    // Type or format departures raise FormatException; broken rules raise
    // LedgraAndroidReleaseCatalogException "invalid_release".
    static LedgraAndroidRelease fromJson(const Json &map, bool active);

    const QString &version() const noexcept { return m_version; }
    qint64 build() const noexcept { return m_build; }
    const QUrl &downloadUrl() const noexcept { return m_downloadUrl; }
    const QString &sha256() const noexcept { return m_sha256; }
    qint64 sizeBytes() const noexcept { return m_sizeBytes; }
    bool isActive() const noexcept { return m_active; }

    friend bool operator==(const LedgraAndroidRelease &, const LedgraAndroidRelease &) = default;

private:
    LedgraAndroidRelease() = default;

    QString m_version;
    qint64 m_build = 0;
    QUrl m_downloadUrl;
    QString m_sha256;
    qint64 m_sizeBytes = 0;
    bool m_active = false;
};

using LedgraAndroidReleaseLoader = std::function<QCoro::Task<QList<LedgraAndroidRelease>>()>;

// The list of Android builds on the maker's download host, strictly checked.
class LedgraAndroidReleaseCatalog {
public:
    static constexpr qsizetype kMaximumBodyBytes = 65'536;
    static constexpr std::chrono::seconds kTimeout{20};
    static constexpr int kMaximumReleases = 10;

    // https on the release download host (the sample backend's origin in a
    // build made for it).
    LedgraAndroidReleaseCatalog();
    // Tests only: another catalog address (a loopback server) and a clock of their own.
    static LedgraAndroidReleaseCatalog forTesting(QUrl address, LedgraClock &clock);

    static QUrl catalogAddress();

    // At most ten releases, highest build first; any problem fails the whole load.
    QCoro::Task<QList<LedgraAndroidRelease>> load() const;
    static QList<LedgraAndroidRelease> parse(const QString &text);

    // The load operation that every downloads page and button is given.
    static LedgraAndroidReleaseLoader loader();
    LedgraAndroidReleaseLoader asLoader() const;

private:
    LedgraAndroidReleaseCatalog(QUrl address, LedgraClock &clock);

    QUrl m_address;
    LedgraClock *m_clock;
};

} // namespace ledgra
