#pragma once

#include "core/domain/entity_id.h"
#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/catalog/application/catalog_administration_repository.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace ledgra {

// Adds to a page of records the public shop pages linked to each article.
// Never fails: when anything goes wrong the records come back in order with
// their sources absent, which screens tell apart from "none linked".
class CatalogPublicSourcesReader {
public:
    explicit CatalogPublicSourcesReader(LedgraRemoteTransport &transport) : m_transport(transport) {}

    QCoro::Task<std::vector<CatalogRecord>> enrich(std::vector<CatalogRecord> records, WorkspaceId workspaceId,
                                                   BusinessProfileId businessProfileId);

    // The records with the reply's sources; FormatException for a reply that
    // does not answer exactly these records of this brand.
    static std::vector<CatalogRecord> withSources(const Json &reply, const std::vector<CatalogRecord> &records,
                                                  const WorkspaceId &workspaceId,
                                                  const BusinessProfileId &businessProfileId);

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
