#pragma once

#include <QString>

#include <exception>

namespace ledgra {

// The French message of a failed history load: slow service, refused access, or anything else.
QString telluraHistoryFailure(const std::exception_ptr &error);

} // namespace ledgra
