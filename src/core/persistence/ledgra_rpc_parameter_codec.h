#pragma once

#include "core/json/canonical_json.h"
#include "core/persistence/ledgra_transaction_commands.h"

namespace ledgra {

// The exact parameter maps of the money functions. Every check runs here,
// before anything is sent; a failed check is a FormatException with a short
// French text.
class LedgraRpcParameterCodec {
public:
    LedgraRpcParameterCodec() = delete;

    static constexpr qsizetype kMaxRefundAllocations = 50;
    static constexpr qsizetype kMaxInstallments = 5;

    static Json confirmedPayment(const RecordConfirmedPaymentCommand &command);
    static Json refundPayment(const RefundPaymentCommand &command);
    static Json voidInvoice(const VoidInvoiceCommand &command);
    static Json paymentSchedule(const ReplacePaymentScheduleCommand &command);
};

} // namespace ledgra
