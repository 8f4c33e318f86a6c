#pragma once

#include "features/documents/infrastructure/pdf/pdf_document.h"

#include <QByteArray>
#include <QSizeF>

#include <vector>

namespace ledgra::pdf {

// Appends an incremental update to a file written by QPdfWriter: the document
// information dictionary with every metadata entry that is not empty, page
// boxes of the exact sizes (QPdfWriter rounds them to whole points) and the
// multiply blend mode for the graphics state that marks multiplied content.
// Raises WriterError when the file does not have the expected structure.
QByteArray appendFileUpdate(const QByteArray &pdf, const DocumentMetadata &metadata,
                            const std::vector<QSizeF> &pageSizes);

} // namespace ledgra::pdf
