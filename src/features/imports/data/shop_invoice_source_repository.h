#pragma once

#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "core/persistence/read_only_ledgra_remote_transport.h"
#include "features/catalog/domain/shop_mapping_source.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>
#include <vector>

namespace ledgra {

class ShopPreparationRepository;
class ShopProductLinksRepository;

// The door to the orders of online shops that become unissued drafts of one
// target: orders searched by number, one order's snapshot, and the target's
// shop sources; it also carries the product links and the saved preparations
// that the shop dialogs need next. Search and preview go through the
// read-only transport, and count as writes there, so every call empties the
// read caches; the shop logos come from the directory read over the writing
// transport.
//
// Checked replies fail with FormatException "Source Shop hors périmètre.";
// transport and backend failures pass unchanged, for the caller to show its own
// message.
class ShopInvoiceSourceRepository {
public:
    // Both transports must outlive the repository and its calls.
    // ArgumentException when a collaborator is missing.
    ShopInvoiceSourceRepository(std::shared_ptr<ShopProductLinksRepository> productLinks,
                                std::shared_ptr<ShopPreparationRepository> preparations,
                                ReadOnlyLedgraRemoteTransport &readOnly, LedgraRemoteTransport &writing);

    // The orders whose number matches the trimmed identifier in the shops
    // bound to the target: the checked reply with the shop logos (see
    // enrichShopStoreLogos).
    QCoro::Task<Json> search(InvoiceDraftTarget target, QString identifier);
    // The order snapshot of one order, its reference sent as given.
    QCoro::Task<Json> preview(InvoiceDraftTarget target, QString sourceReference);
    // The target's shop sources, read by the product links' mapping configuration.
    QCoro::Task<std::vector<ShopMappingSource>> sources(InvoiceDraftTarget target);

    const std::shared_ptr<ShopProductLinksRepository> &productLinks() const noexcept { return m_productLinks; }
    const std::shared_ptr<ShopPreparationRepository> &preparations() const noexcept { return m_preparations; }

    // The target's three ids as text, then the call's own key.
    static Json parameters(const InvoiceDraftTarget &target, const char *key, const QString &value);
    // A map of the target's workspace, version 1 and no_send true; the
    // reply itself. Brand and shop are not compared here.
    static const Json &checkReply(const Json &reply, const InvoiceDraftTarget &target);

private:
    std::shared_ptr<ShopProductLinksRepository> m_productLinks;
    std::shared_ptr<ShopPreparationRepository> m_preparations;
    ReadOnlyLedgraRemoteTransport &m_readOnly;
    LedgraRemoteTransport &m_writing;
};

} // namespace ledgra
