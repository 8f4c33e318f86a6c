#pragma once

#include "features/invoices/domain/invoice_draft.h"

#include <QString>

#include <exception>
#include <optional>

namespace ledgra {

// The header's texts, shared by the composer and its tests.
namespace invoice_issue_texts {
inline const QString kIssuing = QStringLiteral("Émission en cours.");
inline const QString kAmountsNotReady =
    QStringLiteral("Corrigez les montants ou attendez l’enregistrement du brouillon.");
inline const QString kShopCurrency = QStringLiteral("La devise du catalogue doit correspondre à celle de la commande.");
inline const QString kNoTarget = QStringLiteral("Sélectionnez une boutique autorisée.");
inline const QString kNoAuthor = QStringLiteral("Choisissez un auteur de facture.");
inline const QString kNoNumberContext = QStringLiteral("Chargez le numéro et les droits vérifiés avant émission.");
inline const QString kNoPresentation = QStringLiteral("Chargez les réglages de marque avant émission.");
inline const QString kNotIssued = QStringLiteral("La facture n’a pas été émise. Vérifiez les informations.");
inline const QString kUnconfirmed =
    QStringLiteral("Émission non confirmée. Réessayez : la même facture sera reprise sans doublon.");
inline const QString kRetry = QStringLiteral("Réessayer l’émission");
} // namespace invoice_issue_texts

struct InvoiceIssueBlockInputs {
    bool issuing = false;
    bool amountsReady = true; // no declared-amounts error and no preparation save running
    bool compositionHasTargets = false;
};

// The first reason, in the button's order, why the draft cannot be issued now.
std::optional<QString> invoiceIssueBlockReason(const InvoiceDraft &draft, const InvoiceIssueBlockInputs &inputs);

// What a failed issue means for the draft.
struct InvoiceIssueFailure {
    enum class Kind {
        numberCollision, // hand the draft to the collision recovery
        refused,         // definite: the draft may be edited again
        unconfirmed,     // the invoice may exist: hold the draft for the same issue
    };
    Kind kind = Kind::refused;
    QString message; // what the error line shows; empty for a collision

    friend bool operator==(const InvoiceIssueFailure &, const InvoiceIssueFailure &) = default;
};

// A backend refusal is definite, and so is a check made before anything was
// sent (format and argument failures). An unavailable backend, a time-out, a
// reply that cannot be read or anything unknown leaves the outcome open.
InvoiceIssueFailure classifyInvoiceIssueFailure(const std::exception_ptr &failure);

// The draft's grey provenance line.
QString invoiceDraftProvenance(const InvoiceDraft &draft);

} // namespace ledgra
