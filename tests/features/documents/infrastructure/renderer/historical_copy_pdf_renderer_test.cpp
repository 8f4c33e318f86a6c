/*
 * Checks which JSON snapshots of a historical bill copy are refused and what the PDF of an
 * accepted one says. Builders make a valid snapshot, and a test overwrites one part of it, wraps
 * it in a copy with a fixed number and source bill, and compares the exact failure message or the
 * text read back from the bytes. The checks have an order the tests rely on: identity and
 * non-payable state first, before a font is read, then the fonts, then the snapshot's parts and
 * amounts. Success cases call renderBytes directly, while the failure helper goes through the
 * awaited render task.
 */
#include "await_task.h"
#include "failure_text.h"
#include "renderer_test_support.h"

#include "features/documents/infrastructure/renderer/historical_copy_pdf_renderer.h"

#include <gtest/gtest.h>

namespace ledgra::testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::messageOf;

// The amounts agree with each other: 1500 thousandths is 1.5 units, and 1.5 x 8000 gives the gross
// of 12000. The gross is a text and the others are numbers, so a plain snapshot already exercises
// both accepted forms.
Json fullLine(int n, const Json &changes = Json::object()) {
    Json line{{"description", "Séance n° " + std::to_string(n) + " — révision"},
              {"quantity_milliunits", 1500},
              {"unit_price_minor", 8000},
              {"gross_minor", "12000"}};
    // Applied last, so a key in changes replaces the default value and a new key is added.
    line.update(changes);
    return line;
}

// With the default two lines the totals add up: 2 x 12000 is the subtotal of 24000, and less 2000
// it leaves 22000. The totals stay the same for other line counts, so a longer snapshot does not
// balance and still has to render.
Json fullSnapshot(int lines = 2) {
    Json list = Json::array();
    for (int n = 1; n <= lines; ++n) {
        list.push_back(fullLine(n));
    }
    return Json{{"historical_copy", true},
                {"payable", false},
                {"number", "VEYRA-COPIE-0007"},
                {"source_bill", "TEL-2024-118"},
                {"render_kind", "issued_full_snapshot"},
                {"source_revision", 3},
                {"totals", {{"subtotal_minor", 24000}, {"discount_minor", "2000"}, {"total_minor", 22000}}},
                {"customer", {{"display_name", "Élodie Ngono"}, {"email", "elodie@example.cm"}, {"phone", "+237 699 11 22 33"}}},
                {"lines", list}};
}

// The number and bill are fixed here and repeated in fullSnapshot. A snapshot that changes either
// one therefore disagrees with its copy, which is what the identity cases depend on.
VeyraHistoricalCopy copyOf(const Json &snapshot) {
    return VeyraHistoricalCopy{u"VEYRA-COPIE-0007"_s, u"TEL-2024-118"_s, snapshot};
}

// Counts the asset reads, so a test sees whether the fonts were loaded.
struct CountingFonts {
    // The loader's callback captures this object's address to raise the counter. A copied
    // CountingFonts would share a loader that still counts in the original, so keep it in place
    // for as long as the loader is used.
    int reads = 0;
    std::shared_ptr<AssetPdfFontLoader> loader = std::make_shared<AssetPdfFontLoader>([this](const QString &path) {
        ++reads;
        return fontAsset(path);
    });
};

// Goes through render and awaits the task, so the message also proves that the exception travels
// out of the task. The fonts are valid here, which leaves the snapshot as the cause of the
// failure.
QString failure(const Json &snapshot) {
    CountingFonts fonts;
    const VeyraHistoricalCopyPdfRenderer renderer(fonts.loader);
    return messageOf<FormatException>([&] { test::awaitTask(renderer.render(copyOf(snapshot))); });
}

QString allText(const QByteArray &bytes) {
    ReadBack pdf(bytes);
    QString text;
    for (int page = 0; page < pdf.pages(); ++page) {
        // The line break keeps the last word of one page from joining the first word of the next.
        text += pdf.text(page) + u'\n';
    }
    return text;
}

QByteArray rendered(const Json &snapshot) {
    return VeyraHistoricalCopyPdfRenderer(testFontLoader()).renderBytes(copyOf(snapshot));
}

TEST(VeyraHistoricalCopyPdfRenderer, OnlyANonPayableCopyOfThisNumberAndBillIsRenderedAndBeforeAnyFontLoad) {
    // Each entry overwrites one field of a valid snapshot. The update stores null over the old
    // value and keeps the key, so the second case has a null payable. The text "true" must be
    // refused as well: the flags have to be real booleans.
    const std::vector<std::pair<const char *, Json>> cases{
        {"payable", {{"payable", true}}},
        {"payable missing", {{"payable", nullptr}}},
        {"not a historical copy", {{"historical_copy", false}}},
        {"historical copy as a text", {{"historical_copy", "true"}}},
        {"another number", {{"number", "VEYRA-COPIE-0008"}}},
        {"another source bill", {{"source_bill", "TEL-2024-119"}}},
        {"an unknown kind", {{"render_kind", "issued_summary"}}},
    };
    for (const auto &[name, changes] : cases) {
        SCOPED_TRACE(name);
        Json snapshot = fullSnapshot();
        snapshot.update(changes);
        // A fresh counter for each case, so reads made by one cannot hide in another.
        CountingFonts fonts;
        const VeyraHistoricalCopyPdfRenderer renderer(fonts.loader);
        EXPECT_EQ(messageOf<FormatException>([&] { renderer.renderBytes(copyOf(snapshot)); }),
                  u"Archive historique non payable requise."_s);
        // Zero reads proves the order: the refusal comes before the loader is asked for a font.
        EXPECT_EQ(fonts.reads, 0);
    }
    CountingFonts fonts;
    const VeyraHistoricalCopyPdfRenderer renderer(fonts.loader);
    // A default copy carries none of the required fields and must end in the same message, not in
    // a JSON access error.
    EXPECT_EQ(messageOf<FormatException>([&] { renderer.renderBytes(VeyraHistoricalCopy{}); }),
              u"Archive historique non payable requise."_s);
    EXPECT_EQ(fonts.reads, 0);

    // A font that does not load is the loader's own failure.
    const VeyraHistoricalCopyPdfRenderer broken(
        std::make_shared<AssetPdfFontLoader>([](const QString &) { return QByteArray("not a font"); }));
    // The snapshot is valid, so it passes the first check and the loader is reached. The renderer
    // lets the font message through unchanged.
    EXPECT_EQ(messageOf<FormatException>([&] { broken.renderBytes(copyOf(fullSnapshot())); }),
              u"Police TrueType invalide."_s);
}

TEST(VeyraHistoricalCopyPdfRenderer, TheSnapshotsPartsAreCheckedAfterTheFonts) {
    // None of these changes touches the flags, number or bill, and both kinds used are accepted,
    // so the failure comes from the part itself. An empty list and an object in place of lines
    // share one message, while a list holding something other than an object has another.
    const std::vector<std::tuple<const char *, Json, QString>> cases{
        {"totals that are a list", {{"totals", Json::array()}}, u"Objet historique invalide."_s},
        {"no customer", {{"customer", nullptr}}, u"Objet historique invalide."_s},
        {"no lines", {{"lines", Json::array()}}, u"Lignes historiques absentes."_s},
        {"lines that are an object", {{"lines", Json::object()}}, u"Lignes historiques absentes."_s},
        {"a line that is a text", {{"lines", Json::array({"Séance"})}}, u"Objet historique invalide."_s},
        {"a net summary line that is a text",
         {{"render_kind", "legacy_net_summary"}, {"lines", Json::array({fullLine(1), 12})}},
         u"Objet historique invalide."_s},
    };
    for (const auto &[name, changes, message] : cases) {
        SCOPED_TRACE(name);
        Json snapshot = fullSnapshot();
        snapshot.update(changes);
        EXPECT_EQ(failure(snapshot), message);
    }
}

TEST(VeyraHistoricalCopyPdfRenderer, AmountsAndQuantitiesAreWholeNumbersFrom0To2Pow53Minus1) {
    // The first integer refused is 2^53 = 9007199254740992, as a number and as a text. Json(12.0)
    // is refused although its value is whole, because it is stored as a floating-point number. A
    // text may hold no sign, decimal point or grouping space.
    const Json bad[] = {Json(-1), Json("-1"), Json("12.5"), Json(12.5), Json(12.0), Json(9007199254740992),
                        Json("9007199254740992"), Json("1 000"), Json(true), Json(nullptr)};
    for (const char *key : {"unit_price_minor", "gross_minor", "quantity_milliunits"}) {
        for (const Json &value : bad) {
            SCOPED_TRACE(std::string(key) + " = " + value.dump());
            Json snapshot = fullSnapshot();
            // The second line is the one changed, so a check that stopped after the first line
            // would let the value through.
            snapshot["lines"][1][key] = value;
            EXPECT_EQ(failure(snapshot), u"Montant historique invalide."_s);
        }
    }
    for (const char *key : {"subtotal_minor", "discount_minor", "total_minor"}) {
        SCOPED_TRACE(key);
        Json snapshot = fullSnapshot();
        snapshot["totals"][key] = "-5";
        EXPECT_EQ(failure(snapshot), u"Montant historique invalide."_s);
    }
    // A net summary still needs its total: a missing key fails with the same message as a bad
    // value.
    Json withoutTotal = fullSnapshot();
    withoutTotal["totals"].erase("total_minor");
    withoutTotal["render_kind"] = "legacy_net_summary";
    EXPECT_EQ(failure(withoutTotal), u"Montant historique invalide."_s);
    // The upper bound itself, 2^53 - 1, is accepted and printed digit for digit. It also shows
    // that the total is not compared with the subtotal and discount, which no longer match it.
    Json largest = fullSnapshot();
    largest["totals"]["total_minor"] = "9007199254740991";
    EXPECT_TRUE(compact(allText(rendered(largest))).contains(u"9007199254740991FCFA"_s));
}

TEST(VeyraHistoricalCopyPdfRenderer, QuantitiesInThousandths) {
    // 1500 is 1 whole unit and 500 thousandths, printed with a comma and three decimals. With no
    // remainder the decimals disappear, as in 2000 to 2, and 250 keeps its leading zero.
    EXPECT_EQ(VeyraHistoricalCopyPdfRenderer::quantityText(1500), u"1,500"_s);
    EXPECT_EQ(VeyraHistoricalCopyPdfRenderer::quantityText(2000), u"2"_s);
    EXPECT_EQ(VeyraHistoricalCopyPdfRenderer::quantityText(250), u"0,250"_s);
    EXPECT_EQ(VeyraHistoricalCopyPdfRenderer::quantityText(0), u"0"_s);
}

TEST(VeyraHistoricalCopyPdfRenderer, AFullCopyPrintsItsTableAndTotals) {
    Json snapshot = fullSnapshot();
    // The discount may be missing without failing the render, unlike the net total. The quantity
    // set as a text below must print just as a number would.
    snapshot["totals"].erase("discount_minor");
    snapshot["lines"][1]["quantity_milliunits"] = "250";
    const QByteArray bytes = rendered(snapshot);
    keepPictures(bytes, u"historical-copy-full"_s);
    ReadBack pdf(bytes);
    ASSERT_TRUE(pdf.loaded());
    EXPECT_EQ(pdf.pages(), 1);
    // A4 in points: 210 mm x 72 / 25.4 is 595.28, and 297 mm gives 841.89.
    EXPECT_NEAR(pdf.size(0).width(), 595.28, 0.01);
    EXPECT_NEAR(pdf.size(0).height(), 841.89, 0.01);
    EXPECT_EQ(pdf.meta(QPdfDocument::MetaDataField::Title), u"Copie historique non payable VEYRA-COPIE-0007"_s);
    EXPECT_EQ(pdf.meta(QPdfDocument::MetaDataField::Author), u"Ledgra"_s);
    EXPECT_EQ(pdf.meta(QPdfDocument::MetaDataField::Creator), QString());
    EXPECT_EQ(pdf.meta(QPdfDocument::MetaDataField::Subject), QString());

    // The expected strings below have no spaces because they are matched against compacted text.
    // That keeps line wraps and the spacing of amounts from deciding the result.
    const QString text = compact(pdf.text(0));
    for (const QString &expected :
         {u"COPIEHISTORIQUENONPAYABLE"_s, u"Detteactiveinchangée·Aucunpaiementàeffectuersurcettecopie."_s,
          u"Copie:VEYRA-COPIE-0007"_s, u"Facturesource:TEL-2024-118·Versionhistorique:3"_s, u"ÉlodieNgono"_s,
          u"elodie@example.cm"_s, u"+237699112233"_s, u"Quantité"_s, u"Prixunitairehistorique"_s,
          u"1,500"_s, u"0,250"_s, u"8000FCFA"_s, u"12000FCFA"_s, u"Totalbruthistorique:24000FCFA"_s,
          u"Montantnethistorique:22000FCFA"_s, u"Consultezlafactured’originepourcesinformations."_s,
          u"Copiehistoriquenonpayable·Detteactiveinchangée·Page1"_s}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    }
    EXPECT_FALSE(text.contains(u"Rabaishistorique"_s));
    EXPECT_FALSE(text.contains(u"XAF"_s));

    // The same snapshot with the discount put back gains the rebate line, so its absence above
    // came from the missing key.
    snapshot["totals"]["discount_minor"] = 2000;
    EXPECT_TRUE(compact(allText(rendered(snapshot))).contains(u"Rabaishistorique:2000FCFA"_s));
}

TEST(VeyraHistoricalCopyPdfRenderer, ANetSummaryPrintsDescriptionsAndTheNetAmountOnly) {
    Json snapshot = fullSnapshot();
    snapshot["render_kind"] = "legacy_net_summary";
    // A net summary does not check the prices of its lines: the third has no description and an
    // unusable price, yet the render succeeds. The numeric description 42 is printed as text.
    snapshot["lines"] = Json::array({Json{{"description", "Formation complète"}}, Json{{"description", 42}},
                                     Json{{"unit_price_minor", "n’importe quoi"}}});
    // Contact values that are not texts are skipped without a failure: the null e-mail is accepted
    // and the numeric phone must not appear on the page.
    snapshot["customer"] = Json{{"email", nullptr}, {"phone", 699112233}};
    const QByteArray bytes = rendered(snapshot);
    keepPictures(bytes, u"historical-copy-net"_s);
    const QString text = compact(allText(bytes));
    for (const QString &expected :
         {u"Synthèsehistoriquedumontantnet.Ledétaildesprixbrutsetdurabaisd’originen’estpasdisponible."_s,
          u"Formationcomplète"_s, u"42"_s, u"Montantnethistorique:22000FCFA"_s}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    }
    EXPECT_TRUE(text.contains(u"Copie:VEYRA-COPIE-0007Facturesource:TEL-2024-118·Versionhistorique:3Client"_s))
        << text.toStdString();
    // The match is case-sensitive, and that matters: the introductory sentence contains "rabais"
    // in lower case, while the unwanted rebate line would start with a capital.
    for (const QString &absent : {u"Totalbrut"_s, u"Rabais"_s, u"699112233"_s, u"Prixunitaire"_s}) {
        EXPECT_FALSE(text.contains(absent)) << absent.toStdString();
    }
}

TEST(VeyraHistoricalCopyPdfRenderer, ALongCopyRepeatsTheWarningOnEveryPage) {
    const QByteArray bytes = rendered(fullSnapshot(80));
    keepPictures(bytes, u"historical-copy-long"_s);
    ReadBack pdf(bytes);
    // Must stop the test when it fails, since the code below reads pages 0 to 2 by index.
    ASSERT_EQ(pdf.pages(), 3);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const QString text = compact(pdf.text(page));
        EXPECT_TRUE(text.contains(u"COPIEHISTORIQUENONPAYABLE"_s));
        // The text reader may return the footer last or ahead of other content, so either position
        // is accepted. Page numbers are printed from 1 while the index starts at 0.
        EXPECT_TRUE(text.endsWith(u"Page"_s + QString::number(page + 1)) ||
                    text.contains(u"Detteactiveinchangée·Page"_s + QString::number(page + 1)));
        EXPECT_TRUE(text.contains(u"Totalbruthistorique"_s)) << "the table's headings repeat";
    }
    EXPECT_TRUE(compact(pdf.text(2)).contains(u"Montantnethistorique:22000FCFA"_s));
    // The first page must carry its own number alone, not that of the following page.
    EXPECT_FALSE(compact(pdf.text(0)).contains(u"Page2"_s));
}

} // namespace
} // namespace ledgra::testing
