#include "features/invoices/application/invoice_issue_composition.h"

namespace ledgra {

InvoiceIssueCompositionLoader::~InvoiceIssueCompositionLoader() = default;

QCoro::Task<std::optional<InvoiceIssueComposition>> NoInvoiceIssueCompositionLoader::load() {
    co_return std::nullopt;
}

} // namespace ledgra
