#pragma once

#include "features/documents/infrastructure/pdf/pdf_document.h"

#include <QByteArray>
#include <QString>

namespace ledgra::pdf::testing {

QByteArray assetBytes(const QString &relativePath);
const FontSet &documentFonts();
// With LEDGRA_PDF_SAMPLES set to a folder, writes the bytes there under `name`
// for looking (pdftoppm -png) or for comparing two builds.
void keepForLooking(const QByteArray &bytes, const QString &name);

} // namespace ledgra::pdf::testing
