#pragma once

#include "core/domain/entity_id.h"
#include "core/persistence/ledgra_remote_transport.h"
#include "features/invoices/domain/invoice_draft.h"
#include "features/invoices/domain/invoice_preparation_choice.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace ledgra {

// Unissued drafts saved on the backend, and which saved revision each draft
// stands on, so that the next save names the revision and source fingerprint
// it expects. Over the writing transport; no error mapping: backend refusals
// reach the preparation bar unchanged, replies that do not fit are
// FormatException with the French texts of the codec and of each call.
class InvoicePreparationRepository {
public:
    static constexpr int kListLimit = 30;

    explicit InvoicePreparationRepository(std::shared_ptr<LedgraRemoteTransport> transport);

    // The workspace's preparations in reply order, each matched to exactly one
    // of the targets. "Liste indisponible.", "Brouillon hors workspace.",
    // "Destination indisponible ou dupliquée.".
    QCoro::Task<QList<InvoicePreparationChoice>> list(WorkspaceId workspaceId, QList<InvoiceDraftTarget> targets);
    // The stored draft with its stamp, which the cache then keeps.
    QCoro::Task<InvoiceDraft> read(InvoicePreparationChoice choice);
    // Saves on the revision the draft stands on (none: a first save with the
    // given source fingerprint). The stored payload must be the one sent, else
    // "Enregistrement non confirmé." and no stamp is kept.
    QCoro::Task<InvoicePreparationStamp> save(InvoiceDraft draft, std::optional<QString> sourceSha256);
    // The current fingerprint of the draft's source; none without a source.
    // "Source indisponible.".
    QCoro::Task<std::optional<QString>> sourceHash(InvoiceDraft draft);

    // The stamp of the draft's target and operation id: the cached one, else
    // the draft's own; none when it was made for another target or draft.
    std::optional<InvoicePreparationStamp> stamp(const InvoiceDraft &draft) const;

    using StampCache = std::map<QString, InvoicePreparationStamp>;

private:
    std::shared_ptr<LedgraRemoteTransport> m_transport;
    // Shared with the calls in flight, which fill it once their reply is checked.
    std::shared_ptr<StampCache> m_stamps;
};

// The pure checks of the replies, for the repository and its fuzz harness.
// A list reply of the workspace, matched to the targets.
QList<InvoicePreparationChoice> decodeInvoicePreparationList(const Json &reply, const WorkspaceId &workspaceId,
                                                             const QList<InvoiceDraftTarget> &targets);
// A read or save reply on the target for the draft id: its scope ("Préparation
// hors destination."), its state ("Source, droits ou version modifiés."), then
// the stored draft.
InvoiceDraft decodeInvoicePreparationReply(const Json &reply, const InvoiceDraftTarget &target,
                                           const QString &draftId);

} // namespace ledgra
