/*
 * Checks the closing part of a branded bill: seals (QR codes, artwork, stamp, signature), message,
 * footer, conditions and policies. Most tests build a context from a model, brand texts and
 * printed fields, lay out what PdfBrandClosing builds, and look up boxes by tag to compare sizes,
 * positions and texts. The result depends on two choices, the model and the surface, and the
 * training model on A4 has measures of its own. The last two tests go through the full renderer or
 * the full page flow, to show how the closing fails and where it sits.
 */
#include "features/documents/infrastructure/renderer/pdf_brand_closing.h"
#include "features/documents/infrastructure/renderer/pdf_document_renderer.h"

#include "../../domain/document_test_support.h"
#include "../../domain/snapshot_fixtures.h"
#include "renderer_test_support.h"

#include <QtEndian>

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Stands for the two paper forms compared here: closingContext turns roll into the pos80 layout
// and a4 into the A4 layout.
enum class Surface { a4, roll };

// Builds the context for one model and surface. The presentation keeps separate field sets for A4
// and for rolls, so the fields go into the set of the chosen surface and the other stays empty. A
// closing that read the wrong set would then print nothing.
PdfRenderContext closingContext(const QString &model, const DocumentTextMap &brand, const DocumentTextSet &fields,
                                Surface surface = Surface::a4,
                                const BillDocumentSnapshot::Fields &snapshot = trainingFields()) {
    auto documentTemplate = allKinds(surface == Surface::roll ? BillDocumentLayout::pos80() : BillDocumentLayout::a4());
    const bool roll = surface == Surface::roll;
    documentTemplate.presentation = presentationOf(model, brand, roll ? DocumentTextSet{} : fields,
                                                   roll ? fields : DocumentTextSet{});
    return contextFor(requestOf(snapshot, documentTemplate));
}

// A single-page context is laid out on its own page format. Otherwise an A4 sheet with the
// context's margins is used, so the content can run over several pages.
pdf::LaidOutDocument laidClosing(const PdfRenderContext &context) {
    return layOut(PdfBrandClosing(context).build(), testFonts(),
                  context.singlePage ? context.pageFormat : pdf::PageFormat::a4(context.pageFormat.margins));
}

// Returns the first match in page order, or null when no page has the tag. The pointer leads into
// the given layout, so keep that layout in a variable while the box is used.
const pdf::LaidOutBox *boxOf(const pdf::LaidOutDocument &laid, const QString &tag) {
    for (const auto &page : laid.pages) {
        if (const pdf::LaidOutBox *box = page.root.find(tag)) {
            return box;
        }
    }
    return nullptr;
}

// Looks at the first run only. The box must be a text box with at least one run: std::get throws
// for another kind of node, and front needs an element.
bool isBold(const pdf::LaidOutBox *text) { return std::get<pdf::TextNode>(text->node->value).runs.front().bold; }

double textSize(const pdf::LaidOutBox *text) { return std::get<pdf::TextNode>(text->node->value).style.size; }

// Reads the size straight from the PNG header. The 8-byte signature and the 8 bytes of length and
// type of the first chunk come before it, so the big-endian width starts at byte 16 and the height
// at byte 20. The data must hold at least 24 bytes.
QSizeF pngSize(const QByteArray &png) {
    const auto *data = reinterpret_cast<const uchar *>(png.constData());
    return QSizeF(qFromBigEndian<quint32>(data + 16), qFromBigEndian<quint32>(data + 20));
}

} // namespace

TEST(PdfBrandClosing, QrCodesOnlyForSafeLinksOrStoredArtwork) {
    const QString artwork = base64(picture(90, 90));
    // The expected counts and the side of the square seal. A link gives a code only when it is
    // https with a host and has no query, fragment or user information, and its field is printed.
    // Stored artwork does not depend on that: it appears beside a plain http link, which itself
    // gives no code.
    const struct {
        const char *name;
        DocumentTextMap brand;
        DocumentTextSet fields;
        Surface surface;
        int codes;
        int artworks;
        double side;
    } cases[] = {
        {"an https site", {{u"website"_s, u"https://lumiere.cm/formations"_s}}, {u"website"_s}, Surface::a4, 1, 0, 64},
        {"plain http", {{u"website"_s, u"http://lumiere.cm"_s}}, {u"website"_s}, Surface::a4, 0, 0, 0},
        {"a query", {{u"website"_s, u"https://lumiere.cm/?ref=facture"_s}}, {u"website"_s}, Surface::a4, 0, 0, 0},
        {"a fragment", {{u"website"_s, u"https://lumiere.cm/#top"_s}}, {u"website"_s}, Surface::a4, 0, 0, 0},
        {"user information", {{u"website"_s, u"https://moi@lumiere.cm"_s}}, {u"website"_s}, Surface::a4, 0, 0, 0},
        {"no host", {{u"website"_s, u"https:///chemin"_s}}, {u"website"_s}, Surface::a4, 0, 0, 0},
        {"not printed", {{u"website"_s, u"https://lumiere.cm"_s}}, {}, Surface::a4, 0, 0, 0},
        {"WhatsApp on a roll", {{u"whatsapp"_s, u"https://wa.me/237600"_s}}, {u"whatsapp"_s}, Surface::roll, 1, 0, 48},
        {"artwork beside an unsafe link",
         {{u"website"_s, u"http://lumiere.cm"_s}, {u"website_qr"_s, artwork}},
         {u"website"_s},
         Surface::a4,
         0,
         1,
         64},
        {"training", {{u"whatsapp"_s, u"https://wa.me/237600"_s}}, {u"whatsapp"_s}, Surface::a4, 1, 0, 90.72},
    };
    for (const auto &c : cases) {
        // The case name picks the model, so the name "training" has a function here. Renamed, that
        // case would run as a service bill and its side of 90.72 would no longer match.
        const QString model = QString::fromLatin1(c.name) == u"training"_s ? u"training"_s : u"service"_s;
        const auto laid = laidClosing(closingContext(model, c.brand, c.fields, c.surface));
        const pdf::LaidOutBox &root = laid.pages.front().root;
        const auto codes = root.findAll(pdf::BoxKind::qrCode);
        const auto artworks = root.findAll(u"seal:artwork"_s);
        ASSERT_EQ(int(codes.size()), c.codes) << c.name;
        ASSERT_EQ(int(artworks.size()), c.artworks) << c.name;
        // No case expects both a code and an artwork, so one list is enough. When both are empty
        // the loop does not run, and the side of 0 in those cases is never compared.
        for (const auto *seal : codes.empty() ? artworks : codes) {
            EXPECT_EQ(seal->size, QSizeF(c.side, c.side)) << c.name;
        }
        if (c.codes + c.artworks > 0) {
            const pdf::LaidOutBox *caption = root.find(u"seal:caption"_s);
            ASSERT_NE(caption, nullptr) << c.name;
            // The caption is 8 on a roll or in training and 10 on the other A4 sheets.
            EXPECT_EQ(textSize(caption), c.surface == Surface::roll || model == u"training"_s ? 8 : 10) << c.name;
        }
    }
}

TEST(PdfBrandClosing, TallWebsiteArtworkKeepsItsProportionsWithoutCaption) {
    const QByteArray tall = picture(100, 230);
    const QSizeF header = pngSize(tall);
    // There is no website link in this brand, just the artwork. The printed website field is
    // enough to show it.
    const DocumentTextMap brand{{u"website_qr"_s, base64(tall)}};
    const auto sheet = laidClosing(closingContext(u"service"_s, brand, {u"website"_s}));
    const pdf::LaidOutBox *artwork = boxOf(sheet, u"seal:artwork"_s);
    ASSERT_NE(artwork, nullptr);
    EXPECT_NEAR(artwork->size.width(), 64, 1e-6);
    // The width stays at 64 and the height follows the picture: at 100 by 230 pixels it would be
    // 64 x 230 / 100 = 147.2. The ratio comes from the PNG header, so the expectation follows the
    // pixels really encoded.
    EXPECT_NEAR(artwork->size.height(), 64 * header.height() / header.width(), 1e-6);
    EXPECT_EQ(boxOf(sheet, u"seal:caption"_s), nullptr);

    // Training: a fixed tall box, no arrow and no shift of the other seals.
    const auto training = laidClosing(closingContext(u"training"_s, brand, {u"website"_s}));
    const pdf::LaidOutBox *tallBox = boxOf(training, u"seal:artwork"_s);
    ASSERT_NE(tallBox, nullptr);
    EXPECT_EQ(tallBox->size, QSizeF(114.88, 160.63));
    EXPECT_EQ(boxOf(training, u"seal:arrow"_s), nullptr);
    EXPECT_NEAR(boxOf(training, u"seals"_s)->size.width(), 425, 1e-6);

    // A square artwork is no tall one: training draws the arrow and shifts by 12.
    const auto square = laidClosing(closingContext(u"training"_s, {{u"website_qr"_s, base64(picture(90, 90))}},
                                                   {u"website"_s}));
    EXPECT_NE(boxOf(square, u"seal:arrow"_s), nullptr);
    // 437 is the normal row width of 425 plus the shift of 12 that comes with the arrow.
    EXPECT_NEAR(boxOf(square, u"seals"_s)->size.width(), 437, 1e-6);
}

TEST(PdfBrandClosing, StampAndSignatureBoxesBySurface) {
    // The brand is the same for the three cases, so differences in size come from the model and
    // the surface alone.
    const DocumentTextMap brand = fullBrand();
    const DocumentTextSet fields{u"stamp"_s, u"signature"_s};
    const struct {
        const char *name;
        const char *model;
        Surface surface;
        QSizeF stamp;
        QSizeF signature;
    } cases[] = {
        {"roll", "retail", Surface::roll, {65, 50}, {65, 50}},
        {"A4", "service", Surface::a4, {110, 110}, {112, 75}},
        {"training", "training", Surface::a4, {141.35, 157.58}, {115.62, 55.25}},
    };
    for (const auto &c : cases) {
        const auto laid = laidClosing(closingContext(QString::fromLatin1(c.model), brand, fields, c.surface));
        ASSERT_NE(boxOf(laid, u"seal:stamp"_s), nullptr) << c.name;
        EXPECT_EQ(boxOf(laid, u"seal:stamp"_s)->size, c.stamp) << c.name;
        EXPECT_EQ(boxOf(laid, u"seal:signature"_s)->size, c.signature) << c.name;
        // Only training multiplies the signature with the stamp beneath.
        EXPECT_EQ(boxOf(laid, u"seal:ink"_s) != nullptr, c.model == std::string_view("training")) << c.name;
    }
    // Outside training the seals wrap 12 apart, with 16 above and below.
    const auto row = laidClosing(closingContext(u"service"_s, brand, {u"website"_s, u"stamp"_s, u"signature"_s}));
    const pdf::LaidOutBox *seals = boxOf(row, u"seals"_s);
    ASSERT_NE(seals, nullptr);
    // The top page margin is 12 mm, about 34.02 points, so the row starts near 50.02.
    EXPECT_NEAR(seals->pageRect.top(), pdf::millimetres(12) + 16, 1e-6);
    ASSERT_EQ(seals->children.size(), 3u);
    // The first seal starts at the row's left edge, so the second one's offset less the first
    // one's width is the gap between them.
    EXPECT_NEAR(seals->children[1].offset.x() - seals->children[0].size.width(), 12, 1e-6);
}

TEST(PdfBrandClosing, ATrainingSignatureAloneSitsAtItsPlace) {
    const auto laid = laidClosing(closingContext(u"training"_s, fullBrand(), {u"signature"_s}));
    const pdf::LaidOutBox *seals = boxOf(laid, u"seals"_s);
    ASSERT_NE(seals, nullptr);
    // The row keeps its full size of 425 by 179 with a single seal in it. Training places seals at
    // fixed offsets, so leaving out the stamp must not move the signature.
    EXPECT_EQ(seals->size, QSizeF(425, 179));
    ASSERT_EQ(seals->children.size(), 1u);
    EXPECT_EQ(seals->children.front().tag, u"seal:ink"_s);
    EXPECT_NEAR(seals->children.front().offset.x(), 308.72, 1e-9);
    EXPECT_NEAR(seals->children.front().offset.y(), 37.2, 1e-9);
    // 105 mm is the middle of a sheet 210 mm wide: the row is centred on the page.
    EXPECT_NEAR(seals->pageRect.center().x(), pdf::millimetres(105), 1e-6);
    // The gap above the seals is 6 in training, against 16 for the other models.
    EXPECT_NEAR(seals->pageRect.top(), pdf::millimetres(12) + 6, 1e-6);
    // No seal at all: nothing, not even the gaps.
    EXPECT_TRUE(PdfBrandClosing(closingContext(u"training"_s, fullBrand(), {})).seals().isEmpty());
}

TEST(PdfBrandClosing, RetailConditionsByLineAndSurface) {
    // Each part of this text tests a rule: a lower-case opening title, spaces before a colon, an
    // empty line, an indented line that ends with a colon, and a plain line. Four lines are
    // printed from the five, because the empty one is dropped.
    const QString text = u"conditions de vente\nRetour   : 7 jours\n\n  Garantie :\nPas d’échange"_s;
    const struct {
        Surface surface;
        QStringList texts;
    } cases[] = {
        {Surface::a4, {u"conditions de vente"_s, u"Retour : 7 jours"_s, u"  Garantie :"_s, u"Pas d’échange"_s}},
        {Surface::roll, {u"conditions de vente"_s, u"Retour: 7 jours"_s, u"  Garantie:"_s, u"Pas d’échange"_s}},
    };
    for (const auto &c : cases) {
        const PdfRenderContext context = closingContext(u"retail"_s, {{u"conditions"_s, text}}, {u"conditions"_s},
                                                        c.surface);
        const auto laid = laidClosing(context);
        const auto &root = laid.pages.front().root;
        // The text opens with its own title, recognised here in lower case, so no heading is added
        // above it.
        EXPECT_EQ(root.find(u"conditions:heading"_s), nullptr);
        const auto lines = root.findAll(u"conditions:line"_s);
        ASSERT_EQ(lines.size(), 4u);
        QStringList texts;
        QList<bool> bold;
        for (const auto *line : lines) {
            const pdf::LaidOutBox *inner = textBoxes(*line).front();
            // The first run holds the whole printed line. The spaces before the colon shrink to
            // one on A4 and vanish on a roll, while the indent before "Garantie" is kept on both.
            texts.append(std::get<pdf::TextNode>(inner->node->value).runs.front().text);
            bold.append(isBold(inner));
            EXPECT_EQ(textSize(inner), c.surface == Surface::roll ? 7 : 8);
        }
        EXPECT_EQ(texts, c.texts);
        // Bold goes to the opening title and to the line that ends with its colon. "Retour" has
        // text after the colon and stays normal.
        EXPECT_EQ(bold, (QList<bool>{true, false, true, false}));
        EXPECT_NE(root.findAll(pdf::BoxKind::rule).size(), 0u);
    }
    // Without its own opening line the text gets the heading.
    const PdfRenderContext plain = closingContext(u"retail"_s, {{u"conditions"_s, u"Pas d’échange"_s}},
                                                  {u"conditions"_s});
    const auto laidPlain = laidClosing(plain);
    const pdf::LaidOutBox *heading = boxOf(laidPlain, u"conditions:heading"_s);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->textLines(), QStringList{u"CONDITIONS"_s});
    EXPECT_EQ(textSize(heading), 9);
}

TEST(PdfBrandClosing, RollConditionsPreferTheirOwnTextEvenEmpty) {
    // What counts is whether the roll's key is present, not whether it has text: an empty value
    // hides the conditions, and a missing key falls back to the A4 text.
    const struct {
        const char *name;
        Surface surface;
        DocumentTextMap brand;
        QStringList printed;
    } cases[] = {
        {"roll, empty roll text", Surface::roll, {{u"conditions"_s, u"Texte A4"_s}, {u"conditions_pos"_s, u""_s}}, {}},
        {"roll, own text", Surface::roll,
         {{u"conditions"_s, u"Texte A4"_s}, {u"conditions_pos"_s, u"Texte caisse"_s}}, {u"Texte caisse"_s}},
        {"roll without its key", Surface::roll, {{u"conditions"_s, u"Texte A4"_s}}, {u"Texte A4"_s}},
        {"A4 ignores the roll text", Surface::a4,
         {{u"conditions"_s, u"Texte A4"_s}, {u"conditions_pos"_s, u"Texte caisse"_s}}, {u"Texte A4"_s}},
    };
    for (const auto &c : cases) {
        const auto laid = laidClosing(closingContext(u"retail"_s, c.brand, {u"conditions"_s}, c.surface));
        QStringList printed;
        for (const auto *line : laid.pages.front().root.findAll(u"conditions:line"_s)) {
            printed.append(textsOf(*line));
        }
        EXPECT_EQ(printed, c.printed) << c.name;
        // The heading appears exactly when conditions are printed, so hidden conditions leave no
        // title behind.
        EXPECT_EQ(laid.pages.front().root.find(u"conditions:heading"_s) != nullptr, !c.printed.isEmpty()) << c.name;
    }
}

TEST(PdfBrandClosing, MessageFooterConditionsAndPoliciesInOrder) {
    const DocumentTextSet fields{u"message"_s, u"conditions"_s, u"refund_policy"_s, u"privacy_policy"_s};
    // Training: the message centred, the footer, then the conditions on a page of their own.
    const PdfRenderContext training = closingContext(u"training"_s, fullBrand(), fields);
    const auto laid = laidClosing(training);
    // Both pages are indexed below, so the test must stop here if the conditions did not start a
    // second page.
    ASSERT_EQ(laid.pages.size(), 2u);
    const QStringList first = textsOf(laid.pages[0].root);
    EXPECT_EQ(first.front(), u"Merci de votre confiance et bonne formation !"_s);
    EXPECT_EQ(first.back(), u"En votre aimable règlement."_s);
    const QStringList second = textsOf(laid.pages[1].root);
    EXPECT_EQ(second.front(), u"CONDITIONS"_s);
    // The last four texts are the two policies, each a title followed by its content, with the
    // refund policy before the privacy policy.
    EXPECT_EQ(second.mid(second.size() - 4),
              (QStringList{u"POLITIQUE DE REMBOURSEMENT"_s, u"Satisfait ou remboursé sous 48 heures."_s,
                           u"POLITIQUE DE CONFIDENTIALITÉ"_s, u"Vos données ne quittent pas l’académie."_s}));
    const pdf::LaidOutBox *heading = laid.pages[1].root.find(u"conditions:heading"_s);
    EXPECT_EQ(textSize(heading), 9);
    EXPECT_NE(laid.pages[1].root.find(u"contract"_s), nullptr);
    const pdf::LaidOutBox *message = laid.pages[0].root.find(u"closing:message"_s);
    const pdf::LaidOutBox *messageText = textBoxes(*message).front();
    // The centre of the first text line falls at half the box width, which shows that the text is
    // centred and not just its box.
    EXPECT_NEAR(messageText->lineRects().front().center().x(), messageText->size.width() / 2, 0.05);

    // Elsewhere the message is left-aligned, no footer, and the policies follow the retail conditions.
    const auto retail = laidClosing(closingContext(u"retail"_s, fullBrand(), fields, Surface::roll));
    // A roll stays on one page: the conditions that take a new sheet in training follow the
    // message here.
    ASSERT_EQ(retail.pages.size(), 1u);
    const QStringList texts = textsOf(retail.pages.front().root);
    EXPECT_FALSE(texts.contains(u"En votre aimable règlement."_s));
    EXPECT_EQ(texts.front(), u"Merci de votre confiance et bonne formation !"_s);
    EXPECT_EQ(texts.back(), u"Vos données ne quittent pas l’académie."_s);
    const pdf::LaidOutBox *left = textBoxes(*retail.pages.front().root.find(u"closing:message"_s)).front();
    EXPECT_NEAR(left->lineRects().front().left(), 0, 0.05);
    // Not printed: nothing of it.
    EXPECT_TRUE(PdfBrandClosing(closingContext(u"training"_s, fullBrand(), {}, Surface::roll)).build().isEmpty());
}

TEST(PdfBrandClosing, AStoredImageThatIsNoPictureFailsTheRender) {
    // Not Base64, too short for a PNG, and a PNG header over a cut body.
    const QString cut = base64(picture(40, 40).left(60));
    for (const QString &value : {u"pas du base64 !"_s, u"iVBORw0KGgo="_s, cut}) {
        auto documentTemplate = allKinds();
        documentTemplate.presentation = presentationOf(u"service"_s, {{u"stamp"_s, value}}, {u"stamp"_s});
        const PdfDocumentRenderer renderer(testFontLoader(), QString());
        // Another exception type would leave the try block and fail the test, so each bad image
        // must surface as a render failure of the PDF kind. ADD_FAILURE covers a render that
        // succeeds.
        try {
            renderer.render(requestOf(snapshotFields(), documentTemplate));
            ADD_FAILURE() << "no failure for " << value.toStdString();
        } catch (const BillDocumentRenderFailure &failure) {
            EXPECT_EQ(failure.kind(), BillDocumentRenderFailureKind::pdfGenerationFailed) << value.toStdString();
        }
    }
}

TEST(PdfBrandClosing, TheStandardFlowOfAPresentationEndsWithIt) {
    auto documentTemplate = allKinds();
    documentTemplate.presentation = presentationOf(u"service"_s, fullBrand(), everyField());
    const PdfRenderContext context = contextFor(requestOf(snapshotFields(), documentTemplate));
    const auto laid = laidRender(context);
    const pdf::LaidOutBox &page = laid.pages.front().root;
    ASSERT_NE(page.find(u"layout:standard"_s), nullptr);
    ASSERT_NE(page.find(u"seals"_s), nullptr);
    // Both boxes are on the first page, so their page positions can be compared directly: y grows
    // downwards, and the seals start below the totals.
    EXPECT_GT(page.find(u"seals"_s)->pageRect.top(), page.find(u"totals"_s)->pageRect.bottom());
    // The filter is case-sensitive and finds the two capitalised policy titles, which shows that
    // each is printed once on this page.
    EXPECT_EQ(textsOf(page).filter(u"POLITIQUE"_s).size(), 2);

    // The same snapshot without a presentation takes the plain flow and must get no seals.
    const PdfRenderContext plain = contextFor(requestOf(snapshotFields(), allKinds()));
    EXPECT_EQ(laidRender(plain).pages.front().root.find(u"seals"_s), nullptr);
}
