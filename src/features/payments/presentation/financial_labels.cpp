/*
 * Maps status words and payment methods from the backend to French labels, and lists the reasons
 * that dropdowns offer. The two label functions hand back an unknown word as it came, so a new
 * backend word stays visible instead of showing as blank.
 */
#include "features/payments/presentation/financial_labels.h"

#include "core/persistence/ledgra_transaction_commands.h"

#include <QHash>

namespace ledgra {

using namespace Qt::Literals::StringLiterals;

QString financialStatusLabel(const QString &status) {
    static const QHash<QString, QString> labels{
        {u"planned"_s, u"Planifiée"_s},   {u"due"_s, u"Échue"_s},
        {u"paid"_s, u"Payée"_s},          {u"waived"_s, u"Dispensée"_s},
        {u"cancelled"_s, u"Annulée"_s},   {u"confirmed"_s, u"Confirmé"_s},
        {u"reversed"_s, u"Annulé par contre-écriture"_s}, {u"refunded"_s, u"Remboursé"_s},
        {u"pending"_s, u"En attente"_s},  {u"failed"_s, u"Échoué"_s},
    };
    return labels.value(status, status);
}

QString financialMethodLabel(const QString &wireText) {
    // Wire texts are compared through paymentMethodWireValue, so they are not spelled a second
    // time here. A method missing from this list shows its raw wire text.
    for (const PaymentMethod method : {PaymentMethod::cash, PaymentMethod::bankTransfer, PaymentMethod::card,
                                       PaymentMethod::mobileMoney, PaymentMethod::cheque, PaymentMethod::other}) {
        if (paymentMethodWireValue(method) == wireText) {
            return paymentMethodLabel(method);
        }
    }
    return wireText;
}

// The list order is the order in which addChoices fills a dropdown; the code becomes the entry's
// key.
QList<FinancialReasonChoice> refundReasonChoices() {
    return {
        {u"CUSTOMER_REQUEST"_s, u"Demande du client"_s},
        {u"PAYMENT_ERROR"_s, u"Erreur de paiement"_s},
        {u"OTHER_REFUND"_s, u"Autre remboursement"_s},
    };
}

QList<FinancialReasonChoice> invoiceClosingReasonChoices() {
    return {
        {u"INVOICE_ERROR"_s, u"Erreur de facturation"_s},
        {u"ORDER_CANCELLED"_s, u"Commande annulée"_s},
        {u"SYNTHETIC_VALIDATION"_s, u"Clôture de validation technique"_s},
    };
}

} // namespace ledgra
