#pragma once

#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/invoices/domain/invoice_draft_target.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace ledgra {

// The user's saved preparation of one shop order for one target, as a read or
// a save answers it.
struct ShopPreparation {
    bool saved = false;
    // The order or its correspondences changed since it was saved.
    bool stale = false;
    // Decimal digits without a leading zero whenever saved.
    std::optional<QString> revision;
    // The order snapshot it was saved on; only when saved and not stale.
    std::optional<Json> snapshot;
    // The stored draft-edits document; empty unless saved and not stale.
    Json draftEdits = Json::object();
    // The author option stored with it (a map), when there is one.
    std::optional<Json> author;

    friend bool operator==(const ShopPreparation &, const ShopPreparation &) = default;
};

// Reads and saves preparations over the writing transport: the read is a
// fresh read (never cached, no effect on the caches), the save a write. Every
// reply is checked against the four values sent; refusals are
// FormatException, transport and backend failures pass unchanged.
class ShopPreparationRepository {
public:
    // The transport must outlive the repository and its calls.
    explicit ShopPreparationRepository(LedgraRemoteTransport &transport);

    QCoro::Task<ShopPreparation> read(InvoiceDraftTarget target, QString sourceReference);
    // Saves the edits on the order version `expectedSourceSha256` (lower-case
    // hex, else "Préparation Shop invalide." and nothing is sent) over
    // `expectedRevision` (none for a first save). Gives the preparation only
    // when the reply confirms exactly what was sent, else "Enregistrement du
    // brouillon non confirmé.".
    QCoro::Task<ShopPreparation> save(InvoiceDraftTarget target, QString sourceReference, QString expectedSourceSha256,
                                      Json draftEdits, std::optional<QString> expectedRevision);

    // The reply of either call: "Brouillon hors de la destination.", "Révision
    // de brouillon invalide.", "Brouillon absent.", "Source du brouillon
    // invalide." or "Modifications du brouillon incompatibles.".
    static ShopPreparation decodeReply(const Json &reply, const InvoiceDraftTarget &target,
                                       const QString &sourceReference);
    // A save's reply: decodeReply, then the confirmation.
    static ShopPreparation decodeSaved(const Json &reply, const InvoiceDraftTarget &target,
                                       const QString &sourceReference, const QString &expectedSourceSha256,
                                       const Json &sentEdits);

private:
    LedgraRemoteTransport &m_transport;
};

} // namespace ledgra
