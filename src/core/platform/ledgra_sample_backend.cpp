/*
 * Takes a built-in address only when it is plain http to the loopback host with a port, and
 * rebuilds the origin from that port, so a final slash is dropped.
 */
#include "core/platform/ledgra_sample_backend.h"

#include "ledgra_build_settings.h"

#include <QRegularExpression>

namespace ledgra {

std::optional<QUrl> ledgraSampleBackendOrigin(const QString &builtInAddress) {
    static const QRegularExpression pattern(QStringLiteral("\\Ahttp://127\\.0\\.0\\.1:([1-9][0-9]{0,4})/?\\z"));
    const QRegularExpressionMatch match = pattern.match(builtInAddress);
    const int port = match.hasMatch() ? match.captured(1).toInt() : 0;
    // Five digits fit the pattern, so 70000 gets this far and is refused here.
    if (port < 1 || port > 65535) {
        return std::nullopt;
    }
    QUrl origin;
    origin.setScheme(QStringLiteral("http"));
    origin.setHost(QStringLiteral("127.0.0.1"));
    origin.setPort(port);
    return origin;
}

std::optional<QUrl> ledgraSampleBackendOrigin() {
    return ledgraSampleBackendOrigin(QString::fromUtf8(build::kBackendUrl));
}

} // namespace ledgra
