#pragma once

#include <QString>

#include <optional>

namespace ledgra {

// How a typed or pasted identifier reads: an e-mail address, a phone number,
// or neither. Pure functions; nothing is logged.
class InvoiceSourceIdentifiers {
public:
    InvoiceSourceIdentifiers() = delete;

    // Without the invisible marks a copy from a chat or a web page carries
    // (U+200B–U+200F, U+202A–U+202E, U+2060–U+2069, U+FEFF), trimmed.
    static QString clean(const QString &text);
    // The address in lower case, without a leading "mailto:" and without
    // white space; none unless it reads local@domain.tld.
    static std::optional<QString> email(const QString &text);
    // The digits of a number written with "+", spaces, brackets, points and
    // dashes: 5 to 9 as they are, 10 to 17 without one leading "00"; none for
    // any other character or count.
    static std::optional<QString> phone(const QString &text);

    // What a clipboard read may put in a search field by itself: the cleaned
    // text when it is an e-mail address, a phone number or an order or
    // invoice number (1 to 100 letters, digits, spaces and - _ / # °, with at
    // least one digit and at least as many digits as letters); else the empty
    // text, as an empty clipboard. What the user types is never filtered.
    static QString searchableClipboardText(const QString &text);
};

} // namespace ledgra
