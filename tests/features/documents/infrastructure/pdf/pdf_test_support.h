#pragma once

#include "features/documents/infrastructure/pdf/pdf_document.h"

#include <QByteArray>
#include <QString>

namespace ledgra::pdf::testing {

QByteArray assetBytes(const QString &relativePath);
const FontSet &documentFonts();

} // namespace ledgra::pdf::testing
