/*
 * Maps a payment method to two separate texts: a fixed wire value, which the parameter codec sends
 * as p_method, and a French label for people to read. A label can change without touching what is
 * sent.
 */
#include "core/persistence/ledgra_transaction_commands.h"

namespace ledgra {

QString paymentMethodWireValue(PaymentMethod method) {
    switch (method) {
    case PaymentMethod::cash:
        return QStringLiteral("cash");
    case PaymentMethod::bankTransfer:
        return QStringLiteral("bank_transfer");
    case PaymentMethod::card:
        return QStringLiteral("card");
    case PaymentMethod::mobileMoney:
        return QStringLiteral("mobile_money");
    case PaymentMethod::cheque:
        return QStringLiteral("cheque");
    case PaymentMethod::other:
        return QStringLiteral("other");
    }
    // Reached for a value outside the enumerators, such as a cast integer. A new enumerator needs
    // its own case in both switches, or it is sent and shown as "other".
    return QStringLiteral("other");
}

QString paymentMethodLabel(PaymentMethod method) {
    switch (method) {
    case PaymentMethod::cash:
        return QStringLiteral("Espèces");
    case PaymentMethod::bankTransfer:
        return QStringLiteral("Virement");
    case PaymentMethod::card:
        return QStringLiteral("Carte");
    case PaymentMethod::mobileMoney:
        return QStringLiteral("Mobile Money");
    case PaymentMethod::cheque:
        return QStringLiteral("Chèque");
    case PaymentMethod::other:
        return QStringLiteral("Autre");
    }
    return QStringLiteral("Autre");
}

} // namespace ledgra
