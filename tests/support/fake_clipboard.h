#pragma once

#include "core/platform/ledgra_clipboard.h"

#include <QStringList>

namespace ledgra::test {

// A clipboard of the test's own: `contents` is what it holds; every text put
// on it is recorded.
class FakeClipboard final : public LedgraClipboard {
public:
    explicit FakeClipboard(QString initial = {}) : contents(std::move(initial)) {}

    QString text() const override {
        ++reads;
        return contents;
    }
    void setText(const QString &text) override {
        contents = text;
        written.append(text);
    }

    QString contents;
    QStringList written;
    mutable int reads = 0;
};

} // namespace ledgra::test
