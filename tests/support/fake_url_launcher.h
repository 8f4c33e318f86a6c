#pragma once

#include "core/platform/ledgra_url_launcher.h"

#include <QList>
#include <QUrl>

#include <stdexcept>

namespace ledgra::test {

// Records every address asked for and answers as told: handed over, refused,
// or failing with an exception.
class FakeUrlLauncher final : public LedgraUrlLauncher {
public:
    enum class Answer { opened, refused, throws };
    Answer answer = Answer::opened;
    QList<QUrl> opened;

    bool openExternal(const QUrl &address) override {
        opened << address;
        if (answer == Answer::throws) {
            throw std::runtime_error("no browser");
        }
        return answer == Answer::opened;
    }
};

} // namespace ledgra::test
