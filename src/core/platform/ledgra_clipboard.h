#pragma once

#include <QString>

namespace ledgra {

// The system clipboard as plain text. Screens get it from their owner, so that
// tests put a fake in its place. Clipboard text is never logged.
class LedgraClipboard {
public:
    virtual ~LedgraClipboard() = default;
    // The clipboard's plain text; empty when there is none or it cannot be read.
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
};

// The application's clipboard (QGuiApplication::clipboard()).
class LedgraSystemClipboard final : public LedgraClipboard {
public:
    QString text() const override;
    void setText(const QString &text) override;
};

// What a search started on its own (without the user typing or pasting) may
// take from the clipboard: the trimmed text when it looks like an e-mail
// address, a phone number or an order or invoice number, else the empty text.
// Anything else on the clipboard may be private and is not sent anywhere.
QString ledgraSearchableClipboardText(const QString &text);

} // namespace ledgra
