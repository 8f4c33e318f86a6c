#pragma once

#include "features/invoices/domain/invoice_draft_target.h"

#include <QString>

namespace ledgra {

// One saved preparation as the workspace's list shows it. The model and the
// update time are the texts as received.
struct InvoicePreparationChoice {
    QString draftId;
    QString customerName;
    QString model;
    QString updatedAt;
    InvoiceDraftTarget target;

    friend bool operator==(const InvoicePreparationChoice &a, const InvoicePreparationChoice &b) {
        return a.draftId == b.draftId && a.customerName == b.customerName && a.model == b.model &&
               a.updatedAt == b.updatedAt && a.target.key() == b.target.key();
    }
};

} // namespace ledgra
