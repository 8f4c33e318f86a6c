#pragma once

#include "core/json/canonical_json.h"
#include "features/documents/domain/veyra_historical_copy.h"

#include <QList>
#include <QString>

namespace ledgra {

// One listed non-payable copy of an invoice number.
struct VeyraHistoricalCopySummary {
    QString id;     // the archive id
    QString number; // the copy's own invoice number
    qint64 sourceRevision = 1;

    // The list reply: every entry a non-payable copy of a known render kind.
    // FormatException "Liste historique invalide." or "Résumé historique
    // invalide." for the whole list.
    static QList<VeyraHistoricalCopySummary> listFromRpc(const Json &reply);

    friend bool operator==(const VeyraHistoricalCopySummary &, const VeyraHistoricalCopySummary &) = default;
};

// The read reply for exactly this archive of this source bill in this
// workspace, numbered as expected. FormatException "Archive historique hors
// périmètre." otherwise.
VeyraHistoricalCopy veyraHistoricalCopyFromRpc(const Json &reply, const QString &workspaceId, const QString &archiveId,
                                               const QString &sourceBill, const QString &expectedNumber);

} // namespace ledgra
