#pragma once

#include "features/documents/domain/invoice_customer_fields.h"
#include "features/invoices/domain/invoice_draft_format.h"

#include <QList>

namespace ledgra {

// The customer sections a template shows: every section for training and
// services, identity and address alone for the others.
QList<InvoiceCustomerFieldSection> invoiceCustomerSections(InvoiceTemplateType type);

} // namespace ledgra
