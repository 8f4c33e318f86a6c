/*
 * Supplies a light and a dark palette, and a list pairing each with a short name. A test can loop
 * over the list and use the name in failure messages and image file names.
 */
#pragma once

#include <QColor>
#include <QPalette>

#include <utility>
#include <vector>

namespace ledgra::test {

// Stand-ins for the program's themes, using the same palette roles.
inline QPalette lightTestPalette() {
    // setColor without a colour group sets the role for active, inactive and disabled widgets
    // alike, so a grabbed image does not depend on which window has the focus.
    QPalette p;
    p.setColor(QPalette::Window, QColor(0xF5, 0xF8, 0xFA));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xEE, 0xF3, 0xF7));
    p.setColor(QPalette::WindowText, QColor(0x17, 0x21, 0x2B));
    p.setColor(QPalette::Text, QColor(0x17, 0x21, 0x2B));
    p.setColor(QPalette::ButtonText, QColor(0x17, 0x21, 0x2B));
    p.setColor(QPalette::Button, QColor(0xF5, 0xF8, 0xFA));
    p.setColor(QPalette::PlaceholderText, QColor(0x5B, 0x6B, 0x7A));
    p.setColor(QPalette::Mid, QColor(0xE0, 0xE7, 0xED));
    p.setColor(QPalette::Midlight, QColor(0xC5, 0xD0, 0xDA));
    p.setColor(QPalette::Highlight, QColor(0x17, 0x3A, 0x5E));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

inline QPalette darkTestPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x0E, 0x15, 0x1C));
    p.setColor(QPalette::Base, QColor(0x17, 0x21, 0x2B));
    // Differs from Base, so a heading painted with Base would be noticed, but equals Button below,
    // so a pixel cannot tell those two roles apart in this theme.
    p.setColor(QPalette::AlternateBase, QColor(0x1E, 0x2B, 0x36));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Button, QColor(0x1E, 0x2B, 0x36));
    p.setColor(QPalette::PlaceholderText, QColor(0x9A, 0xA8, 0xB5));
    p.setColor(QPalette::Mid, QColor(0x33, 0x45, 0x54));
    p.setColor(QPalette::Midlight, QColor(0x44, 0x58, 0x68));
    p.setColor(QPalette::Highlight, QColor(0x9D, 0xCE, 0xF0));
    p.setColor(QPalette::HighlightedText, QColor(0x0E, 0x15, 0x1C));
    return p;
}

inline std::vector<std::pair<const char *, QPalette>> themes() {
    // The names are string literals, so the pointers stay valid after the function returns.
    return {{"light", lightTestPalette()}, {"dark", darkTestPalette()}};
}

} // namespace ledgra::test
