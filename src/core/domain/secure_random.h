#pragma once

#include <QByteArray>
#include <QString>

namespace ledgra {

// Cryptographically secure bytes (sign-on states, idempotency keys, job ids).
class SecureRandomSource {
public:
    virtual ~SecureRandomSource() = default;
    virtual QByteArray bytes(int count) = 0;
};

class SystemSecureRandom final : public SecureRandomSource {
public:
    QByteArray bytes(int count) override;
};

// A version-4 UUID from 16 bytes of the source, lower case with hyphens.
// StateException "Source aléatoire indisponible." when the source gives fewer.
QString secureRandomUuid(SecureRandomSource &random);

} // namespace ledgra
