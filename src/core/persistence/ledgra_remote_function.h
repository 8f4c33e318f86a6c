#pragma once

#include <QString>

namespace ledgra {

// A remote function: the schema it lives in and its name. Every door that
// calls one takes this value, so the two texts can never trade places.
struct RemoteFunction {
    QString schema;
    QString name;

    // "schema.name"
    QString qualifiedName() const { return schema + QLatin1Char('.') + name; }

    friend bool operator==(const RemoteFunction &, const RemoteFunction &) = default;
};

// Whether the function's reply carries money or identity, so that a reply
// object holding one key twice is refused as malformed instead of read.
bool remoteReplyRefusesDuplicateKeys(const RemoteFunction &function);

} // namespace ledgra
