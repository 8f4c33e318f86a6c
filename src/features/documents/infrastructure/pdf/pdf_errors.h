#pragma once

#include "core/domain/ledgra_errors.h"

namespace ledgra::pdf {

// The content cannot be placed on its pages: an element that may not be split
// is taller than a page, or a page would be taller than the height limit.
class LayoutError : public LedgraException {
public:
    using LedgraException::LedgraException;
};

// The PDF writer failed to produce or finish the bytes.
class WriterError : public LedgraException {
public:
    using LedgraException::LedgraException;
};

} // namespace ledgra::pdf
