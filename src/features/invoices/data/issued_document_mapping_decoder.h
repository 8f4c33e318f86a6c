#pragma once

#include "core/domain/instant.h"
#include "core/json/canonical_json.h"
#include "features/invoices/domain/tellura_projection_models.h"

#include <QString>

#include <optional>

namespace ledgra {

// The outcome of a successful check of a captured form source: the canonical
// fields it would retain (the issued document keeps none of them).
struct IssuedInvoiceSourceCapture {
    Json canonicalFields = Json::object();
    friend bool operator==(const IssuedInvoiceSourceCapture &, const IssuedInvoiceSourceCapture &) = default;
};

// Checks of the server's context of documents made from earlier-product or
// form records. Failures are FormatException with French texts ending in a
// full stop.
class IssuedDocumentMappingDecoder {
public:
    IssuedDocumentMappingDecoder() = delete;

    // The snapshot's source_capture_v1: none for null.
    static std::optional<IssuedInvoiceSourceCapture> source(const Json &value);
    // The reply's get_infos_context_v1: none for null.
    static std::optional<TelluraProjectionContext> context(const Json &value, const QString &workspaceId);

    // "Objet serveur invalide."
    static Json object(const Json &value);
    // "Valeur serveur absente."
    static QString text(const Json &value);
    static std::optional<QString> optional(const Json &value);
    // "Entier exact serveur requis.", "Entier serveur hors précision exacte."
    static qint64 integer(const Json &value);
    // "Montant serveur négatif."
    static qint64 nonNegative(const Json &value);
    // A date-time with seconds and a zone whose day exists: "Horodatage
    // serveur avec fuseau requis." otherwise.
    static Instant timestamp(const Json &value);
};

} // namespace ledgra
