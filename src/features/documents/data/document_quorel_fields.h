#pragma once

#include "core/domain/entity_id.h"
#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/documents/domain/document_text_map.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

namespace ledgra {

// A billing form of the brand's form product whose questions may be printed
// on invoices: field key to label, in the order of the form's schema.
struct DocumentFormOption {
    QString id;
    QString title;
    DocumentTextMap fields;

    friend bool operator==(const DocumentFormOption &, const DocumentFormOption &) = default;
};

class DocumentQuorelFields {
public:
    explicit DocumentQuorelFields(LedgraRemoteTransport &transport) : m_transport(transport) {}

    // list_brand_quorel_forms_v1, a fresh read. A reply that is not a list
    // fails with FormatException "Quorel indisponible"; a remote failure comes
    // as a RepositoryException.
    QCoro::Task<QList<DocumentFormOption>> loadForms(WorkspaceId workspaceId, BusinessProfileId businessProfileId,
                                                     StoreId storeId);

    // The reply's forms that are versioned for invoices; every other element
    // is skipped.
    static QList<DocumentFormOption> decode(const Json &reply);

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
