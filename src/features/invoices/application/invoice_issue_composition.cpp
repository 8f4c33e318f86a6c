/*
 * Gives the composition loader's virtual destructor its single out-of-line definition.
 */
#include "features/invoices/application/invoice_issue_composition.h"

namespace ledgra {

InvoiceIssueCompositionLoader::~InvoiceIssueCompositionLoader() = default;

} // namespace ledgra
