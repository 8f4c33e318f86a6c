#include "core/persistence/ledgra_write_generation.h"

namespace ledgra {

namespace {
// Changed only between awaits on the one event loop.
qint64 g_writeGeneration = 0;
} // namespace

qint64 ledgraWriteGeneration() noexcept {
    return g_writeGeneration;
}

void raiseLedgraWriteGeneration() noexcept {
    ++g_writeGeneration;
}

} // namespace ledgra
