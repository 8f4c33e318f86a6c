/*
 * Implements the platform calls as no-ops; initialiseCom answers false, so its caller owes no
 * uninitialise.
 */
#include "host_platform.h"

namespace ledgra::host {

void attachConsole(void (*)()) {}
bool initialiseCom() { return false; }
void uninitialiseCom() {}
std::optional<std::uint32_t> readAppsUseLightTheme() { return std::nullopt; }
void applyTheme(std::intptr_t) {}
void enableNonClientDpiScaling(std::intptr_t) {}

} // namespace ledgra::host
