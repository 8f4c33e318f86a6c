#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace ledgra {

// Rules for addresses that a shop or the backend chose and that the program
// shows, opens or fetches.

// A public host name: at least two labels, none empty or starting or ending
// with "-", a last label of 2 to 63 letters that is none of "local",
// "localhost", "internal" and "lan". IP literals never pass (their last label
// is not letters).
bool ledgraIsPublicHostName(const QString &host);

// The text itself when it may be shown as a shop logo: at most 2048
// characters without white space, https, a non-empty host with a dot that is
// neither "localhost", under ".local" nor digits and dots, no user
// information, query or fragment, and no port but 443; else none.
std::optional<QString> ledgraPublicLogoAddress(const QString &text);

// Whether an image may be fetched from the address: the logo rule, and on top
// of it a public host name (a final dot dropped before the check).
bool ledgraIsPublicImageAddress(const QUrl &address);

} // namespace ledgra
