#pragma once

#include <QList>
#include <QString>

namespace ledgra {

// What the payment screens call the backend's words.

// The label of an instalment or payment status ("planned" reads "Planifiée",
// "pending" "En attente", …); a word it does not know shows unchanged.
QString financialStatusLabel(const QString &status);

// The label of a payment method's wire text ("mobile_money" reads "Mobile
// Money"); a word it does not know shows unchanged.
QString financialMethodLabel(const QString &wireText);

// A reason offered in a dropdown: what the user reads and the code sent.
struct FinancialReasonChoice {
    QString code;
    QString label;

    friend bool operator==(const FinancialReasonChoice &, const FinancialReasonChoice &) = default;
};

// "Demande du client", "Erreur de paiement", "Autre remboursement".
QList<FinancialReasonChoice> refundReasonChoices();
// The reasons of a void and of a full credit note: "Erreur de facturation",
// "Commande annulée", "Clôture de validation technique".
QList<FinancialReasonChoice> invoiceClosingReasonChoices();

} // namespace ledgra
