#pragma once

#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/catalog/application/shop_mapping_configuration_repository.h"
#include "features/catalog/domain/shop_store_identity.h"

#include <optional>

namespace ledgra {

// The mapping configuration over the backend. It keeps no state: every read is
// fresh and every reply is decoded strictly against the target and the source.
class SupabaseShopMappingConfigurationRepository final : public ShopMappingConfigurationRepository {
public:
    explicit SupabaseShopMappingConfigurationRepository(LedgraRemoteTransport &transport) : m_transport(transport) {}

    QCoro::Task<std::vector<ShopMappingSource>> sources(InvoiceDraftTarget target) override;
    QCoro::Task<ShopProductLinkPage> products(std::optional<QString> afterKey, QString query, ShopMappingSource source,
                                              InvoiceDraftTarget target) override;
    QCoro::Task<ShopAddressMapping> address(InvoiceDraftTarget target, ShopMappingSource source) override;
    QCoro::Task<ShopAddressMapping> saveAddress(InvoiceDraftTarget target, ShopMappingSource source,
                                                ShopAddressRules fields,
                                                std::optional<qint64> expectedRevision) override;

    // The decoders, pure functions of the reply; every refusal is a FormatException.

    // The target's three ids, then the call's own parameters.
    static Json scopedParameters(const InvoiceDraftTarget &target, const Json &own);
    // An object that carries version 1 and no_send and echoes the target's ids.
    static const Json &checkScope(const Json &reply, const InvoiceDraftTarget &target);
    // The reply echoes the source's provider and store id.
    static void checkSource(const Json &reply, const ShopMappingSource &source);
    // The rows of a source listing, before the directory is read.
    static const Json &sourceRows(const Json &reply, const InvoiceDraftTarget &target);
    // The rows as sources; without a directory (its read failed) none is
    // directory-checked.
    static std::vector<ShopMappingSource> decodeSources(const Json &rows,
                                                        const std::optional<ShopStoreDirectory> &directory);
    // "Recherche invalide." unless the query and the after key may be sent.
    static void checkProductsRequest(const std::optional<QString> &afterKey, const QString &query);
    static ShopProductLinkPage decodeProducts(const Json &reply, const InvoiceDraftTarget &target,
                                              const ShopMappingSource &source, const std::optional<QString> &afterKey);
    static ShopAddressMapping decodeAddress(const Json &reply, const InvoiceDraftTarget &target,
                                            const ShopMappingSource &source);
    // The save's reply, confirmed only when it echoes every entry sent.
    static ShopAddressMapping decodeSavedAddress(const Json &reply, const InvoiceDraftTarget &target,
                                                 const ShopMappingSource &source, const ShopAddressRules &sent);

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
