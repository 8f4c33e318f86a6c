#pragma once

#include "core/domain/instant.h"
#include "features/documents/domain/bill_document_snapshot.h"
#include "features/documents/infrastructure/pdf/pdf_element.h"

#include <QColor>
#include <QList>
#include <QString>

namespace ledgra {

struct TrainingFooterLine {
    QString text;
    bool emphasised = false;
    bool operator==(const TrainingFooterLine &) const = default;
};

// The satisfaction and closing lines, with the payment reminder between them
// for an invoice whose next amount is due on a date.
QList<TrainingFooterLine> trainingFooterLines(const BillDocumentSnapshot &snapshot, bool reminders);

// Centred italic lines; the reminder bold in red, the others in `color`.
pdf::Element trainingInvoiceFooter(const BillDocumentSnapshot &snapshot, const QColor &color, bool reminders);

// "5 Mars 2026": the UTC calendar fields, the day without a leading zero.
QString trainingFooterDate(const Instant &date);

} // namespace ledgra
