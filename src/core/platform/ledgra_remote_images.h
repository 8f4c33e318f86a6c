#pragma once

#include <qcoro/qcorotask.h>

#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

namespace ledgra {

// Images from addresses that a shop or the backend chose (shop logos). Screens
// get it from their owner (LedgraApp::Platform), so that tests put a fake in
// its place. Kept by address and version: a new version is fetched again.
class LedgraRemoteImages {
public:
    virtual ~LedgraRemoteImages() = default;

    // The decoded image, or none when the address is refused, the fetch fails
    // or the bytes are not an image within the limits. Never fails.
    virtual QCoro::Task<std::optional<QImage>> image(QUrl address, QString version) = 0;
    // The image already kept for the address and version, without waiting.
    virtual std::optional<QImage> keptImage(const QUrl &address, const QString &version) const = 0;
};

} // namespace ledgra
