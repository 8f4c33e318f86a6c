#pragma once

#include "core/domain/ledgra_errors.h"

#include <exception>

namespace ledgra {

// A refused action on a historical invoice, with the message shown as it is.
class VeyraInvoiceActionFailure : public LedgraException {
public:
    using LedgraException::LedgraException;

    // The message the dialogs and the composer show for any failure of these
    // actions: their own, one of the backend refusals they know, else a
    // general sentence (never the backend's own text).
    static QString describe(const std::exception_ptr &error);
};

} // namespace ledgra
