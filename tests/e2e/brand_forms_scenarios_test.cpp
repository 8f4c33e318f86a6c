// The brand's billing forms and the phone fields' countries end to end: the
// signed-in program's own transport against the sample backend, and a phone
// field fed with the countries read, driven through its widgets.
#include "await_task.h"
#include "core/persistence/repository_errors.h"
#include "core/widgets/ledgra_field_row.h"
#include "dialog_answerer.h"
#include "e2e_program.h"
#include "failure_text.h"
#include "features/documents/data/document_brand_countries.h"
#include "features/documents/data/document_quorel_fields.h"
#include "features/documents/presentation/document_brand_phone.h"
#include "features/documents/presentation/document_country_dialog.h"
#include "integrations/supabase/supabase_ledgra_transport.h"
#include "sample_backend_fixture.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace ledgra::test {
namespace {

const QString kKoraBrand = QStringLiteral("8c3e0f1a-2222-4b3c-9d4e-5f6a7b8c0001");
// Asked for together with the Kora workspace in the last test, where the backend must refuse it.
const QString kBissiBrand = QStringLiteral("8c3e0f1a-2222-4b3c-9d4e-5f6a7b8c0003");
const QString kAkwa = QStringLiteral("9d4f1a2b-1111-4c3d-8e5f-0a1b2c3d4001");

struct BrandFormsScenario : ::testing::Test {
    // Returns void because the ASSERT macros need it. The transport is built last, since it works
    // through the client of the signed-in program.
    void signIn(const char *email, const char *password) {
        ASSERT_TRUE(program.signInWithPassword(QString::fromLatin1(email), QString::fromLatin1(password)));
        ASSERT_TRUE(program.waitForShell());
        transport = std::make_unique<SupabaseLedgraTransport>(*program.client, program.clock);
    }

    // Declared before transport and so destroyed after it, because the transport is built on this
    // program's client and clock.
    E2eProgram program;
    std::unique_ptr<SupabaseLedgraTransport> transport;
};

TEST_F(BrandFormsScenario, TheOwnerReadsTheBillingFormsAndChoosesACountryFromTheTable) {
    signIn(kOwnerEmail, kOwnerPassword);
    DocumentQuorelFields fields(*transport);
    const QList<DocumentFormOption> forms = awaitTask(
        fields.loadForms(WorkspaceId(QString::fromLatin1(kKora)), BusinessProfileId(kKoraBrand), StoreId(kAkwa)));
    ASSERT_EQ(forms.size(), 1) << "the marketing survey feeds no invoice";
    EXPECT_EQ(forms.at(0).title, QStringLiteral("Inscription Académie Kora"));
    // The keys are compared in order. A sorted map would put \"7\" first, so its place at the end
    // shows that the fields keep an order of their own.
    EXPECT_EQ(forms.at(0).fields.keys(), (QStringList{QStringLiteral("first_name"), QStringLiteral("last_name"),
                                                      QStringLiteral("q_whatsapp"), QStringLiteral("training_name"),
                                                      QStringLiteral("7")}));

    const QList<BrandCountry> countries = awaitTask(loadBrandCountries(*transport));
    ASSERT_EQ(countries.size(), 7) << "the table's countries, not the built-in list";
    const auto samoa = std::find_if(countries.begin(), countries.end(),
                                    [](const BrandCountry &c) { return c.code == QStringLiteral("AS"); });
    // Checked with ASSERT because the next line dereferences the iterator.
    ASSERT_NE(samoa, countries.end());
    EXPECT_EQ(samoa->phoneCode(), QStringLiteral("+1684"));

    QStringList handed;
    // The window owns the layout and the phone field. Being declared after handed, it is destroyed
    // first, so the field's callback cannot outlive the list it writes to.
    QWidget window;
    window.resize(900, 700);
    auto *layout = new QVBoxLayout(&window);
    auto *phone = new DocumentBrandPhone({.objectName = QStringLiteral("brand-phone"),
                                          .value = QStringLiteral("+237 699123456"),
                                          .label = QStringLiteral("Téléphone principal")},
                                         countries, [&handed](const QString &text) { handed << text; }, &window);
    layout->addWidget(phone);
    window.show();
    // The +237 prefix of the starting value is matched against the countries read, which gives CM.
    ASSERT_EQ(phone->country()->code, QStringLiteral("CM"));

    // Has to be in place before the button is clicked, because that click opens the dialog it
    // answers.
    DialogAnswerer<DocumentCountryDialog> answerer([](DocumentCountryDialog &dialog) {
        QTest::keyClicks(dialog.searchField()->editor(), QStringLiteral("samoa"));
        // The search narrows the seven countries to one before its button is pressed.
        ASSERT_EQ(dialog.listedCodes(), QStringList{QStringLiteral("AS")});
        dialog.findChild<QPushButton *>(QStringLiteral("country-AS"))->click();
    });
    phone->countryButton()->click();
    ASSERT_TRUE(answerer.wait());
    processEvents();
    // Only the prefix changes: +237 becomes +1684, and 699123456 is kept and joined without the
    // space. One entry means the choice was reported once.
    EXPECT_EQ(handed, QStringList{QStringLiteral("+1684699123456")});
    EXPECT_TRUE(phone->validate());
}

TEST_F(BrandFormsScenario, ABrandOfAnotherWorkspaceIsRefused) {
    signIn(kCashierEmail, kCashierPassword);
    DocumentQuorelFields fields(*transport);
    // The workspace and store are those of the owner's call above; the account and the brand
    // differ. Comparing the whole message matters, as a RepositoryException raised for another
    // reason would carry another text.
    EXPECT_EQ(messageOf<RepositoryException>([&] {
                  awaitTask(fields.loadForms(WorkspaceId(QString::fromLatin1(kKora)), BusinessProfileId(kBissiBrand),
                                             StoreId(kAkwa)));
              }),
              QStringLiteral("Accès refusé pour lecture des formulaires de la marque."));
}

} // namespace
} // namespace ledgra::test
