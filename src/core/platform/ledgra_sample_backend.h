#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace ledgra {

// A program built for the sample backend on this machine (scripts/demo.sh)
// carries that backend's address as its built-in one: exactly
// http://127.0.0.1:<port>. The origin then stands in for the maker's hosts:
// the runtime configuration and the release catalog are read from it, and it
// is the only backend address that passes the configuration checks besides the
// maker's own. Any other built-in address (the delivered build's is empty)
// gives none.
std::optional<QUrl> ledgraSampleBackendOrigin();
std::optional<QUrl> ledgraSampleBackendOrigin(const QString &builtInAddress);

} // namespace ledgra
