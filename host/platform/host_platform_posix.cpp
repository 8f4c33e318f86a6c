#include "host_platform.h"

namespace ledgra::host {

void attachConsole() {}
void initialiseCom() {}
void uninitialiseCom() {}

} // namespace ledgra::host
