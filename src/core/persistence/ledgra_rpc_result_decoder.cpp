/*
 * Turns the reply of an invoice issue into the invoice's id and number, accepting a bare object or
 * a one-row list and building the result after all four fields have passed.
 */
#include "core/persistence/ledgra_rpc_result_decoder.h"

#include "core/persistence/ledgra_remote_value_codec.h"

namespace ledgra {

IssueInvoiceResult LedgraRpcResultDecoder::issueInvoice(const Json &reply) {
    using Codec = LedgraRemoteValueCodec;
    const Json row = Codec::row(reply);
    const QString id = Codec::rowUuid(row, "issued_invoice_id");
    const QString number = Codec::text(row, "invoice_number");
    // Both are required although nothing keeps them.
    Codec::integer(row, "invoice_revision");
    Codec::boolean(row, "was_replayed");
    return IssueInvoiceResult{InvoiceId(id), number};
}

} // namespace ledgra
