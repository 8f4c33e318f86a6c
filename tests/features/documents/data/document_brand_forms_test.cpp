/*
 * Drives the loading of a brand's forms and of its country list against a fake transport that is
 * given a reply under a name and records the calls made. The form loader drops elements it cannot
 * use but throws when the whole reply is unusable or refused. The country loader turns those same
 * failures into the built-in list. A test sets the reply first, then calls load(), then inspects
 * the result and the recorded call. The last test needs no transport and checks the flag text
 * built from a country code.
 */
#include "features/documents/data/document_brand_countries.h"
#include "features/documents/data/document_quorel_fields.h"

#include "await_task.h"
#include "core/domain/ledgra_errors.h"
#include "core/persistence/repository_errors.h"
#include "fake_ledgra_transport.h"
#include "failure_text.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace ledgra {
namespace {

// Replies and call counts are looked up by this exact text. The table below uses the same
// "schema.name" shape, although its request carries schema and table as two separate values.
const QString kForms = u"ledgra.list_brand_quorel_forms_v1"_s;
const QString kCountries = u"public.country_normalization"_s;

QByteArray text(const Json &value) {
    return QByteArray::fromStdString(value.dump());
}

// Builds a form that passes the filters, then overwrites top-level keys. update() does not merge
// nested objects, so passing "schema" replaces the whole schema. Passing nullptr leaves the key
// present with a JSON null; it does not remove it.
Json form(const Json &changes = Json::object()) {
    Json value{{"id", "f-1"},
               {"title", "Inscription"},
               {"usage_contract_version", 1},
               {"business_usage", "billing"},
               {"invoice_eligible", true},
               {"schema", {{"fields", Json::array({{{"key", "name"}, {"label", "Nom"}}})}}}};
    value.update(changes);
    return value;
}

// The loader is built from the transport, so the transport must stay declared first: members are
// constructed in declaration order.
struct FormsTest : ::testing::Test {
    test::FakeLedgraTransport transport;
    DocumentQuorelFields fields{transport};

    // An exception raised while loading comes out of this call, which lets the failure test wrap
    // load() directly.
    QList<DocumentFormOption> load() {
        return test::awaitTask(fields.loadForms(WorkspaceId(u"w-1"_s), BusinessProfileId(u"b-1"_s), StoreId(u"s-1"_s)));
    }
};

TEST_F(FormsTest, AsksForTheScopeAndKeepsTheFormsInOrder) {
    // The second form has a null title and is still kept; it gets the default title "Formulaire"
    // instead of being skipped.
    transport.answer(kForms, text(Json::array({form(), form({{"id", "f-2"}, {"title", nullptr}})})));
    const QList<DocumentFormOption> forms = load();
    ASSERT_EQ(transport.callCount(kForms), 1);
    EXPECT_EQ(transport.lastCall().parameters,
              (Json{{"p_workspace_id", "w-1"}, {"p_business_profile_id", "b-1"}, {"p_store_id", "s-1"}}));
    ASSERT_EQ(forms.size(), 2);
    EXPECT_EQ(forms.at(0), (DocumentFormOption{u"f-1"_s, u"Inscription"_s, DocumentTextMap{{u"name"_s, u"Nom"_s}}}));
    EXPECT_EQ(forms.at(1).id, u"f-2"_s);
    EXPECT_EQ(forms.at(1).title, u"Formulaire"_s);
}

TEST_F(FormsTest, SkipsEveryFormThatFailsAFilter) {
    // Apart from the bare string, an element differs from the accepted form in one key, so an
    // empty result points at the filter for that key. Types are strict here: the texts "true" and
    // "1" do not stand in for true and 1.
    const std::vector<std::pair<const char *, Json>> cases{
        {"not an object", Json("f-1")},
        {"eligible as text", form({{"invoice_eligible", "true"}})},
        {"version 2", form({{"usage_contract_version", 2}})},
        {"version as text", form({{"usage_contract_version", "1"}})},
        {"another usage", form({{"business_usage", "marketing"}})},
        {"empty id", form({{"id", ""}})},
        {"no id", form({{"id", nullptr}})},
        {"fields not a list", form({{"schema", {{"fields", Json::object()}}}})},
        {"no schema", form({{"schema", nullptr}})},
    };
    for (const auto &[name, element] : cases) {
        transport.answer(kForms, text(Json::array({element})));
        EXPECT_TRUE(load().isEmpty()) << name;
    }
}

TEST_F(FormsTest, FieldKeysComeFromKeyOrIdAndTheFirstLabelWins) {
    // Read in order: id 7 gives key "7", which also serves as its label; the entry with a label
    // alone is dropped; an empty key drops the entry without falling back to its id; the bare
    // string is dropped. "city" appears twice and keeps "Ville". The numbers 12 and 3 become
    // texts. Three keys remain, in order of first appearance.
    const Json fieldsList = Json::array({
        {{"id", 7}},
        {{"label", "Sans clé"}},
        {{"key", ""}, {"id", "ignored"}},
        "not an object",
        {{"key", "city"}, {"label", "Ville"}},
        {{"key", "city"}, {"label", "Commune"}},
        {{"key", 12}, {"label", 3}},
    });
    transport.answer(kForms, text(Json::array({form({{"id", 42}, {"schema", {{"fields", fieldsList}}}})})));
    const QList<DocumentFormOption> forms = load();
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms.at(0).id, u"42"_s);
    EXPECT_EQ(forms.at(0).fields.keys(), (QStringList{u"7"_s, u"city"_s, u"12"_s}));
    EXPECT_EQ(forms.at(0).fields.value(u"7"_s), u"7"_s);
    EXPECT_EQ(forms.at(0).fields.value(u"city"_s), u"Ville"_s);
    EXPECT_EQ(forms.at(0).fields.value(u"12"_s), u"3"_s);
}

TEST_F(FormsTest, AReplyThatIsNoListAndARefusalFail) {
    // An object is refused even though it holds a list under "forms": the reply itself has to be
    // the list. The refusal below surfaces as another exception type, with a message naming the
    // operation.
    transport.answer(kForms, R"({"forms": []})");
    EXPECT_EQ(test::messageOf<FormatException>([&] { load(); }), u"Quorel indisponible"_s);
    transport.fail(kForms, test::FakeLedgraTransport::restError(u"42501"_s, u"denied"_s, 403));
    EXPECT_EQ(test::messageOf<RepositoryException>([&] { load(); }),
              u"Accès refusé pour lecture des formulaires de la marque."_s);
}

struct CountriesTest : ::testing::Test {
    test::FakeLedgraTransport transport;

    QList<BrandCountry> load() { return test::awaitTask(loadBrandCountries(transport)); }
};

TEST_F(CountriesTest, ReadsTheTableAndKeepsUsableRowsInOrder) {
    // Two of five rows survive. "1-684" is kept as written, and only phoneCode() removes the
    // hyphen and adds the plus sign. "12345" is too long, one row has an empty name and one has no
    // eus_code. The number 237 is accepted like text. Samoa stays ahead of Cameroun, so the loader
    // keeps the reply's order and does not sort again.
    transport.answer(kCountries,
                     text(Json::array({
                         {{"country_name", "Samoa américaines"}, {"country_code", "AS"}, {"eus_code", "1-684"}},
                         {{"country_name", "Trop long"}, {"country_code", "XX"}, {"eus_code", "12345"}},
                         {{"country_name", ""}, {"country_code", "YY"}, {"eus_code", "12"}},
                         {{"country_name", "Sans code"}, {"country_code", "ZZ"}},
                         {{"country_name", "Cameroun"}, {"country_code", "CM"}, {"eus_code", 237}},
                     })));
    const QList<BrandCountry> countries = load();
    ASSERT_EQ(transport.calls().size(), 1);
    EXPECT_EQ(transport.lastCall().request,
              (RemoteSelectRequest{u"public"_s, u"country_normalization"_s, u"country_name,country_code,eus_code"_s,
                                   u"country_name"_s, 500, {}}));
    ASSERT_EQ(countries.size(), 2);
    EXPECT_EQ(countries.at(0), (BrandCountry{u"Samoa américaines"_s, u"AS"_s, u"1-684"_s}));
    EXPECT_EQ(countries.at(0).phoneCode(), u"+1684"_s);
    EXPECT_EQ(countries.at(1).phoneCode(), u"+237"_s);
}

TEST_F(CountriesTest, NoUsableRowOrAFailedReadGivesTheBuiltInList) {
    // Queued replies are consumed one per load(), so the loop index tells which one failed: 0 is
    // an empty list, 1 a row with no usable code, 2 a refused read, 3 an object in place of rows.
    transport.answerOnce(kCountries, "[]");
    transport.answerOnce(kCountries, R"([{"country_name": "Nulle part", "eus_code": "abc"}])");
    transport.failOnce(kCountries, test::FakeLedgraTransport::restError(u"PGRST205"_s, u"missing"_s, 404));
    transport.answerOnce(kCountries, R"({"not": "rows"})");
    for (int i = 0; i < 4; ++i) {
        const QList<BrandCountry> countries = load();
        // The fixed size catches a change in the built-in list itself, which the comparison below
        // cannot see because both sides would change together.
        ASSERT_EQ(countries.size(), 63) << i;
        EXPECT_EQ(countries, builtInBrandCountries()) << i;
    }
    const QList<BrandCountry> &builtIn = builtInBrandCountries();
    EXPECT_EQ(builtIn.first(), (BrandCountry{u"Afghanistan"_s, u"AF"_s, u"93"_s}));
    EXPECT_EQ(builtIn.last(), (BrandCountry{u"Turquie"_s, u"TR"_s, u"90"_s}));
    const auto at = [&](const char16_t *code) {
        return std::find_if(builtIn.begin(), builtIn.end(), [code](const BrandCountry &c) { return c.code == code; });
    };
    // Iterators into one list compare by position, so this requires Canada to come before the
    // United States.
    EXPECT_LT(at(u"CA"), at(u"US"));
}

TEST(BrandCountryTest, FlagIsTwoRegionalIndicatorsOrTheGlobe) {
    // Regional indicators start at U+1F1E6 for A, so C is two further on and M twelve. The input
    // "cm " is lower case with a trailing space, so the code is trimmed and upper-cased before it
    // is mapped.
    const char32_t cameroon[] = {0x1F1E8, 0x1F1F2};
    EXPECT_EQ((BrandCountry{u"Cameroun"_s, u"cm "_s, u"237"_s}).flag(), QString::fromUcs4(cameroon, 2));
    for (const QString &code : {u"C1"_s, QString(), u"CMR"_s, u"É1"_s}) {
        EXPECT_EQ((BrandCountry{u"X"_s, code, u"1"_s}).flag(), u"🌐"_s) << code.toStdString();
    }
}

} // namespace
} // namespace ledgra
