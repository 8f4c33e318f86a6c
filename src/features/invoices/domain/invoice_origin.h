#pragma once

#include "core/domain/entity_id.h"
#include "core/domain/instant.h"
#include "core/json/canonical_json.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace ledgra {

// The commercial origin of an issued invoice: where the sale came from, as
// the member may correct it, with its catalogue of lead sources.
struct InvoiceOrigin {
    using LeadSource = std::pair<QString, QString>; // key, label

    WorkspaceId workspaceId;
    InvoiceId invoiceId;
    QString sourceApplication;
    QString timeZone;
    std::optional<QString> leadSource;
    std::optional<QString> sourceReference;
    qint64 originRevision = 0;
    bool canManage = false;
    // In reply order; a repeated key keeps its first place with the last label.
    QList<LeadSource> leadSources;
    std::optional<Instant> paymentDueAt;
    std::optional<Instant> deliveryDueAt;

    // The label of a catalogue key, none for another.
    std::optional<QString> labelOf(const QString &key) const;

    // FormatException "Origine hors périmètre", "Catalogue indisponible",
    // "Catalogue invalide", "Source inconnue", "Origine invalide", "Montant
    // invalide", "Date sans fuseau" or "Date invalide" at the first field that
    // does not fit.
    static InvoiceOrigin decode(const Json &reply, const WorkspaceId &workspaceId, const InvoiceId &invoiceId);

    friend bool operator==(const InvoiceOrigin &, const InvoiceOrigin &) = default;
};

} // namespace ledgra
