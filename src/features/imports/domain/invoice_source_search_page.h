#pragma once

#include "features/invoices/domain/connected_import_submission.h"

#include <QList>
#include <QString>

#include <optional>

namespace ledgra {

// A form offered as a search filter.
struct InvoiceSourceForm {
    QString id;
    QString title;

    friend bool operator==(const InvoiceSourceForm &, const InvoiceSourceForm &) = default;
};

// One page of form submissions and earlier-product records found for an
// identifier, in the backend's order.
struct InvoiceSourceSearchPage {
    QList<ConnectedImportSubmission> submissions;
    QList<InvoiceSourceForm> forms;
    // How many submissions match exactly, as the backend counts them.
    qint64 exactCount = 0;
    std::optional<qint64> nextOffset;

    friend bool operator==(const InvoiceSourceSearchPage &, const InvoiceSourceSearchPage &) = default;
};

} // namespace ledgra
