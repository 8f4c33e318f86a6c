#pragma once

#include "features/documents/infrastructure/pdf/pdf_document.h"

namespace ledgra::pdf::testing {

// One A4 page that uses every kind of element, for round trips and for looking.
Document sampleDocument();
// The four-column item table of the invoices; rows of the given height when not 0.
Table sampleItemTable(int rows, double rowHeight = 0);
// A PNG or JPEG picture drawn for the tests.
QByteArray samplePicture(const char *format, const QSize &size, const QColor &ink, bool white);

} // namespace ledgra::pdf::testing
