#pragma once

#include "core/json/canonical_json.h"

#include <QString>

namespace ledgra {

// The address a shop order's customer is delivered to, as the address dialog
// shows it for completion: a copy of `delivery_address` when it is a
// non-empty map, else of `billing_address` when it is a map, else an empty map.
Json shopDraftDeliveryAddress(const Json &customer);

// The address completed with a city and an address line (both trimmed): only
// the ten address keys of `address` are kept. The coordinates are dropped as
// soon as the city or the line differs from the address's own, since they
// would then point elsewhere.
Json updateShopDraftAddress(const Json &address, const QString &city, const QString &line);

} // namespace ledgra
