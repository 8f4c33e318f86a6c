#pragma once

#include <QString>

#include <optional>

namespace ledgra {

// The only states this program ever holds: nothing connected, no event
// source. The settings screens read the workspace's own configuration instead.
enum class MetaTrackingConnectionStatus { notConnected };
enum class MetaTrackingSourceMode { disabled };

// "MetaTrackingConnectionStatus.notConnected", "MetaTrackingSourceMode.disabled".
QString metaTrackingText(MetaTrackingConnectionStatus status);
QString metaTrackingText(MetaTrackingSourceMode mode);

// The connection value every tracking composition carries.
struct MetaTrackingConnection {
    MetaTrackingConnectionStatus status = MetaTrackingConnectionStatus::notConnected;
    MetaTrackingSourceMode sourceMode = MetaTrackingSourceMode::disabled;
    bool consentGranted = false;
    std::optional<QString> datasetId;
    std::optional<QString> adAccountId;
    std::optional<QString> businessId;
    std::optional<QString> lastEventAt;

    friend bool operator==(const MetaTrackingConnection &, const MetaTrackingConnection &) = default;
};

} // namespace ledgra
