#pragma once

#include "core/domain/instant.h"
#include "core/json/canonical_json.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace ledgra {

// One field that a revision changed: its values before and after, any JSON
// value as received, none where the reply left the member out.
struct VeyraInvoiceFieldTransfer {
    std::optional<Json> before{};
    std::optional<Json> after{};

    friend bool operator==(const VeyraInvoiceFieldTransfer &, const VeyraInvoiceFieldTransfer &) = default;
};

// One revision of a historical invoice number, kept without limit of time.
struct VeyraInvoiceVersion {
    qint64 revision = 1;
    QString operation{}; // as the backend names it, shown as it is
    // In key order: the reply's own order does not survive the JSON reader.
    QList<std::pair<QString, VeyraInvoiceFieldTransfer>> fieldTransfers{};
    std::optional<qint64> paidDelta{};      // change of the paid amount, minor units
    std::optional<qint64> remainingDelta{}; // change of the remaining amount, minor units
    std::optional<qint64> totalBefore{};    // none for the initial price
    std::optional<qint64> totalAfter{};
    std::optional<QString> reason{};
    std::optional<Instant> capturedAt{};
    bool ownerApproved = false;
    bool canRestore = false; // a non-payable copy may be restored from it
    // "unverified": the server could not check the figures.
    std::optional<QString> financialQualityBefore{};
    std::optional<QString> financialQualityAfter{};

    // A version tile warns when this holds.
    bool hasUnverifiedAmounts() const;

    // One row of the history reply. FormatException "Version de facture
    // invalide.", "Transfert de facture invalide." or "Montant historique
    // invalide.".
    static VeyraInvoiceVersion fromRpc(const Json &row);

    friend bool operator==(const VeyraInvoiceVersion &, const VeyraInvoiceVersion &) = default;
};

// One page of an invoice number's revisions.
struct VeyraInvoiceHistory {
    QList<VeyraInvoiceVersion> versions{}; // reply order
    // Set when older revisions exist: the next page is read before it.
    std::optional<qint64> availableBeforeRevision{};

    // The reply for the normalised bill reference (trimmed, upper case).
    // FormatException "Historique de facture invalide." or that of a version.
    static VeyraInvoiceHistory fromRpc(const Json &reply, const QString &billRef);

    friend bool operator==(const VeyraInvoiceHistory &, const VeyraInvoiceHistory &) = default;
};

enum class VeyraLineageOperation { copy, replace, restore };

// "copy", "replace", "restore".
QString veyraLineageOperationName(VeyraLineageOperation operation);

// One link: the destination number was made from a revision of the source.
struct VeyraInvoiceLineage {
    QString sourceBill{};
    QString destinationBill{};
    qint64 sourceRevision = 1;
    VeyraLineageOperation operation = VeyraLineageOperation::copy;
    std::optional<QString> reason{};

    // One row of the lineage reply, which must touch the requested number in
    // the requested workspace. FormatException "Lien historique hors
    // périmètre." otherwise.
    static VeyraInvoiceLineage fromRpc(const Json &row, const QString &workspaceId, const QString &billRef);

    friend bool operator==(const VeyraInvoiceLineage &, const VeyraInvoiceLineage &) = default;
};

} // namespace ledgra
