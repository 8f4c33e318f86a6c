/*
 * Runs clipboard contents through ledgraSearchableClipboardText and expects text shaped like an
 * email address, a phone number or a reference to come back trimmed, and other text to come back
 * empty.
 */
#include "core/platform/ledgra_clipboard.h"

#include <gtest/gtest.h>

using namespace ledgra;
using namespace Qt::StringLiterals;

namespace {

TEST(LedgraSearchableClipboardText, OnlyAddressesPhonesAndReferencesAreSearchedOnTheirOwn) {
    // An address needs something on both sides of the @, so nom@ and @exemple.cm give nothing.
    // Inner spaces and punctuation are returned as they were; only the ends are trimmed.
    const struct {
        QString clipboard;
        QString searched;
    } cases[] = {
        {u"  awa.ndiaye@exemple.cm \n"_s, u"awa.ndiaye@exemple.cm"_s},
        {u"+237 6 99 12 34 56"_s, u"+237 6 99 12 34 56"_s},
        {u"(237) 699.12.34.56"_s, u"(237) 699.12.34.56"_s},
        {u"Q-2024-17"_s, u"Q-2024-17"_s},
        {u"FAC/2026/000123"_s, u"FAC/2026/000123"_s},
        {u"N° 4512"_s, u"N° 4512"_s},
        {u"#1001"_s, u"#1001"_s},
        {u"AB12"_s, u"AB12"_s},             // as many digits as letters
        {u"ABC12"_s, QString()},             // fewer digits than letters
        {u"commande"_s, QString()},          // no digit
        {u"mot de passe: 1234"_s, QString()}, // a colon is not in a reference
        {u"Bonjour, voici le code 1234 de la porte."_s, QString()},
        {u"https://exemple.cm/f/12345"_s, QString()},
        {QString(101, u'1'), QString()},     // too long
        {u"12345"_s, u"12345"_s},
        {u"   "_s, QString()},
        {u"nom@"_s, QString()},
        {u"@exemple.cm"_s, QString()},
    };
    for (const auto &c : cases) {
        // Qt treats a null and an empty QString as equal, so QString() matches either form of an
        // empty result.
        EXPECT_EQ(ledgraSearchableClipboardText(c.clipboard), c.searched) << c.clipboard.toStdString();
    }
}

} // namespace
