#pragma once

#include <QString>

#include <optional>

namespace ledgra {

class DeliveryInvoiceRow;

// Where the sale of one delivery stands, in one word; none for a status the
// program does not know.
std::optional<QString> deliveryCommercialStatus(const DeliveryInvoiceRow &row);

} // namespace ledgra
