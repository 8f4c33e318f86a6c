#pragma once

namespace ledgra {

// The bindings of shop invoices: nothing is stored or read yet; the import
// page composition loader keeps one for the services that will.
class ShopInvoiceBindingRepository {};

} // namespace ledgra
