#pragma once

#include <QtGlobal>

namespace ledgra {

// The process-wide count of writes that every read cache compares: any change
// empties each cache at its next read. Starts at 0, only ever raised by one.
qint64 ledgraWriteGeneration() noexcept;
void raiseLedgraWriteGeneration() noexcept;

} // namespace ledgra
