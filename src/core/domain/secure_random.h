#pragma once

#include <QByteArray>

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

} // namespace ledgra
