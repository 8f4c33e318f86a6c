#pragma once

#include "core/domain/clock.h"
#include "core/platform/ledgra_remote_images.h"

#include <QByteArray>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace ledgra {

// Fetches images from addresses that others chose, so every member's program
// would fetch whatever a shop names: its own network client without cookies,
// cache or credentials, and never the backend's headers; https to public host
// names only, a redirect followed by hand only when its target passes the same
// gate; a whole-response deadline and a body cap while reading; the bytes
// decoded by their content, within a size limit checked before decoding.
//
// What it fetched (and, for a while, what failed) is kept in memory by address
// and version. Overlapping asks for the same image share one fetch.
class LedgraSafeImageFetcher final : public LedgraRemoteImages {
public:
    static constexpr std::chrono::seconds kDeadline{10};
    static constexpr qsizetype kMaximumBodyBytes = 1024 * 1024;
    static constexpr int kMaximumRedirects = 5;
    // Decoding stops before it starts beyond this many pixels (16 MiB as ARGB).
    static constexpr qint64 kMaximumPixels = 2048 * 2048;
    // Kept images are scaled down to fit this square: logos are drawn small.
    static constexpr int kKeptSide = 256;
    static constexpr qsizetype kKeptEntries = 128;
    // A failed fetch is not tried again for the same address and version sooner.
    static constexpr std::chrono::seconds kFailureKept{60};

    // Which addresses may be fetched, the first one and every redirect target.
    using AddressPolicy = std::function<bool(const QUrl &address)>;

    explicit LedgraSafeImageFetcher(LedgraClock &clock = systemClock(),
                                    AddressPolicy policy = &ledgraPublicImagePolicy);
    ~LedgraSafeImageFetcher() override;

    QCoro::Task<std::optional<QImage>> image(QUrl address, QString version) override;
    std::optional<QImage> keptImage(const QUrl &address, const QString &version) const override;

    // The program's policy: ledgraIsPublicImageAddress.
    static bool ledgraPublicImagePolicy(const QUrl &address);
    // A redirect is followed only to https, and only when the policy admits the target.
    static bool followsRedirect(const QUrl &target, const AddressPolicy &policy);
    // The bytes as an image by their content, scaled to fit kKeptSide; none
    // when they are no image, or one larger than kMaximumPixels.
    static std::optional<QImage> decode(const QByteArray &bytes);

    // What the fetches share (the network client, the kept images); its own
    // life, so that a fetch under way never reaches into a fetcher that went.
    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace ledgra
