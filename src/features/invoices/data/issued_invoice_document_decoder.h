#pragma once

#include "core/domain/entity_id.h"
#include "core/json/canonical_json.h"
#include "features/documents/domain/bill_document_snapshot.h"
#include "features/invoices/domain/issued_invoice_document.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ledgra {

// Turns the four replies of an issued invoice into its snapshot and template.
// Nothing is trusted: scope, versions, kind, digest, amounts and every text
// are checked, and the first departure raises FormatException with a fixed
// French text (no final full stop), or the snapshot types' ArgumentException.
class IssuedInvoiceDocumentDecoder {
public:
    IssuedInvoiceDocumentDecoder() = delete;

    // The document, author, presentation and shop identity replies, in that order.
    static IssuedInvoiceDocument decode(const Json &documentReply, const WorkspaceId &workspaceId,
                                        const InvoiceId &invoiceId, const Json &authorReply,
                                        const Json &presentationReply, const Json &shopIdentityReply);

    // Strict readers, shared with the other readers of issued documents.
    // "Objet documentaire invalide".
    static Json object(const Json &value);
    // A text not blank after trimming, returned untrimmed; "Valeur documentaire absente".
    static QString text(const Json &value);
    // Null or the empty text: none; else as text().
    static std::optional<QString> optional(const Json &value);
    // An integer, or a text of an optional minus sign and digits: "Entier
    // exact requis" for another text, "Montant hors précision exacte" beyond
    // 2^53 − 1. A number with a fraction (12.0) is no text: "Valeur documentaire absente".
    static qint64 integer(const Json &value);
    static int fractionDigits(const QString &currencyCode);
    // Null: none; a list: its non-blank texts; a text: itself when not blank;
    // an object: line1, line2, street, city, region, postal_code, country
    // without repeats. At most 8 lines.
    static QStringList address(const Json &value);
    // The shop name of the shop identity reply: "Boutique historique hors
    // périmètre" unless it is of version 1 and names this workspace and invoice.
    static std::optional<QString> storeName(const Json &reply, const WorkspaceId &workspaceId,
                                            const InvoiceId &invoiceId);

    // One element of the snapshot's lines, in the document currency. The
    // quantity label prints thousandths after a comma, its sign once.
    static BillDocumentLineSnapshot line(const Json &value, const Currency &currency);
    // 1500 → "1,500", 2000 → "2", −500 → "-0,500".
    static QString quantityLabel(qint64 milliunits);
};

// The payment printed at issue: none without a block, with nothing paid, or
// with neither paid_at nor confirmed_at. FormatException "Valeur de paiement
// invalide." for a blank or non-text value, "Horodatage de paiement avec
// fuseau requis.", "Date de paiement invalide." or "Horodatage de paiement
// invalide." for a time that does not read.
std::optional<BillDocumentPaymentSnapshot> decodeIssuedDocumentPayment(const std::optional<Json> &paymentAtIssue,
                                                                       qint64 paidMinor);

} // namespace ledgra
