#pragma once

#include "features/documents/domain/document_presentation.h"

namespace ledgra {

// Moves bare web domains that a user typed into the brand address into the
// three website entries; never fails.
DocumentPresentation separateBrandWebsites(const DocumentPresentation &presentation);

} // namespace ledgra
