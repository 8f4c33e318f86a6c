/*
 * Drives the category calls of a catalog administration repository against a fake transport, with
 * no server involved. A test sets a JSON reply under a procedure name, calls listCategories,
 * saveCategory or assignCategory, then compares the decoded value or the exception message, and
 * often the parameters the transport recorded. The row helpers start from a well-formed row and
 * override chosen fields, so a refusal can be traced to the field that was changed. Where input
 * has to be refused locally, the list of recorded calls must stay empty, which separates checks
 * made before the call from checks made on the reply.
 */
#include "features/catalog/data/supabase_catalog_administration_repository.h"

#include "await_task.h"
#include "features/catalog/catalog_test_rows.h"
#include "core/domain/ledgra_errors.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"
#include "features/catalog/data/catalog_administration_codec.h"

#include <gtest/gtest.h>

namespace ledgra {
namespace {

using test::articleId;
using test::catalogRow;
using test::jsonText;

const QString kWorkspace = test::kCatalogWorkspace;
const QString kListCategories = QStringLiteral("ledgra.list_catalog_categories_v1");
const QString kSaveCategory = QStringLiteral("ledgra.save_catalog_category_v1");
const QString kAssign = QStringLiteral("ledgra.assign_catalog_category_v1");

// Pads n with zeros to 12 decimal digits, the length of the last UUID group: categoryId(3) ends in
// 000000000003. The leading "c" matters too, because it gives upper-casing something to change in
// the tests on letter case.
QString categoryId(int n) {
    return QStringLiteral("c0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// The defaults form a row the repository accepts, and changes replaces keys of the same name while
// leaving the others alone. Revision and count are text on purpose: a revision sent as the JSON
// number 2 is refused below with "Entier exact requis."
Json categoryRow(int n, const Json &changes = Json::object()) {
    Json row{{"id", categoryId(n).toStdString()},
             {"workspace_id", kWorkspace.toStdString()},
             {"name", "Catégorie " + std::to_string(n)},
             {"is_active", true},
             {"revision", "2"},
             {"product_count", "5"}};
    row.update(changes);
    return row;
}

// Ids run from 1 to count without repeats, so a refusal of a long list comes from its length and
// not from a duplicate.
Json categoriesReply(int count) {
    Json items = Json::array();
    for (int n = 1; n <= count; ++n) {
        items.push_back(categoryRow(n));
    }
    return Json{{"can_manage", true}, {"items", items}};
}

// Builds the record through the codec instead of by hand, so a test selection carries the id,
// category and revision as decoding leaves them.
CatalogRecord recordOf(int n, const Json &changes = Json::object()) {
    return CatalogAdministrationCodec::decode(catalogRow(n, changes), test::catalogWorkspace(), test::catalogBrand(),
                                              false);
}

// The transport is declared before the repository because members are built in declaration order
// and the repository is handed the transport. GoogleTest creates a new fixture for each test, so
// replies and recorded calls don't carry over from one test to the next.
struct CategoriesTest : ::testing::Test {
    test::FakeLedgraTransport transport;
    SupabaseCatalogAdministrationRepository repository{transport, true};

    std::vector<CatalogCategory> list() { return test::awaitTask(repository.listCategories(test::catalogWorkspace())); }
    // Gives back the text of the FormatException raised by list(), so that a test tells one
    // refusal from another and not merely that something was thrown.
    QString listFailure() {
        return test::messageOf<FormatException>([&] { list(); });
    }
    void assign(std::optional<QString> category, std::vector<CatalogRecord> records) {
        test::awaitTask(repository.assignCategory(test::catalogBrand(), std::move(category), std::move(records),
                                                  test::catalogWorkspace()));
    }
    QString assignFailure(std::optional<QString> category, std::vector<CatalogRecord> records) {
        return test::messageOf<FormatException>([&] { assign(std::move(category), std::move(records)); });
    }
};

TEST_F(CategoriesTest, ListsTheWorkspaceCategoriesInReplyOrder) {
    Json reply = categoriesReply(2);
    // Puts category 2 ahead of category 1. A repository that sorted by id or by number would
    // return 1 then 2 and fail the comparison.
    std::swap(reply["items"][0], reply["items"][1]);
    reply["items"][0]["name"] = "  Savons  ";
    transport.answer(kListCategories, jsonText(reply));
    // The workspace id goes in upper-cased, yet the parameter expected below is kWorkspace as
    // written: the caller's letter case must not reach the call.
    const auto categories = test::awaitTask(repository.listCategories(WorkspaceId(kWorkspace.toUpper())));
    EXPECT_EQ(categories, (std::vector<CatalogCategory>{
                              CatalogCategory(categoryId(2), QStringLiteral("Savons"), true, 2, 5),
                              CatalogCategory(categoryId(1), QStringLiteral("Catégorie 1"), true, 2, 5)}));
    EXPECT_EQ(transport.lastCall().parameters, (Json{{"p_workspace_id", kWorkspace.toStdString()}}));

    // Pins the limit from both sides: 1000 categories are accepted, 1001 are refused as a whole
    // and not cut short.
    transport.answer(kListCategories, jsonText(categoriesReply(1000)));
    EXPECT_EQ(list().size(), 1000u);
    transport.answer(kListCategories, jsonText(categoriesReply(1001)));
    EXPECT_EQ(listFailure(), QStringLiteral("Registre trop grand."));
}

TEST_F(CategoriesTest, RefusesMalformedRegisters) {
    struct Case {
        Json reply;
        const char *message;
    };
    Json duplicate = categoriesReply(2);
    // The second id is the first one in upper case, C0000000 against c0000000. Comparing the raw
    // texts would miss the repeat, so ids have to be normalised before the duplicate check.
    duplicate["items"][1]["id"] = categoryId(1).toUpper().toStdString();
    const auto withRow = [](const Json &changes) {
        return Json{{"can_manage", true}, {"items", {categoryRow(1, changes)}}};
    };
    // The first cases break the envelope, the later ones a single field of an otherwise good row.
    // The messages show which check refuses a value: "0" is read as an integer and then refused as
    // a revision, whereas "-1" already fails as an integer. 9007199254740992 is 2^53, one past the
    // range in which a double represents each integer exactly.
    const std::vector<Case> cases{
        {duplicate, "Identité catégorie dupliquée."},
        {Json::array(), "Objet requis."},
        {{{"can_manage", false}, {"items", Json::array()}}, "Catégories indisponibles."},
        {{{"can_manage", true}}, "Catégories indisponibles."},
        {{{"can_manage", true}, {"items", {1}}}, "Objet requis."},
        {withRow({{"workspace_id", test::kOtherBrand.toStdString()}}), "Catégorie hors périmètre."},
        {withRow({{"is_active", "true"}}), "Catégorie hors périmètre."},
        {withRow({{"revision", 2}}), "Entier exact requis."},
        {withRow({{"revision", "0"}}), "Révision invalide."},
        {withRow({{"revision", "9007199254740992"}}), "Entier hors précision."},
        {withRow({{"product_count", "-1"}}), "Entier exact requis."},
        {withRow({{"id", "c1"}}), "UUID invalide pour category"},
        {withRow({{"name", "   "}}), "Texte invalide pour category"},
        {withRow({{"name", std::string(101, 'a')}}), "Texte invalide pour category"},
    };
    // The cases have no names, so the reply itself is printed to identify the one that failed.
    for (const Case &c : cases) {
        transport.answer(kListCategories, jsonText(c.reply));
        EXPECT_EQ(listFailure(), QString::fromUtf8(c.message)) << c.reply.dump();
    }
    // Bytes count as well as characters: 60 two-byte letters are 120 bytes.
    QString accents(60, QChar(0x00e9));
    transport.answer(kListCategories, jsonText(Json{{"can_manage", true},
                                                    {"items", {categoryRow(1, {{"name", accents.toStdString()}})}}}));
    EXPECT_EQ(listFailure(), QStringLiteral("Texte invalide pour category"));
    // A name of the wrong JSON type raises TypeException and not FormatException, so listFailure()
    // can't be used for it.
    transport.answer(kListCategories, jsonText(Json{{"can_manage", true}, {"items", {categoryRow(1, {{"name", 3}})}}}));
    EXPECT_THROW(list(), TypeException);
}

TEST_F(CategoriesTest, SavesACategoryAndChecksItsIdentity) {
    // The reply says active while the request below sends false, and the expected category is
    // active. The returned object is therefore built from the reply and not from the arguments.
    transport.answer(kSaveCategory, jsonText(categoryRow(3, {{"revision", "4"}, {"name", "Huiles"}})));
    const CatalogCategory saved = test::awaitTask(repository.saveCategory(
        3, categoryId(3).toUpper(), false, QStringLiteral("  Huiles "), test::catalogWorkspace()));
    EXPECT_EQ(saved, CatalogCategory(categoryId(3), QStringLiteral("Huiles"), true, 4, 5));
    // The id is expected in lower case and the name trimmed, although both were passed otherwise,
    // and the revision 3 travels as the text "3".
    EXPECT_EQ(transport.lastCall().parameters, (Json{{"p_workspace_id", kWorkspace.toStdString()},
                                                     {"p_category_id", categoryId(3).toStdString()},
                                                     {"p_expected_revision", "3"},
                                                     {"p_name", "Huiles"},
                                                     {"p_is_active", false}}));
    // One completed save accounts for two generation changes; the assignment test expects the same
    // number after one assignment.
    EXPECT_EQ(transport.generationChanges(), 2);

    // Keeps the id at category 3 and the active flag true, so only the revision and the name can
    // explain a refusal.
    const auto saveFailure = [&](std::optional<qint64> revision, const QString &name) {
        return test::messageOf<FormatException>([&] {
            test::awaitTask(repository.saveCategory(revision, categoryId(3), true, name, test::catalogWorkspace()));
        });
    };
    // Forgets the successful save above. Without this the check for an empty call list could not
    // show that the three bad inputs were stopped locally.
    transport.clearCalls();
    EXPECT_EQ(saveFailure(std::nullopt, QStringLiteral("  ")), QStringLiteral("Texte invalide pour category"));
    EXPECT_EQ(saveFailure(std::nullopt, QString(101, QLatin1Char('a'))),
              QStringLiteral("Texte invalide pour category"));
    // Zero is not a way to say "no revision": it is refused, while nullopt goes through to the
    // call further down.
    EXPECT_EQ(saveFailure(0, QStringLiteral("Huiles")), QStringLiteral("Révision invalide."));
    EXPECT_TRUE(transport.calls().isEmpty());

    // Category 3 is saved but the reply describes category 4. The row is well formed, so only
    // comparing its id with the requested one can catch this.
    transport.answer(kSaveCategory, jsonText(categoryRow(4)));
    EXPECT_EQ(saveFailure(std::nullopt, QStringLiteral("Huiles")), QStringLiteral("Identité catégorie invalide."));
    EXPECT_EQ(transport.lastCall().parameters["p_expected_revision"], nullptr);
}

TEST_F(CategoriesTest, AssignsWithTheExpectedRevisionOfEachArticle) {
    // Article 1 already has category A, article 2 has B, article 3 none.
    const std::vector<CatalogRecord> records{
        recordOf(1, {{"category_id", test::kCategoryA.toStdString()}, {"revision", "4"}}),
        recordOf(2, {{"category_id", test::kCategoryB.toStdString()}, {"revision", "6"}}),
        recordOf(3, {{"revision", "1"}})};
    // Makes a reply from pairs of article number and new revision, all under one category. Its
    // revisions are always text, which is why the numeric case further down has to be patched in.
    const auto answer = [](const std::optional<QString> &category, const std::vector<std::pair<int, int>> &revisions) {
        Json items = Json::array();
        for (const auto &[n, revision] : revisions) {
            items.push_back(Json{{"id", articleId(n).toStdString()},
                                 {"workspace_id", kWorkspace.toStdString()},
                                 {"business_profile_id", test::kCatalogBrand.toStdString()},
                                 {"category_id", category ? Json(category->toStdString()) : Json(nullptr)},
                                 {"revision", std::to_string(revision)}});
        }
        return jsonText(Json{{"items", items}});
    };

    // To A: only the articles whose category changes move on, in any order.
    transport.answer(kAssign, answer(test::kCategoryA, {{3, 2}, {1, 4}, {2, 7}}));
    assign(test::kCategoryA.toUpper(), records);
    // Items keep the order of the selection and carry the revision each record held before the
    // change. Article 1 is sent as well, even though its category stays the same.
    EXPECT_EQ(transport.lastCall().parameters,
              (Json{{"p_workspace_id", kWorkspace.toStdString()},
                    {"p_business_profile_id", test::kCatalogBrand.toStdString()},
                    {"p_category_id", test::kCategoryA.toStdString()},
                    {"p_items",
                     {{{"item_id", articleId(1).toStdString()}, {"expected_revision", "4"}},
                      {{"item_id", articleId(2).toStdString()}, {"expected_revision", "6"}},
                      {{"item_id", articleId(3).toStdString()}, {"expected_revision", "1"}}}}}));
    EXPECT_EQ(transport.generationChanges(), 2);

    // Removal: an article without category keeps its revision.
    transport.answer(kAssign, answer(std::nullopt, {{1, 5}, {2, 7}, {3, 1}}));
    assign(std::nullopt, records);
    EXPECT_EQ(transport.lastCall().parameters["p_category_id"], nullptr);

    struct Case {
        const char *name;
        QByteArray reply;
        const char *message;
    };
    // The correct reply for A would be 4, 7 and 2. The "another category" row uses 5, 6 and 2, the
    // right revisions for a move to B, so only its category is wrong. The repeated article also
    // has its right revision and fails for the repeat alone. With two correct rows out of three
    // the message changes to "incomplète".
    const std::vector<Case> cases{
        {"raised a kept revision", answer(test::kCategoryA, {{1, 5}, {2, 7}, {3, 2}}), "Affectation hors périmètre."},
        {"kept a changing one", answer(test::kCategoryA, {{1, 4}, {2, 6}, {3, 2}}), "Affectation hors périmètre."},
        {"another category", answer(test::kCategoryB, {{1, 5}, {2, 6}, {3, 2}}), "Affectation hors périmètre."},
        {"repeated article", answer(test::kCategoryA, {{1, 4}, {1, 4}, {3, 2}}), "Affectation hors périmètre."},
        {"foreign article", answer(test::kCategoryA, {{1, 4}, {2, 7}, {9, 2}}), "Affectation hors périmètre."},
        {"missing one", answer(test::kCategoryA, {{1, 4}, {2, 7}}), "Affectation incomplète."},
        {"number revision", QByteArray(), "Entier exact requis."},
        {"no items", jsonText(Json{{"ok", true}}), "Affectation non confirmée."},
        {"not an object", "[]", "Objet requis."},
    };
    for (const Case &c : cases) {
        QByteArray reply = c.reply;
        // An empty reply marks the case built here: the first revision becomes the number 4, right
        // in value but wrong in type.
        if (reply.isEmpty()) {
            Json numeric = Json::parse(answer(test::kCategoryA, {{1, 4}, {2, 7}, {3, 2}}).toStdString());
            numeric["items"][0]["revision"] = 4;
            reply = jsonText(numeric);
        }
        transport.answer(kAssign, reply);
        EXPECT_EQ(assignFailure(test::kCategoryA, records), QString::fromUtf8(c.message)) << c.name;
    }
}

TEST_F(CategoriesTest, RefusesASelectionBeforeAnyCall) {
    std::vector<CatalogRecord> many;
    for (int n = 1; n <= 101; ++n) {
        many.push_back(recordOf(n));
    }
    EXPECT_EQ(assignFailure(test::kCategoryA, many), QStringLiteral("Sélection invalide."));
    many.pop_back();
    // The two copies of article 1 are not neighbours, so comparing adjacent records would not find
    // the repeat.
    EXPECT_EQ(assignFailure(test::kCategoryA, {recordOf(1), recordOf(2), recordOf(1)}),
              QStringLiteral("Sélection invalide."));
    EXPECT_EQ(assignFailure(test::kCategoryA, {}), QStringLiteral("Sélection invalide."));
    // Decoded under its own brand, so the record itself is consistent. It becomes foreign only
    // when assigned together with the brand used by assign().
    const CatalogRecord foreign =
        CatalogAdministrationCodec::decode(catalogRow(2, {{"business_profile_id", test::kOtherBrand.toStdString()}}),
                                           test::catalogWorkspace(), BusinessProfileId(test::kOtherBrand), false);
    EXPECT_EQ(assignFailure(test::kCategoryA, {recordOf(1), foreign}), QStringLiteral("Produit hors périmètre."));
    EXPECT_EQ(assignFailure(QStringLiteral("c-1"), {recordOf(1)}), QStringLiteral("UUID invalide pour category"));
    EXPECT_TRUE(transport.calls().isEmpty());

    // A hundred distinct articles are one call.
    transport.answer(kAssign, "{}");
    // After pop_back the selection holds 100 articles. The empty object makes the call end in "non
    // confirmée", which is enough to show that the selection was accepted and sent.
    EXPECT_EQ(assignFailure(test::kCategoryA, many), QStringLiteral("Affectation non confirmée."));
    EXPECT_EQ(transport.lastCall().parameters["p_items"].size(), 100u);
}

} // namespace
} // namespace ledgra
