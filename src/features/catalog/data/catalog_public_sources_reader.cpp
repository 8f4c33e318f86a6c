/*
 * Asks the backend for the shop sources of a set of catalog records and attaches them to those
 * records. enrich() sends the ids in one call and hands the reply to withSources(), which first
 * proves that the reply answers exactly that request, then groups the sources by article and
 * rebuilds the records in their original order. A failure in the call or in the checks discards
 * the whole reply, so a page never carries part of its sources.
 */
#include "features/catalog/data/catalog_public_sources_reader.h"

#include "core/domain/ledgra_errors.h"
#include "core/persistence/ledgra_remote_value_codec.h"
#include "features/catalog/data/catalog_administration_codec.h"

#include <QHash>
#include <QSet>

namespace ledgra {

namespace {

using Codec = CatalogAdministrationCodec;

[[noreturn]] void fail(const QString &message) {
    throw FormatException(message);
}

} // namespace

// Each record's sources, in the order the reply lists them.
std::vector<CatalogRecord> CatalogPublicSourcesReader::withSources(const Json &reply,
                                                                   const std::vector<CatalogRecord> &records,
                                                                   const WorkspaceId &workspaceId,
                                                                   const BusinessProfileId &businessProfileId) {
    // The list keeps the number of records asked for, while the set answers membership. If two
    // records shared an id the set would be smaller than the list, and the echo check below could
    // not succeed.
    QStringList requested;
    requested.reserve(qsizetype(records.size()));
    for (const CatalogRecord &record : records) {
        requested.append(record.item().id().value());
    }
    const QSet<QString> requestedSet(requested.cbegin(), requested.cend());

    // Reading this before the shape check is fine: field() gives null when the reply is not an
    // object.
    const Json &itemIds = Codec::field(reply, "item_ids");
    if (!reply.is_object() || !Codec::isText(Codec::field(reply, "workspace_id"), workspaceId.value()) ||
        !Codec::isText(Codec::field(reply, "business_profile_id"), businessProfileId.value()) ||
        !Codec::isTrue(Codec::field(reply, "no_send")) || !itemIds.is_array() ||
        itemIds.size() != std::size_t(requested.size())) {
        fail(QStringLiteral("Provenance hors périmètre."));
    }
    QSet<QString> echoed;
    // The sizes already match, so known ids without repeats prove that the echo is the requested
    // set, in whatever order. For a, b, c the echo c, a, b passes; a, a, b fails at the second a.
    for (const Json &value : itemIds) {
        if (!value.is_string()) {
            fail(QStringLiteral("Provenance hors périmètre."));
        }
        const QString id = jsonToQString(value);
        if (!requestedSet.contains(id) || echoed.contains(id)) {
            fail(QStringLiteral("Provenance hors périmètre."));
        }
        echoed.insert(id);
    }

    const Json &sources = Codec::field(reply, "sources");
    if (!sources.is_array()) {
        fail(QStringLiteral("Provenance hors périmètre."));
    }
    QHash<QString, CatalogRecord::Sources> byItem;
    QSet<QString> seen;
    for (const Json &source : sources) {
        Codec::object(source);
        const QString itemId = Codec::text(Codec::field(source, "catalog_item_id"));
        const QString provider = Codec::text(Codec::field(source, "source"));
        const QString storeId = Codec::text(Codec::field(source, "source_store_id"));
        const QString productId = Codec::text(Codec::field(source, "external_product_id"));
        const QString variantId = Codec::text(Codec::field(source, "external_variant_id"));
        // The five parts together identify a source, so one article may have several variants or
        // shops. The separator keeps neighbouring parts apart: product "1" with variant "23" gives
        // "1/23", product "12" with variant "3" gives "12/3".
        const QString key = QStringList{itemId, provider, storeId, productId, variantId}.join(QLatin1Char('/'));
        if (!requestedSet.contains(itemId) || seen.contains(key)) {
            fail(QStringLiteral("Provenance dupliquée ou hors périmètre."));
        }
        seen.insert(key);
        // Called only for its check: the returned text is dropped, and the store id is not passed
        // on to the source built below.
        LedgraRemoteValueCodec::uuid(storeId, QStringLiteral("source_store_id"));
        byItem[itemId].push_back(CatalogPublicProductSource(
            provider, Codec::text(Codec::field(source, "shop_name")), productId, variantId,
            Codec::text(Codec::field(source, "url_status")), Codec::text(Codec::field(source, "provenance")),
            Codec::optionalText(Codec::field(source, "original_name")),
            Codec::optionalText(Codec::field(source, "public_url")),
            Codec::optionalText(Codec::field(source, "technical_url"))));
    }

    std::vector<CatalogRecord> enriched;
    enriched.reserve(records.size());
    for (const CatalogRecord &record : records) {
        // An article without an entry gets an empty list, meaning that none is linked. That
        // differs from the nullopt enrich() sets when the sources could not be obtained.
        enriched.push_back(record.withPublicSources(byItem.value(record.item().id().value())));
    }
    return enriched;
}

// The arguments are taken by value so that they live in the coroutine frame across the suspension.
// The reader and its transport are only referred to and must outlive the task.
QCoro::Task<std::vector<CatalogRecord>> CatalogPublicSourcesReader::enrich(std::vector<CatalogRecord> records,
                                                                           WorkspaceId workspaceId,
                                                                           BusinessProfileId businessProfileId) {
    // No ids to ask about means no remote call.
    if (records.empty()) {
        co_return records;
    }
    Json ids = Json::array();
    for (const CatalogRecord &record : records) {
        ids.push_back(record.item().id().value().toStdString());
    }
    Json parameters{{"p_workspace_id", workspaceId.value().toStdString()},
                    {"p_business_profile_id", businessProfileId.value().toStdString()},
                    {"p_item_ids", std::move(ids)}};
    // The try block also covers an exception thrown while the call is being started, and every
    // check made on the reply.
    try {
        QCoro::Task<Json> call = m_transport.rpc(
            RemoteFunction{QStringLiteral("ledgra"), QStringLiteral("catalog_public_product_sources_v1")},
            std::move(parameters));
        const Json reply = co_await std::move(call);
        // The records are passed by reference and not moved, because the fallback below still
        // needs them if this throws.
        co_return withSources(reply, records, workspaceId, businessProfileId);
    } catch (...) {
        // Sources only decorate a page: whatever failed, the page stands without them.
    }
    std::vector<CatalogRecord> bare;
    bare.reserve(records.size());
    for (const CatalogRecord &record : records) {
        // Setting nullopt explicitly also clears sources a record may have carried on the way in.
        bare.push_back(record.withPublicSources(std::nullopt));
    }
    co_return bare;
}

} // namespace ledgra
