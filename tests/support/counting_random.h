#pragma once

#include "core/domain/secure_random.h"

namespace ledgra::test {

// Bytes that count up from `start`: ids made from them are known in advance.
class CountingRandom final : public SecureRandomSource {
public:
    explicit CountingRandom(char start = 0) : m_next(start) {}
    QByteArray bytes(int count) override {
        QByteArray out;
        for (int i = 0; i < count; ++i) {
            out.append(m_next++);
        }
        return out;
    }

private:
    char m_next;
};

} // namespace ledgra::test
