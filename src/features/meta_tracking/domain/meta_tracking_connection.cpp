/*
 * Maps the two tracking enums to fixed texts that include the enum's name; a value outside the
 * enumerators falls past the switch to a null string.
 */
#include "features/meta_tracking/domain/meta_tracking_connection.h"

namespace ledgra {

QString metaTrackingText(MetaTrackingConnectionStatus status) {
    switch (status) {
    case MetaTrackingConnectionStatus::notConnected:
        return QStringLiteral("MetaTrackingConnectionStatus.notConnected");
    }
    return {};
}

QString metaTrackingText(MetaTrackingSourceMode mode) {
    switch (mode) {
    case MetaTrackingSourceMode::disabled:
        return QStringLiteral("MetaTrackingSourceMode.disabled");
    }
    return {};
}

} // namespace ledgra
