/*
 * Checks how a document presentation is decoded, copied and written back, and how free-form
 * answers become printable text. The presentation tests mostly start from validJson, change one
 * thing, and expect either success or one exact message from decodeFailure. Brand images are
 * checked during decoding and again when a copy hands out its bytes. The answer tests take
 * printable and safe separately, then fromSource, whose result combines both, and finally the
 * labels.
 */
#include "features/documents/domain/document_answer_fields.h"
#include "features/documents/domain/document_presentation.h"

#include "document_test_support.h"

using namespace ledgra;
using namespace ledgra::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// This baseline must itself stay valid, because the refusal cases change one part of it and would
// otherwise fail for the wrong reason. It deliberately holds a duplicate "phone", an unsorted
// list, a colour in mixed case and an empty list.
Json validJson() {
    return Json::parse(R"({
        "version": 1,
        "model": "retail",
        "brand": {"name": "Maison Nyota", "address": "Rue 12\nDouala", "gradient_start": "#12aBef"},
        "a4_fields": ["phone", "logo", "answer:city", "phone"],
        "pos_fields": [],
        "answers": {"city": "Douala"},
        "customer_profile": {"first_name": "Awa"},
        "revision": 7
    })");
}

// The decoded value is dropped; only the text of the exception matters to the callers.
QString decodeFailure(const Json &json) {
    return messageOf<FormatException>([&] { DocumentPresentation::fromJson(json); });
}

// The count is in bytes, which equals the number of characters for the ASCII letters used here, so
// the length limits can be hit exactly.
std::string repeated(char c, size_t count) { return std::string(count, c); }

} // namespace

TEST(DocumentPresentation, DecodesAndRoundTrips) {
    const auto presentation = DocumentPresentation::fromJson(validJson());
    EXPECT_EQ(presentation.model(), u"retail"_s);
    EXPECT_EQ(presentation.value(u"address"_s), u"Rue 12\nDouala"_s);
    // The second "phone" is gone and the others keep the order of their first appearance.
    EXPECT_EQ(presentation.a4Fields().values(), QStringList({u"phone"_s, u"logo"_s, u"answer:city"_s}));
    // The second argument chooses the list: false looks in a4_fields, which has the logo, and true
    // in pos_fields, which is empty here.
    EXPECT_TRUE(presentation.shows(u"logo"_s, false));
    EXPECT_FALSE(presentation.shows(u"logo"_s, true));
    EXPECT_EQ(presentation.revision(), 7);

    const Json json = presentation.toJson();
    EXPECT_EQ(json["version"], 1);
    // A JSON 1.0 also compares equal to 1, so the integer type needs its own check. It matters
    // most for the revision, where the decoder refuses 1.0.
    EXPECT_TRUE(json["version"].is_number_integer());
    // Written lists are sorted, unlike values() above, so the output does not depend on the order
    // in which fields were picked.
    EXPECT_EQ(json["a4_fields"], Json::parse(R"(["answer:city", "logo", "phone"])"));
    EXPECT_TRUE(json["revision"].is_number_integer());
    // The list now comes back in sorted order, yet the objects are equal, so comparing two
    // selections must ignore order.
    EXPECT_EQ(DocumentPresentation::fromJson(json), presentation);

    // An empty profile is left out, and null reads as empty.
    Json nullProfile = validJson();
    nullProfile["customer_profile"] = nullptr;
    const auto withoutProfile = DocumentPresentation::fromJson(nullProfile);
    EXPECT_TRUE(withoutProfile.customerProfile().isEmpty());
    EXPECT_FALSE(withoutProfile.toJson().contains("customer_profile"));
    // A missing key must read like null, since toJson omits an empty profile and its output has to
    // decode again.
    nullProfile.erase("customer_profile");
    EXPECT_EQ(DocumentPresentation::fromJson(nullProfile), withoutProfile);
}

TEST(DocumentPresentation, DefaultsAndCopies) {
    const auto defaults = DocumentPresentation::defaults();
    EXPECT_EQ(defaults.model(), u"training"_s);
    EXPECT_EQ(defaults.a4Fields(), DocumentTextSet({u"author"_s, u"email"_s, u"phone"_s}));
    EXPECT_EQ(defaults.posFields(), DocumentTextSet({u"phone"_s, u"author"_s}));
    EXPECT_EQ(DocumentPresentation::fromJson(defaults.toJson()), defaults);

    const auto stored = DocumentPresentation::fromJson(validJson());
    // Each with-method returns a new presentation, so calls can be chained. What is not named in
    // the call carries over, including the revision, which a copy does not increase.
    const auto copy = stored.withModel(u"fitness"_s).withAnswers({{u"age"_s, u"31"_s}});
    EXPECT_EQ(copy.model(), u"fitness"_s);
    EXPECT_EQ(copy.answers().value(u"age"_s), u"31"_s);
    EXPECT_EQ(copy.brand(), stored.brand());
    EXPECT_EQ(copy.revision(), 7);
    EXPECT_EQ(stored.model(), u"retail"_s);
}

TEST(DocumentPresentation, RefusesEachViolationWithItsMessage) {
    // The change is applied to a fresh validJson, so rows cannot influence one another. A
    // std::function is used because some of the lambdas capture the answers helper.
    struct Case {
        const char *what;
        std::function<void(Json &)> change;
        QString message; // empty: accepted
    };
    const QString incompatible = u"Présentation documentaire incompatible"_s;
    const QString invalid = u"Contenu documentaire invalide"_s;
    // Unknown brand keys also give this message, not only oversized content, as the slogan row
    // shows.
    const QString tooLong = u"Contenu documentaire trop long"_s;
    const QString colour = u"Couleur de facture invalide"_s;
    // One message covers brand texts and encoded images. The limit depends on the key: the
    // conditions texts stop at 8000 characters and the message at 4000, while a base64 image may
    // be far longer.
    const QString bulky = u"Élément de marque trop volumineux"_s;
    const QString revision = u"Révision invalide"_s;
    const QString selection = u"Sélection documentaire invalide"_s;
    // The keys k0, k1 and so on are distinct, so the object has exactly count entries; a repeated
    // key would overwrite the earlier one and miss the limit.
    auto answers = [](int count) {
        Json object = Json::object();
        for (int i = 0; i < count; ++i) {
            object["k" + std::to_string(i)] = "v";
        }
        return object;
    };
    // Limits are tested in pairs, the last accepted value and the first refused one: 500 and 501
    // answers, 40 and 41 profile entries, 180 and 181 characters in a field name. The lists of 500
    // and 501 fields repeat the same "x", which would collapse to a single entry, so the count
    // must be taken before duplicates are removed. An empty colour is accepted, but a missing
    // revision or field list is not.
    const std::vector<Case> cases{
        {"version 2", [](Json &j) { j["version"] = 2; }, incompatible},
        {"version as text", [](Json &j) { j["version"] = "1"; }, incompatible},
        {"unknown model", [](Json &j) { j["model"] = "bakery"; }, incompatible},
        {"not an object", [](Json &j) { j = Json::array(); }, incompatible},
        {"no answers", [](Json &j) { j.erase("answers"); }, invalid},
        {"numeric brand value", [](Json &j) { j["brand"]["name"] = 3; }, invalid},
        {"profile list", [](Json &j) { j["customer_profile"] = Json::array(); }, invalid},
        {"unknown brand key", [](Json &j) { j["brand"]["slogan"] = "x"; }, tooLong},
        {"500 answers", [&](Json &j) { j["answers"] = answers(500); }, {}},
        {"501 answers", [&](Json &j) { j["answers"] = answers(501); }, tooLong},
        {"40 profile entries", [&](Json &j) { j["customer_profile"] = answers(40); }, {}},
        {"41 profile entries", [&](Json &j) { j["customer_profile"] = answers(41); }, tooLong},
        {"answer of 1000", [](Json &j) { j["answers"]["city"] = repeated('a', 1000); }, {}},
        {"answer of 1001", [](Json &j) { j["answers"]["city"] = repeated('a', 1001); }, tooLong},
        {"profile value of 1001", [](Json &j) { j["customer_profile"]["x"] = repeated('a', 1001); }, tooLong},
        {"colour with G", [](Json &j) { j["brand"]["gradient_start"] = "#12345G"; }, colour},
        {"colour of five digits", [](Json &j) { j["brand"]["border_color"] = "#12345"; }, colour},
        {"colour without #", [](Json &j) { j["brand"]["border_color"] = "123456"; }, colour},
        {"empty colour", [](Json &j) { j["brand"]["border_color"] = ""; }, {}},
        {"conditions of 8000", [](Json &j) { j["brand"]["conditions"] = repeated('c', 8000); }, {}},
        {"conditions_pos of 8001", [](Json &j) { j["brand"]["conditions_pos"] = repeated('c', 8001); }, bulky},
        {"message of 4000", [](Json &j) { j["brand"]["message"] = repeated('m', 4000); }, {}},
        {"message of 4001", [](Json &j) { j["brand"]["message"] = repeated('m', 4001); }, bulky},
        {"revision 0", [](Json &j) { j["revision"] = 0; }, {}},
        {"revision 1.0", [](Json &j) { j["revision"] = 1.0; }, revision},
        {"revision -1", [](Json &j) { j["revision"] = -1; }, revision},
        {"revision as text", [](Json &j) { j["revision"] = "1"; }, revision},
        {"no revision", [](Json &j) { j.erase("revision"); }, revision},
        {"number in a4_fields", [](Json &j) { j["a4_fields"].push_back(3); }, selection},
        {"no pos_fields", [](Json &j) { j.erase("pos_fields"); }, selection},
        {"field of 180", [](Json &j) { j["pos_fields"].push_back(repeated('f', 180)); }, {}},
        {"field of 181", [](Json &j) { j["pos_fields"].push_back(repeated('f', 181)); }, selection},
        {"501 fields", [](Json &j) { j["a4_fields"] = Json(std::vector<std::string>(501, "x")); }, selection},
        {"500 fields", [](Json &j) { j["a4_fields"] = Json(std::vector<std::string>(500, "x")); }, {}},
    };
    for (const auto &c : cases) {
        Json json = validJson();
        c.change(json);
        if (c.message.isEmpty()) {
            EXPECT_NO_THROW(DocumentPresentation::fromJson(json)) << c.what;
        } else {
            EXPECT_EQ(decodeFailure(json), c.message) << c.what;
        }
    }
}

TEST(DocumentPresentation, ChecksBrandImagesBeforeDecoding) {
    const QByteArray square = pngBytes(1600, 1600);
    // A plain white image compresses well. If it ever passed the byte limit, the 1600 x 1600 row
    // would test size instead of dimensions, so the test stops here.
    ASSERT_LT(square.size(), 512 * 1024);
    QByteArray wrongSignature = square;
    // Byte 1 of a PNG is the letter P. Changing it breaks the signature while the length and the
    // stored dimensions stay right.
    wrongSignature[1] = 'Q';
    QByteArray jpeg("\xFF\xD8\xFF\xE0", 4);
    // The padding brings the data to 44 bytes, so it is refused for its signature and not for
    // being too short.
    jpeg.append(QByteArray(40, '\0'));

    // The value is the text placed in the brand map, which lets a row hold something that is not
    // base64 at all.
    struct Case {
        const char *what;
        QString value;
        QString message; // empty: accepted
    };
    // A PNG states its width and height within the first 24 bytes, so 23 bytes are too few to
    // check. The oversized row has 24 + 524265 = 524289 bytes, one above the limit; in base64 that
    // is 699052 characters, still below 700000, so the byte limit is what refuses it. The last row
    // has 700004 characters, a multiple of four made of valid letters, so only its length is
    // wrong.
    const std::vector<Case> cases{
        {"1600 x 1600", base64(square), {}},
        {"1 x 1", base64(pngBytes(1, 1)), {}},
        {"1601 wide", base64(pngBytes(1601, 1)), u"Dimensions image invalides"_s},
        {"1601 high", base64(pngBytes(1, 1601)), u"Dimensions image invalides"_s},
        {"truncated to 23 bytes", base64(square.left(23)), u"Image PNG requise"_s},
        {"wrong signature", base64(wrongSignature), u"Image PNG requise"_s},
        {"jpeg", base64(jpeg), u"Image PNG requise"_s},
        {"over 512 KiB", base64(square.left(24) + QByteArray(524288 - 23, 'x')), u"Image PNG requise"_s},
        {"not base64", u"%%%%"_s, u"Image Base64 invalide"_s},
        {"over 700000 characters", QString(700004, u'A'), u"Élément de marque trop volumineux"_s},
    };
    for (const auto &c : cases) {
        Json json = validJson();
        json["brand"]["logo"] = c.value.toStdString();
        if (c.message.isEmpty()) {
            const auto presentation = DocumentPresentation::fromJson(json);
            // The returned bytes must be the ones sent in, without re-encoding.
            EXPECT_EQ(presentation.image(u"logo"_s), QByteArray::fromBase64(c.value.toLatin1())) << c.what;
        } else {
            EXPECT_EQ(decodeFailure(json), c.message) << c.what;
            // A copy takes any value, but its bytes never leave unchecked.
            const auto copy = DocumentPresentation::defaults().withBrand({{u"stamp"_s, c.value}});
            // The stamp key is used here where decoding used the logo, so the same messages are
            // expected for both.
            EXPECT_EQ(messageOf<FormatException>([&] { (void)copy.image(u"stamp"_s); }), c.message) << c.what;
        }
    }
    // Exactly 524288 bytes is the largest accepted size.
    EXPECT_NO_THROW(checkBrandPng(square.left(24) + QByteArray(524288 - 24, 'x')));
    // An image that was not set gives an empty optional and no exception.
    EXPECT_FALSE(DocumentPresentation::defaults().image(u"logo"_s).has_value());
}

TEST(DocumentAnswerFields, PrintableTexts) {
    const QString structured = u"Pièce jointe / information structurée disponible dans Quorel"_s;
    const QString link = u"Lien ou pièce jointe disponible dans Quorel"_s;
    // List items are made printable one by one and joined with a comma, skipping empty ones:
    // "Douala", "" and an object give Douala followed by the notice. Links are found anywhere in
    // the text and in either case. The number 12.0 keeps its decimal.
    const std::vector<std::pair<const char *, QString>> cases{
        {"null", {}},
        {R"(["Douala", "", {"a": 1}])", u"Douala, "_s + structured},
        {R"({"file": "x"})", structured},
        {R"("  Awa  ")", u"Awa"_s},
        {R"("voir HTTPS://exemple.cm")", link},
        {R"("Data:image/png;base64,AAAA")", link},
        {"12", u"12"_s},
        {"12.0", u"12.0"_s},
        {"true", u"true"_s},
    };
    for (const auto &[json, expected] : cases) {
        EXPECT_EQ(DocumentAnswerFields::printable(Json::parse(json)), expected) << json;
    }
}

TEST(DocumentAnswerFields, SafeAnswers) {
    struct Case {
        const char *key;
        const char *value;
        bool safe;
    };
    // Key words such as token are found inside a longer key and regardless of case. Among values,
    // numbers, booleans and ordinary text pass, while blank text, links, bearer tokens, dotted
    // tokens, lists, objects and null are refused.
    const std::vector<Case> cases{
        {"age", "31", true},
        {"city", R"("Douala")", true},
        {"paid", "true", true},
        {"access_Token", R"("abc")", false},
        {"user_password", R"("abc")", false},
        {"note", R"("voir http://x.cm")", false},
        {"note", R"("  ")", false},
        {"note", R"("Bearer abc")", false},
        {"note", R"("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.sig")", false},
        {"note", R"(["a"])", false},
        {"note", R"({"a": 1})", false},
        {"note", "null", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DocumentAnswerFields::safe(QString::fromUtf8(c.key), Json::parse(c.value)), c.safe)
            << c.key << " " << c.value;
    }
    // A value may have 1000 characters, the same limit that decoding a presentation puts on an
    // answer, and a key may have 160.
    EXPECT_TRUE(DocumentAnswerFields::safe(u"note"_s, QString(1000, u'a')));
    EXPECT_FALSE(DocumentAnswerFields::safe(u"note"_s, QString(1001, u'a')));
    EXPECT_TRUE(DocumentAnswerFields::safe(QString(160, u'k'), u"v"_s));
    EXPECT_FALSE(DocumentAnswerFields::safe(QString(161, u'k'), u"v"_s));
}

TEST(DocumentAnswerFields, FromSourceKeepsPrintableSafeAnswers) {
    // The link and the list survive as notices although safe refuses such raw values, so the
    // printable text is what gets kept. The token, the empty answer and both shop_ entries
    // disappear; the shop_ ones hold ordinary values, so their keys decide.
    const auto answers = DocumentAnswerFields::fromSource(Json::parse(R"({
        "city": " Douala ",
        "id_card": "https://files.example/id.png",
        "documents": [{"name": "x"}],
        "session_token": "abc",
        "empty": "",
        "age": 31,
        "shop_customer": "Awa",
        "shop_shipping_minor": 500
    })"));
    EXPECT_EQ(answers, DocumentTextMap({{u"city"_s, u"Douala"_s},
                                        {u"id_card"_s, u"Lien ou pièce jointe disponible dans Quorel"_s},
                                        {u"documents"_s, u"Pièce jointe / information structurée disponible dans Quorel"_s},
                                        {u"age"_s, u"31"_s}}));
}

TEST(DocumentAnswerFields, Labels) {
    // The full key counts: age and customer.age have different labels. A key without a label of
    // its own falls back to its text with underscores turned into spaces.
    const std::vector<std::pair<QString, QString>> cases{
        {u"first_name"_s, u"Prénom"_s},
        {u"country"_s, u"Pays renseigné dans Quorel"_s},
        {u"age"_s, u"Âge déclaré"_s},
        {u"customer.age"_s, u"Âge"_s},
        {u"price_paid"_s, u"Paiement déclaré dans le formulaire"_s},
        {u"shop_ordered_at"_s, u"Date de commande"_s},
        {u"favourite_colour_2"_s, u"favourite colour 2"_s},
    };
    for (const auto &[key, label] : cases) {
        EXPECT_EQ(DocumentAnswerFields::label(key), label) << key;
    }
}
