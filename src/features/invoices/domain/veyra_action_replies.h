#pragma once

#include "core/json/canonical_json.h"

#include <QString>

#include <optional>

namespace ledgra {

// The copy a restoration made: its archive and its own number.
struct VeyraRestoredCopyRef {
    QString archiveId;
    QString number;

    friend bool operator==(const VeyraRestoredCopyRef &, const VeyraRestoredCopyRef &) = default;
};

// The checks of the replies to the historical-invoice writes: each proves
// that nothing payable, reserved or sent came of the call.
struct VeyraActionReplies {
    VeyraActionReplies() = delete;

    // The validation's id when the projection was only validated: nothing
    // reserved, persisted, confirmed or enqueued. FormatException
    // "Validation de remplacement invalide." otherwise.
    static QString validationId(const Json &reply);
    // FormatException "Résultat de remplacement invalide." unless the reply
    // names the target bill as replaced without a confirmed payment.
    static void checkReplacement(const Json &reply, const QString &targetBill);
    // The version's current source SHA-256 when that revision of the bill may
    // be restored by this user without restoring confirmed payments; none
    // otherwise.
    static std::optional<QString> restorableSourceSha256(const Json &reply, const QString &billRef, qint64 revision);
    // FormatException "Copie historique invalide." unless the reply is a
    // non-payable copy whose obligation stays with the bill.
    static VeyraRestoredCopyRef restoredCopy(const Json &reply, const QString &billRef);
};

} // namespace ledgra
