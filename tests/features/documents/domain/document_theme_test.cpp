/*
 * Checks the colours of a document and the clean-up of its brand address. Colours are compared as
 * packed numbers in alpha, red, green, blue order. Bad constructor arguments are examined through
 * argumentFailureOf, which also gives the argument name, while bad brand colours raise a
 * FormatException with a message. The last test runs separateBrandWebsites on presentations built
 * from the defaults and compares the whole brand map.
 */
#include "features/documents/domain/document_brand_coordinates.h"
#include "features/documents/domain/document_invoice_colors.h"
#include "features/documents/domain/document_theme.h"

#include "document_test_support.h"

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

namespace {
// The first id is passed as the configured dark workspace, the second stands for any other one.
const QString kDarkWorkspace = u"9b2f7c1e-0000-4000-8000-00000000d4rk"_s;
const QString kOtherWorkspace = u"11111111-1111-4111-8111-111111111111"_s;
} // namespace

TEST(DocumentColor, ParsesHexTexts) {
    // Six digits get full opacity, so 1678b8 becomes 0xFF1678B8. With eight digits the first two
    // are the alpha, so 801678B8 keeps 0x80. The hash is optional, and outer spaces and letter
    // case do not matter.
    const std::vector<std::pair<QString, quint32>> accepted{
        {u"#1678b8"_s, 0xFF1678B8u}, {u"#1678B8"_s, 0xFF1678B8u}, {u"1678b8"_s, 0xFF1678B8u},
        {u"  #1678B8 "_s, 0xFF1678B8u}, {u"801678B8"_s, 0x801678B8u}, {u"#00000000"_s, 0x00000000u},
    };
    for (const auto &[text, argb] : accepted) {
        EXPECT_EQ(DocumentColor::fromHex(text).argb, argb) << text;
    }
    // Only one hash is dropped, so "##123456" still fails. Short forms such as #FFF are not
    // expanded, and seven digits fit neither length.
    for (const QString &bad : {u"#FFF"_s, u"##123456"_s, u"#12345G"_s, u"1234567"_s, u""_s}) {
        const auto failure = argumentFailureOf([&] { DocumentColor::fromHex(bad); });
        EXPECT_EQ(failure.message, u"Couleur hexadécimale invalide"_s) << bad;
        EXPECT_EQ(failure.name, u"rawHex"_s) << bad;
        EXPECT_EQ(failure.value, bad);
    }
}

TEST(BillDocumentTheme, NamedThemesAndChecks) {
    const auto standard = BillDocumentTheme::standard();
    EXPECT_EQ(standard.name(), u"Ledgra Standard"_s);
    EXPECT_EQ(standard.textColor().argb, 0xFF152536u);
    EXPECT_EQ(standard.mutedColor().argb, 0xFF617487u);
    const auto legacy = BillDocumentTheme::legacy(u"training"_s, u"#FF0000"_s);
    EXPECT_EQ(legacy.name(), u"training"_s);
    // The colour given above changes nothing: the theme equals the one built without it.
    EXPECT_EQ(legacy, BillDocumentTheme::legacy(u"training"_s));
    EXPECT_EQ(legacy.textColor().argb, 0xFF202020u);

    const auto white = DocumentColor::fromHex(u"FFFFFF"_s);
    const auto black = DocumentColor::fromHex(u"000000"_s);
    EXPECT_EQ(BillDocumentTheme(QString(80, u'n'), black, black, white).name().size(), 80);
    // The limit is 80 characters, and a name made only of spaces counts as missing.
    EXPECT_EQ(argumentFailureOf([&] { BillDocumentTheme(QString(81, u'n'), black, black, white); }).name, u"name"_s);
    EXPECT_EQ(argumentFailureOf([&] { BillDocumentTheme(u"  "_s, black, black, white); }).name, u"name"_s);
    // The last colour is the background. Either of the two before it is refused when equal to it,
    // with the same message.
    EXPECT_EQ(argumentFailureOf([&] { BillDocumentTheme(u"t"_s, black, white, white); }).message,
              u"Le texte doit rester distinct du fond"_s);
    EXPECT_EQ(argumentFailureOf([&] { BillDocumentTheme(u"t"_s, white, black, white); }).message,
              u"Le texte doit rester distinct du fond"_s);
}

TEST(DocumentInvoiceColors, DefaultsOverridesAndDarkWorkspace) {
    // With no overrides and an ordinary workspace, this shows the plain defaults.
    const DocumentInvoiceColors plain({}, kOtherWorkspace, kDarkWorkspace);
    EXPECT_EQ(plain.gradientStart().argb, 0xFF1678B8u);
    EXPECT_EQ(plain.gradientEnd().argb, 0xFFBB36BDu);
    EXPECT_EQ(plain.border().argb, 0xFF1678B8u);
    EXPECT_EQ(plain.tableText().argb, 0xFF000000u);
    EXPECT_EQ(plain.bodyText().argb, 0xFF000000u);
    EXPECT_EQ(plain.headingText().argb, 0xFFFFFFFFu);
    EXPECT_EQ(plain.identityBackground().argb, 0xFFFFFFFFu);

    // The dark background is only a default for that workspace; a brand colour given explicitly
    // replaces it, as the next check shows.
    EXPECT_EQ(DocumentInvoiceColors({}, kDarkWorkspace, kDarkWorkspace).identityBackground().argb, 0xFF09011Bu);
    EXPECT_EQ(DocumentInvoiceColors({{u"identity_background"_s, u"#FFFFFF"_s}}, kDarkWorkspace, kDarkWorkspace)
                  .identityBackground()
                  .argb,
              0xFFFFFFFFu);
    // Without a configured workspace nobody gets the dark band.
    EXPECT_EQ(DocumentInvoiceColors({}, kDarkWorkspace, u""_s).identityBackground().argb, 0xFFFFFFFFu);

    // Override values are trimmed before parsing, and an empty one keeps the default instead of
    // failing.
    const DocumentInvoiceColors branded({{u"border_color"_s, u" #a1b2c3 "_s}, {u"gradient_end"_s, u""_s}},
                                        kOtherWorkspace, kDarkWorkspace);
    EXPECT_EQ(branded.border().argb, 0xFFA1B2C3u);
    EXPECT_EQ(branded.gradientEnd().argb, 0xFFBB36BDu);

    // The key is appended to the message, so the reader knows which colour to correct.
    for (const QString &key : {u"border_color"_s, u"heading_text_color"_s}) {
        EXPECT_EQ(messageOf<FormatException>([&] { DocumentInvoiceColors({{key, u"#FFF"_s}}, kOtherWorkspace); }),
                  u"Couleur de facture invalide : "_s + key);
    }
    // This check is stricter than DocumentColor::fromHex, since the hash is required, yet it lets
    // empty text through because that means the default colour.
    EXPECT_TRUE(DocumentInvoiceColors::valid(u""_s));
    EXPECT_TRUE(DocumentInvoiceColors::valid(u"#aBc123"_s));
    EXPECT_FALSE(DocumentInvoiceColors::valid(u"aBc123"_s));
    EXPECT_FALSE(DocumentInvoiceColors::valid(u"#aBc1234"_s));
}

TEST(SeparateBrandWebsites, MovesBareDomainsIntoFreeSlots) {
    struct Case {
        const char *what;
        DocumentTextMap brand;
        DocumentTextMap expected;
    };
    const std::vector<Case> cases{
        {"middle domain to the empty slot",
         {{u"address"_s, u"Rue 12\nnyota.cm\nDouala"_s}},
         {{u"address"_s, u"Rue 12\nDouala"_s}, {u"website"_s, u"https://nyota.cm"_s}}},
        {"same site ignoring case, scheme and slash",
         {{u"address"_s, u"Rue 12\r\nNYOTA.cm/"_s}, {u"website"_s, u"https://nyota.cm"_s}},
         {{u"address"_s, u"Rue 12"_s}, {u"website"_s, u"https://nyota.cm"_s}}},
        {"next free slot",
         {{u"address"_s, u"https://shop.nyota.cm\nRue 12"_s}, {u"website"_s, u"https://nyota.cm"_s}},
         {{u"address"_s, u"Rue 12"_s}, {u"website"_s, u"https://nyota.cm"_s},
          {u"website_secondary"_s, u"https://shop.nyota.cm"_s}}},
        {"all slots taken",
         {{u"address"_s, u"Rue 12\nfour.cm"_s}, {u"website"_s, u"a.cm"_s}, {u"website_secondary"_s, u"b.cm"_s},
          {u"website_tertiary"_s, u"c.cm"_s}},
         {{u"address"_s, u"Rue 12\nfour.cm"_s}, {u"website"_s, u"a.cm"_s}, {u"website_secondary"_s, u"b.cm"_s},
          {u"website_tertiary"_s, u"c.cm"_s}}},
        {"path, plain scheme and single label stay",
         {{u"address"_s, u"nyota.cm/contact\nhttp://nyota.cm\nlocalhost"_s}},
         {{u"address"_s, u"nyota.cm/contact\nhttp://nyota.cm\nlocalhost"_s}}},
        {"untouched lines keep their spaces",
         {{u"address"_s, u"  Rue 12  \n www.nyota.cm \nDouala"_s}},
         {{u"address"_s, u"Rue 12  \nDouala"_s}, {u"website"_s, u"https://www.nyota.cm"_s}}},
        {"no address", {{u"name"_s, u"Nyota"_s}}, {{u"name"_s, u"Nyota"_s}}},
    };
    for (const auto &c : cases) {
        const auto presentation = DocumentPresentation::defaults().withBrand(c.brand);
        const auto separated = separateBrandWebsites(presentation);
        EXPECT_EQ(separated.brand(), c.expected) << c.what;
        // Putting the original brand back must restore the original presentation, which shows that
        // nothing outside the brand was changed.
        EXPECT_EQ(separated.withBrand(presentation.brand()), presentation) << c.what;
    }
}
