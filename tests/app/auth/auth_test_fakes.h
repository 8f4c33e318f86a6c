/*
 * Gives tests a predictable random source and a launcher that opens nothing; both record the
 * argument of each call, and the launcher's answer or exception is chosen through its public
 * fields.
 */
#pragma once

#include "core/platform/ledgra_url_launcher.h"
#include "core/domain/secure_random.h"

#include <QList>
#include <QUrl>

#include <stdexcept>

namespace ledgra::test {

// Bytes 0xa0, 0xa1, … so that a state can be told in advance.
class CountingRandom final : public SecureRandomSource {
public:
    QByteArray bytes(int count) override {
        requested << count;
        QByteArray out;
        for (int i = 0; i < count; ++i) {
            out.append(char(0xa0 + i));
        }
        return out;
    }
    QList<int> requested;
};

class RecordingLauncher final : public LedgraUrlLauncher {
public:
    bool openExternal(const QUrl &address) override {
        opened << address;
        // The address is recorded before the throw, so a test can still see an attempt that
        // failed.
        if (throws) {
            throw std::runtime_error("no browser");
        }
        return answer;
    }
    QList<QUrl> opened;
    bool answer = true;
    bool throws = false;
};

} // namespace ledgra::test
