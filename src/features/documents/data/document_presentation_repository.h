#pragma once

#include "core/domain/entity_id.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/documents/domain/document_presentation.h"

#include <qcoro/qcorotask.h>

namespace ledgra {

// The brand presentation settings of one shop of a brand: one cached read and
// one save under the expected revision. Failures of the transport pass
// unchanged, so a refused save (another member saved first) reaches the card
// as it came.
class DocumentPresentationRepository {
public:
    struct Scope {
        WorkspaceId workspaceId;
        BusinessProfileId businessProfileId;
        StoreId storeId;
        friend bool operator==(const Scope &, const Scope &) = default;
    };
    struct ReadResult {
        bool canManage = false;
        DocumentPresentation presentation;
        friend bool operator==(const ReadResult &, const ReadResult &) = default;
    };

    explicit DocumentPresentationRepository(LedgraRemoteTransport &transport);

    LedgraRemoteTransport &transport() const noexcept { return m_transport; }

    // FormatException "Marque indisponible" for a reply that is not an object;
    // the presentation's own decode errors pass unchanged. `canManage` only
    // when the reply says exactly true.
    QCoro::Task<ReadResult> read(Scope scope);
    // The stored presentation with its new revision. The answers of a brand
    // presentation are never stored: they are sent empty.
    QCoro::Task<DocumentPresentation> save(Scope scope, DocumentPresentation presentation);

private:
    LedgraRemoteTransport &m_transport;
};

// The read's reply (exposed for the decoder's fuzz harness).
DocumentPresentationRepository::ReadResult decodeDocumentPresentationRead(const Json &reply);

} // namespace ledgra
