/*
 * Searches shop orders and previews a single one, letting a reply through only after checkReply
 * has accepted it. search and preview build their arguments with the same helper; search then
 * sends the checked reply through the logo enrichment, while sources hands the question to the
 * mapping configuration held by the product links. The coroutines own their arguments, because the
 * target is still needed once a call has answered.
 */
#include "features/imports/data/shop_invoice_source_repository.h"

#include "core/domain/ledgra_errors.h"
#include "features/catalog/application/shop_product_links_repository.h"
#include "features/imports/data/shop_preparation_repository.h"
#include "features/imports/data/shop_store_logo_enrichment.h"
#include "features/invoices/domain/invoice_json_values.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

namespace {

const RemoteFunction kSearch{u"ledgra"_s, u"search_shop_invoice_sources_v1"_s};
const RemoteFunction kPreview{u"ledgra"_s, u"shop_invoice_customer_preview_v1"_s};

} // namespace

ShopInvoiceSourceRepository::ShopInvoiceSourceRepository(std::shared_ptr<ShopProductLinksRepository> productLinks,
                                                         std::shared_ptr<ShopPreparationRepository> preparations,
                                                         ReadOnlyLedgraRemoteTransport &readOnly,
                                                         LedgraRemoteTransport &writing)
    : m_productLinks(std::move(productLinks)), m_preparations(std::move(preparations)), m_readOnly(readOnly),
      m_writing(writing) {
    // Tests the members, not the parameters, which are already moved from and empty here. When
    // both are missing, productLinks is the one named.
    if (!m_productLinks || !m_preparations) {
        throw ArgumentException(u"Service Shop manquant"_s, m_productLinks ? u"preparations"_s : u"productLinks"_s);
    }
}

// The key names the fourth argument: p_identifier for a search, p_source_reference for a preview.
Json ShopInvoiceSourceRepository::parameters(const InvoiceDraftTarget &target, const char *key, const QString &value) {
    return Json{{"p_workspace_id", qStringToJson(target.workspaceId().value())},
                {"p_business_profile_id", qStringToJson(target.businessProfileId().value())},
                {"p_store_id", qStringToJson(target.storeId().value())},
                {key, qStringToJson(value)}};
}

const Json &ShopInvoiceSourceRepository::checkReply(const Json &reply, const InvoiceDraftTarget &target) {
    const Json &workspace = jsonMember(reply, "workspace_id");
    const Json &noSend = jsonMember(reply, "no_send");
    // The workspace must match letter for letter, so an id that differs only in case is refused.
    // no_send must be a real boolean: its type is tested before its value is taken, and false
    // fails like a missing flag.
    if (!reply.is_object() || !workspace.is_string() || jsonToQString(workspace) != target.workspaceId().value() ||
        jsonInteger(jsonMember(reply, "version")) != 1 || !noSend.is_boolean() || !noSend.get<bool>()) {
        throw FormatException(u"Source Shop hors périmètre."_s);
    }
    return reply;
}

QCoro::Task<Json> ShopInvoiceSourceRepository::search(InvoiceDraftTarget target, QString identifier) {
    // Copied first: the repository may be gone once the call is under way.
    ReadOnlyLedgraRemoteTransport &readOnly = m_readOnly;
    LedgraRemoteTransport &writing = m_writing;
    // Only the search trims its text: " 1042 " is sent as "1042".
    QCoro::Task<Json> call = readOnly.rpc(kSearch, parameters(target, "p_identifier", identifier.trimmed()));
    Json reply = co_await std::move(call);
    // Checking comes before the enrichment, so a refused reply starts no directory read.
    checkReply(reply, target);
    // The reply is moved away here and must not be read afterwards; the target is copied.
    QCoro::Task<Json> enriching = enrichShopStoreLogos(std::move(reply), target, writing);
    co_return co_await std::move(enriching);
}

QCoro::Task<Json> ShopInvoiceSourceRepository::preview(InvoiceDraftTarget target, QString sourceReference) {
    ReadOnlyLedgraRemoteTransport &readOnly = m_readOnly;
    QCoro::Task<Json> call = readOnly.rpc(kPreview, parameters(target, "p_source_reference", sourceReference));
    Json reply = co_await std::move(call);
    checkReply(reply, target);
    co_return reply;
}

QCoro::Task<std::vector<ShopMappingSource>> ShopInvoiceSourceRepository::sources(InvoiceDraftTarget target) {
    // This shared pointer is a copy held in the coroutine frame, so the configuration stays alive
    // during the read even if the repository goes away.
    const std::shared_ptr<ShopMappingConfigurationRepository> configuration = m_productLinks->configuration();
    QCoro::Task<std::vector<ShopMappingSource>> reading = configuration->sources(std::move(target));
    co_return co_await std::move(reading);
}

} // namespace ledgra
