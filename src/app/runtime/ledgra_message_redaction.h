#pragma once

#include <QString>

namespace ledgra {

// The message with the query and fragment cut from every address in it
// ("scheme://…" up to the first blank or quote), and a "mailto:" address
// reduced to its scheme: Qt quotes whole addresses in its own warnings (a
// sign-on address with its state and the user's e-mail when no browser opens).
QString withoutAddressSecrets(const QString &message);

// Routes every message through withoutAddressSecrets before the handler that
// was current, except those of the program's own "ledgra" categories, whose
// texts are written to carry no secret and pass as they are. Installed once at
// program start, before the application object exists; calling it again while
// it is the current handler changes nothing.
void installLedgraMessageRedaction();

} // namespace ledgra
