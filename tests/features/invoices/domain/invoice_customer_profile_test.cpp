/*
 * Checks how a customer's details are gathered for an invoice draft, from typed values, a stored
 * presentation, form answers and shop data. value() settles one field, answers() collects the
 * editable ones, enriched() puts them into a presentation for printing, and update() stores one
 * typed value. Texts that look like credentials are kept out on each of these paths. The last test
 * checks which field sections each template type shows.
 */
#include "invoice_test_support.h"

#include "features/invoices/domain/invoice_customer_profile.h"
#include "features/invoices/domain/invoice_customer_sections.h"

namespace ledgra::invoice_testing {
namespace {

// The key must exist in the field catalogue, since the reference returned is to the catalogue
// entry that was found.
const InvoiceCustomerField &field(const QString &key) {
    const InvoiceCustomerField *found = findInvoiceCustomerField(key);
    EXPECT_NE(found, nullptr) << key.toStdString();
    return *found;
}

// Starts from a one-line draft and replaces just the parts that matter here: source answers, typed
// customer values, presentation and template type.
InvoiceDraft customerDraft(Json answers, DocumentTextMap typed = {},
                           std::optional<DocumentPresentation> presentation = std::nullopt,
                           InvoiceTemplateType type = InvoiceTemplateType::training) {
    InvoiceDraftFields fields = draftOf({line(1, 1, 100)}, type).fields();
    fields.sourceAnswers = InvoiceSourceAnswers(std::move(answers));
    fields.customerProfile = std::move(typed);
    fields.presentation = std::move(presentation);
    return InvoiceDraft(std::move(fields));
}

TEST(InvoiceCustomerProfile, ValueTakesTypedThenSourceValues) {
    // One character over the limit of 1000, so the value is passed over and the next source key is
    // tried.
    const QString longText(1001, u'a');
    // A typed value decides even when empty, except for read-only fields. Shop profile data then
    // comes before the form answers, and a field's own key before its other source keys.
    // Candidates that are empty, too long, sensitive or not plain text are skipped, so "Bearer
    // abc.def" under gender gives way to "F" under customer.gender. Within shop data the profile
    // precedes the customer's own fields, and billing precedes delivery: the postal code 237 comes
    // from delivery because billing has none.
    const struct {
        const char *name;
        Json answers;
        DocumentTextMap typed;
        QString key;
        QString expected;
    } cases[] = {
        {"typed wins over the form", {{"customer.first_name", "Awa"}}, {{u"first_name"_s, u"Aïssatou"_s}},
         u"first_name"_s, u"Aïssatou"_s},
        {"typed empty wins too", {{"customer.first_name", "Awa"}}, {{u"first_name"_s, u""_s}}, u"first_name"_s, u""_s},
        {"own key before source keys", {{"first_name", " Binta "}, {"customer.first_name", "Awa"}}, {},
         u"first_name"_s, u"Binta"_s},
        {"read-only ignores typed", {{"customer.privacy_consent", true}},
         {{u"privacy_consent"_s, u"Refusé"_s}}, u"privacy_consent"_s, u"Accepté dans Quorel"_s},
        {"consent refused", {{"privacy_consent", false}}, {}, u"privacy_consent"_s, u"Non accepté dans Quorel"_s},
        {"identity document of any kind", {{"customer.identity_document", {{"url", "x"}}}}, {}, u"id_card_file"_s,
         u"Pièce disponible dans Quorel"_s},
        {"too long, next key", {{"customer.occupation", longText.toStdString()}, {"Tellura:Profession", "Couturière"}},
         {}, u"profession"_s, u"Couturière"_s},
        {"bearer credential, next key", {{"gender", "Bearer abc.def"}, {"customer.gender", "F"}}, {}, u"sex"_s,
         u"F"_s},
        {"empty values are skipped", {{"gender", ""}, {"customer.gender", Json::array()}, {"Tellura:Sexe", "M"}}, {},
         u"sex"_s, u"M"_s},
        {"numbers keep their form", {{"customer.age", 34}}, {}, u"age"_s, u"34"_s},
        {"lists and maps are no text", {{"customer.age", Json::array({34})}, {"Tellura:Age", {{"v", 1}}}}, {},
         u"age"_s, u""_s},
        {"shop profile first",
         {{"customer.first_name", "Awa"}, {"shop_customer_profile", {{"first_name", "Mariam"}}}}, {},
         u"first_name"_s, u"Mariam"_s},
        {"shop customer profile", {{"shop_customer", {{"profile", {{"city", "Douala"}}}, {"city", "Yaoundé"}}}}, {},
         u"city"_s, u"Douala"_s},
        {"billing line1 is the district", {{"shop_customer", {{"billing_address", {{"line1", "Rue 12, Akwa"}}}}}}, {},
         u"district"_s, u"Rue 12, Akwa"_s},
        {"billing country name",
         {{"shop_customer", {{"billing_address", {{"country", ""}, {"country_name", "Cameroun"}}}}}}, {},
         u"residence_country"_s, u"Cameroun"_s},
        {"delivery after billing",
         {{"shop_customer",
           {{"billing_address", {{"city", "Douala"}}},
            {"delivery_address", {{"city", "Kribi"}, {"postal_code", "237"}}}}}},
         {}, u"postal_code"_s, u"237"_s},
        {"nothing found", Json::object(), {}, u"region"_s, u""_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InvoiceCustomerProfile::value(customerDraft(c.answers, c.typed), field(c.key)), c.expected);
    }
}

TEST(InvoiceCustomerProfile, SensitiveTexts) {
    // Case is ignored throughout, but position matters. "Bearer" needs white space after it, "eyJ"
    // needs at least one more character before the dot, a parameter needs a leading ? or & and its
    // exact name, and "data:" must open the text. So "?tokens=1" and "mes data:x" are accepted.
    const struct {
        QString text;
        bool sensitive;
    } cases[] = {
        {u"Bearer abc"_s, true},
        {u"voir BEARER\tabc"_s, true},
        {u"Bearerabc"_s, false},
        {u"eyJhbGciOiJIUzI1NiJ9.e30"_s, true},
        {u"EYJabc."_s, true},
        {u"eyJ."_s, false},
        {u"https://x.test/a?token=1"_s, true},
        {u"https://x.test/a?b=2&Access_Token=1"_s, true},
        {u"?refresh_token=x"_s, true},
        {u"&signature=x"_s, true},
        {u"?tokens=1"_s, false},
        {u"token=1"_s, false},
        {u"data:image/png;base64,AAAA"_s, true},
        {u"DATA:text"_s, true},
        {u"mes data:x"_s, false},
        {u"Awa Diallo"_s, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(InvoiceCustomerProfile::isSensitive(c.text), c.sensitive) << c.text.toStdString();
    }
}

TEST(InvoiceCustomerProfile, ACredentialTypedOrStoredIsNeverShown) {
    const DocumentPresentation stored =
        DocumentPresentation::defaults().withCustomerProfile({{u"city"_s, u"https://x.test/?token=abc"_s}});
    // The stored city holds an address with a token, while the form answer holds a harmless one.
    // The stored value still decides, and the result is empty instead of "Douala".
    const auto draft = customerDraft({{"customer.residence_city", "Douala"}}, {}, stored);
    EXPECT_EQ(InvoiceCustomerProfile::value(draft, field(u"city"_s)), u""_s);
    const auto enriched = InvoiceCustomerProfile::enriched(draft);
    ASSERT_TRUE(enriched);
    EXPECT_EQ(enriched->customerProfile().value(u"city"_s), u""_s);
    // Updating another field also drops the stored credential, so the draft does not carry it on.
    const auto updated = InvoiceCustomerProfile::update(draft, field(u"region"_s), u"Littoral"_s);
    EXPECT_EQ(updated.customerProfile().value(u"city"_s), u""_s);
    EXPECT_EQ(updated.customerProfile().value(u"region"_s), u"Littoral"_s);
}

TEST(InvoiceCustomerProfile, AnswersListEditableFieldsThatHaveOrWereGivenAValue) {
    // The expected keys come from three places: the names from the form, region from typed values
    // and city from the stored presentation. Region is kept although empty, because it was typed.
    // The consent has a value but is read-only, so it is left out.
    const auto draft = customerDraft({{"customer.last_name", "Diallo"}, {"customer.first_name", "Awa"},
                                      {"customer.privacy_consent", true}},
                                     {{u"region"_s, u""_s}},
                                     DocumentPresentation::defaults().withCustomerProfile({{u"city"_s, u"Douala"_s}}));
    const auto answers = InvoiceCustomerProfile::answers(draft);
    // The order is checked as well: alphabetical order would put city first, but it comes last
    // here.
    EXPECT_EQ(answers.keys(), (QStringList{u"first_name"_s, u"last_name"_s, u"region"_s, u"city"_s}));
    EXPECT_EQ(answers.value(u"region"_s), u""_s);
    EXPECT_FALSE(answers.contains(u"privacy_consent"_s));
}

TEST(InvoiceCustomerProfile, EnrichedCarriesThePrintableAnswers) {
    // With neither answers nor a presentation there is nothing to print, so no presentation is
    // made.
    EXPECT_FALSE(InvoiceCustomerProfile::enriched(customerDraft(Json::object())));

    const auto fresh = InvoiceCustomerProfile::enriched(
        customerDraft({{"customer.first_name", "Awa"}, {"facebook_url", "https://facebook.test/awa"}}, {}, std::nullopt,
                      InvoiceTemplateType::fitness));
    ASSERT_TRUE(fresh);
    // Without a presentation of its own, the draft gets a default one whose model follows the
    // template type.
    EXPECT_EQ(fresh->model(), u"fitness"_s);
    EXPECT_EQ(fresh->a4Fields(), (DocumentTextSet{u"phone"_s, u"email"_s, u"author"_s}));
    EXPECT_EQ(fresh->answers().value(u"first_name"_s), u"Awa"_s);
    // The printable answers show a short note in place of the link, while the customer profile
    // below keeps the address itself.
    EXPECT_EQ(fresh->answers().value(u"facebook_profile"_s), u"Lien ou pièce jointe disponible dans Quorel"_s);
    EXPECT_EQ(fresh->customerProfile().value(u"facebook_profile"_s), u"https://facebook.test/awa"_s);

    // A presentation keeps its own answers beside the customer's.
    const DocumentPresentation own = DocumentPresentation::defaults()
                                         .withModel(u"service"_s)
                                         .withAnswers({{u"formation"_s, u"Couture"_s}, {u"first_name"_s, u"Ancien"_s}});
    // The model stays "service" although the draft's template type is training. For first_name the
    // customer's "Awa" replaces the stored "Ancien".
    const auto kept = InvoiceCustomerProfile::enriched(customerDraft({{"first_name", "Awa"}}, {}, own));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->model(), u"service"_s);
    EXPECT_EQ(kept->answers().value(u"formation"_s), u"Couture"_s);
    EXPECT_EQ(kept->answers().value(u"first_name"_s), u"Awa"_s);
    // With a presentation, even no answers give one.
    EXPECT_TRUE(InvoiceCustomerProfile::enriched(customerDraft(Json::object(), {}, own)));
}

TEST(InvoiceCustomerProfile, UpdateSetsOneEditableField) {
    const auto draft = customerDraft(Json::object(), {{u"first_name"_s, u"Awa"_s}}, std::nullopt,
                                     InvoiceTemplateType::retail);
    // The value is trimmed before it is stored, so "  Douala " becomes "Douala". The name typed
    // earlier is carried into the new profile beside it.
    const auto updated = InvoiceCustomerProfile::update(draft, field(u"city"_s), u"  Douala "_s);
    // Without a presentation of its own, the draft gets the default one.
    EXPECT_EQ(updated.model(), u"retail"_s);
    EXPECT_EQ(updated.a4Fields(), (DocumentTextSet{u"phone"_s, u"email"_s, u"author"_s}));
    EXPECT_EQ(updated.posFields(), (DocumentTextSet{u"phone"_s, u"author"_s}));
    EXPECT_TRUE(updated.answers().isEmpty());
    EXPECT_EQ(updated.revision(), 0);
    EXPECT_EQ(updated.customerProfile(), (DocumentTextMap{{u"first_name"_s, u"Awa"_s}, {u"city"_s, u"Douala"_s}}));
    // Exactly 1000 characters are accepted; 1001 are refused further down.
    EXPECT_EQ(InvoiceCustomerProfile::update(draft, field(u"city"_s), QString(1000, u'x')).customerProfile().value(
                  u"city"_s).size(),
              1000);

    // The presentation's other fields stay; the draft's typed values win.
    const auto withPresentation = customerDraft(
        Json::object(), {{u"first_name"_s, u"Awa"_s}},
        DocumentPresentation::defaults().withCustomerProfile({{u"first_name"_s, u"Ancien"_s}, {u"age"_s, u"30"_s}}));
    // Three sources meet here: "Awa" typed on the draft replaces the stored "Ancien", age stays as
    // stored, and sex is the new value.
    EXPECT_EQ(InvoiceCustomerProfile::update(withPresentation, field(u"sex"_s), u"F"_s).customerProfile(),
              (DocumentTextMap{{u"first_name"_s, u"Awa"_s}, {u"age"_s, u"30"_s}, {u"sex"_s, u"F"_s}}));

    // Built by hand with a key the catalogue does not offer. It is refused with the same message
    // as the read-only fields.
    const InvoiceCustomerField unknown{u"nickname"_s, u"Surnom"_s, {}, false, false};
    for (const auto *refused : {&field(u"id_card_file"_s), &field(u"privacy_consent"_s), &unknown}) {
        EXPECT_EQ(messageOf<ArgumentException>(
                      [&] { InvoiceCustomerProfile::update(draft, *refused, u"x"_s); }),
                  u"Champ client non modifiable."_s);
    }
    // What is stored is trimmed, so a data address behind spaces is refused too.
    for (const QString &bad : {QString(1001, u'x'), u"https://x.test/p?token=abc"_s, u"data:text/plain,x"_s,
                               u"  data:image/png;base64,AAAA"_s, u"Bearer eyJabc.def"_s}) {
        // A bad value raises a format error, whereas a field that may not be changed raises an
        // argument error above. Callers can tell the two apart by type.
        EXPECT_EQ(messageOf<FormatException>([&] { InvoiceCustomerProfile::update(draft, field(u"city"_s), bad); }),
                  u"Valeur client invalide."_s);
    }
}

TEST(InvoiceCustomerSections, RetailLikeTemplatesShowIdentityAndAddressOnly) {
    // Going through the full list of types means that a newly added one is tested as well. It must
    // show exactly the two short sections unless it is named in the condition below.
    for (const auto type : invoiceTemplateTypes()) {
        SCOPED_TRACE(invoiceTemplateTypeName(type).toStdString());
        const auto sections = invoiceCustomerSections(type);
        if (type == InvoiceTemplateType::training || type == InvoiceTemplateType::service) {
            // Training and service invoices show the whole field catalogue, in catalogue order.
            EXPECT_EQ(sections, invoiceCustomerFieldCatalogue());
        } else {
            ASSERT_EQ(sections.size(), 2);
            EXPECT_EQ(sections[0].title, u"Identité et coordonnées"_s);
            EXPECT_EQ(sections[1].title, u"Adresse"_s);
        }
    }
}

} // namespace
} // namespace ledgra::invoice_testing
