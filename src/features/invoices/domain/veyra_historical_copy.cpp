/*
 * Admits historical copies from server replies, either as a list of summaries or as one full
 * document. Both paths require the copy to pass as not payable and throw otherwise; the single
 * read also ties the reply to the workspace, archive, bill and number the caller asked for.
 */
#include "features/invoices/domain/veyra_historical_copy.h"

#include "core/domain/ledgra_errors.h"
#include "features/invoices/domain/invoice_json_values.h"
#include "features/invoices/domain/veyra_reply_values.h"

namespace ledgra {

using namespace Qt::Literals::StringLiterals;
using Values = VeyraReplyValues;

QList<VeyraHistoricalCopySummary> VeyraHistoricalCopySummary::listFromRpc(const Json &reply) {
    if (!reply.is_array()) {
        throw FormatException(u"Liste historique invalide."_s);
    }
    QList<VeyraHistoricalCopySummary> copies;
    // One unacceptable row throws and drops the rows already gathered, so a caller does not get a
    // partial list; an empty array gives an empty list.
    for (const Json &row : reply) {
        const std::optional<QString> id = Values::text(jsonMember(row, "id"));
        const std::optional<QString> number = Values::text(jsonMember(row, "number"));
        const std::optional<qint64> revision = Values::revision(jsonMember(row, "source_revision"));
        const std::optional<QString> renderKind = Values::text(jsonMember(row, "render_kind"));
        const bool knownKind = renderKind == u"legacy_net_summary"_s || renderKind == u"issued_full_snapshot"_s;
        if (!id || !number || !revision || !Values::isFalse(jsonMember(row, "payable")) || !knownKind) {
            throw FormatException(u"Résumé historique invalide."_s);
        }
        // Filled by position: id and number are both strings, so a swap would still compile.
        copies.append({*id, *number, *revision});
    }
    return copies;
}

VeyraHistoricalCopy veyraHistoricalCopyFromRpc(const Json &reply, const QString &workspaceId,
                                                 const QString &archiveId, const QString &sourceBill,
                                                 const QString &expectedNumber) {
    const Json &snapshot = jsonMember(reply, "document_snapshot");
    // The same bill must appear as source and as obligation: a copy of one bill whose obligation
    // names another is out of scope.
    const bool inScope = Values::text(jsonMember(reply, "workspace_id")) == workspaceId &&
                         Values::text(jsonMember(reply, "id")) == archiveId &&
                         Values::text(jsonMember(reply, "source_bill")) == sourceBill &&
                         Values::text(jsonMember(reply, "obligation_bill")) == sourceBill &&
                         Values::text(jsonMember(reply, "number")) == expectedNumber &&
                         Values::isFalse(jsonMember(reply, "payable")) &&
                         Values::isFalse(jsonMember(reply, "obligation_created")) && snapshot.is_object();
    if (!inScope) {
        throw FormatException(u"Archive historique hors périmètre."_s);
    }
    // The number and bill come from the arguments, which the checks have shown equal to the
    // reply's.
    return VeyraHistoricalCopy{expectedNumber, sourceBill, snapshot};
}

} // namespace ledgra
