#pragma once

#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/catalog/domain/shop_store_identity.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace ledgra {

// The logos of a shop-order search: each order gets the identity its shop has
// in the workspace's shop directory. The directory is read with
// ShopStoreCatalogRepository over `directoryTransport`, which must be one that
// may call it (the writing transport: the read-only one refuses the function)
// and must outlive the task.
//
// A reply whose `items` is no list, or is empty, comes back as it came.
// Otherwise a copy carries `store_logos_available` true and every item a
// `store_identity` (its directory entry under "source:source_store_id", or
// null); when the directory cannot be read or an item is no map, the copy
// carries `store_logos_available` false and the items as they came. Never fails.
QCoro::Task<Json> enrichShopStoreLogos(Json reply, InvoiceDraftTarget target, LedgraRemoteTransport &directoryTransport);

// The step after the directory read: FormatException "Commandes Shop
// invalides" when `items` is no list, "Commande Shop invalide" for an item
// that is no map.
Json withShopStoreLogos(const Json &reply, const ShopStoreDirectory &directory);

// The identity as an order item carries it, and back (none for anything that
// is not such a map).
Json shopStoreIdentityJson(const ShopStoreIdentity &identity);
std::optional<ShopStoreIdentity> shopStoreIdentityFromJson(const Json &value);

} // namespace ledgra
