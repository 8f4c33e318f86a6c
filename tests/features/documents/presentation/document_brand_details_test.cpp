/*
 * Types into DocumentBrandDetails as a user would and checks what reaches the presentation. Each
 * edit goes through the section's callback to the host, which stores it and hands it back with the
 * same revision, so the text being typed must stay untouched; only a new revision reloads the
 * fields. Texts are stored raw, with their blanks, and trimmed when they are loaded or read
 * through value(). Link and e-mail checks wait for validate(), which also compares the address
 * with its confirmation.
 */
#include "features/documents/presentation/document_brand_details.h"
#include "features/documents/presentation/document_brand_phone.h"
#include "features/documents/presentation/document_contract_editor.h"

#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_select_field.h"
#include "await_task.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace ledgra {
namespace {

using test::processEvents;

// The name carries blanks on both sides on purpose, to tell the stored text from the trimmed one
// the field shows.
DocumentPresentation sample(const QString &model = u"retail"_s, qint64 revision = 3) {
    return DocumentPresentation(model,
                                DocumentTextMap{{u"name"_s, u"  Maison Kora "_s},
                                                {u"email"_s, u"contact@kora.cm"_s},
                                                {u"phone"_s, u"+237699123456"_s},
                                                {u"conditions"_s, u"Paiement à la commande."_s}},
                                {u"phone"_s}, {u"phone"_s}, {}, {}, revision);
}

// Plays the card: keeps what the section hands on and gives it back.
struct DetailsHost : ::testing::Test {
    std::unique_ptr<QWidget> window;
    DocumentBrandDetails *details = nullptr;
    DocumentPresentation current = sample();
    int changes = 0;
    bool enabled = true;

    void open(const DocumentPresentation &presentation, bool enable = true) {
        current = presentation;
        enabled = enable;
        // A test may call open() several times. Assigning a new window deletes the old one with
        // its section, so pointers taken from the earlier section must not be used again.
        window = std::make_unique<QWidget>();
        window->resize(1100, 1600);
        auto *layout = new QVBoxLayout(window.get());
        details = new DocumentBrandDetails(
            current,
            [this](const DocumentPresentation &next) {
                // One typed character can be one change, so changes counts callbacks and not
                // finished edits. current is replaced before it is handed back, otherwise the
                // section would receive its old state.
                ++changes;
                current = next;
                details->setPresentation(current, enabled);
            },
            enabled, builtInBrandCountries(), std::nullopt, window.get());
        layout->addWidget(details);
        window->show();
        processEvents();
    }
    LedgraFieldRow *field(const QString &key) const { return details->field(key); }
    void type(LedgraFieldRow *row, const QString &text) {
        // A row has either a one-line or a multi-line editor, and lineEdit() is null for the
        // second kind. Selecting everything first makes the typed text replace the old one.
        if (row->lineEdit()) {
            row->lineEdit()->setFocus();
            row->lineEdit()->selectAll();
            QTest::keyClicks(row->lineEdit(), text);
        } else {
            row->textEdit()->setFocus();
            row->textEdit()->selectAll();
            QTest::keyClicks(row->textEdit(), text);
        }
    }
    QStringList models() const {
        QStringList texts;
        for (const auto &entry : details->modelChooser()->entries()) {
            texts << entry.text;
        }
        return texts;
    }
};

TEST_F(DetailsHost, TheModelListKeepsServiceAndSubscriptionOnlyWhenCurrent) {
    open(sample(u"service"_s));
    // Services is listed only because the current model is service; with retail it is gone, and
    // Abonnement likewise appears only for subscription. The order matters, as a later test picks
    // an entry by its index.
    EXPECT_EQ(models(), (QStringList{u"Produits"_s, u"Services"_s, u"Formation"_s, u"Fitness"_s}));
    EXPECT_EQ(details->modelChooser()->currentValue(), u"service"_s);
    open(sample(u"retail"_s));
    EXPECT_EQ(models(), (QStringList{u"Produits"_s, u"Formation"_s, u"Fitness"_s}));
    open(sample(u"subscription"_s));
    EXPECT_EQ(models(), (QStringList{u"Produits"_s, u"Formation"_s, u"Fitness"_s, u"Abonnement"_s}));
}

TEST(DetailsChecks, LinksAndEmails) {
    const QString link = u"Lien HTTPS sans paramètres ni identifiants privés"_s;
    const QString mail = u"Vérifiez l’adresse e-mail"_s;
    // An empty message means the text is accepted. Each refused link breaks one rule: a query,
    // plain http, a port, a user name, a fragment or a line break. Blank texts pass, so these
    // fields are optional, and outer blanks around an address are ignored. A key such as name has
    // no check, so even a malformed link passes there.
    const struct {
        QString key;
        QString text;
        QString message;
    } cases[] = {
        {u"website"_s, u"https://kora.cm/boutique/a_b~c%20+d"_s, {}},
        {u"website"_s, u"https://kora.cm"_s, {}},
        {u"website_secondary"_s, u"https://kora.cm/?a=1"_s, link},
        {u"website_tertiary"_s, u"http://kora.cm"_s, link},
        {u"whatsapp"_s, u"https://wa.me:8443/237699"_s, link},
        {u"website"_s, u"https://moi@kora.cm"_s, link},
        {u"website"_s, u"https://kora.cm/#haut"_s, link},
        {u"website"_s, u"https://kora.cm\n/x"_s, link},
        {u"website"_s, u"   "_s, {}},
        {u"whatsapp"_s, {}, {}},
        {u"email"_s, u" contact@kora.cm "_s, {}},
        {u"email"_s, u"contact@kora"_s, mail},
        {u"email"_s, u"con tact@kora.cm"_s, mail},
        {u"email"_s, u"a@b@c.cm"_s, mail},
        {u"email"_s, u"  "_s, {}},
        {u"name"_s, u"https://?"_s, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DocumentBrandDetails::checkText(c.key, c.text), c.message) << c.key.toStdString() << " "
                                                                             << c.text.toStdString();
    }
}

TEST_F(DetailsHost, EditsAreStoredAsTypedAndChecksWaitForValidation) {
    open(sample());
    type(field(u"email"_s), u"   "_s);
    // The brand keeps the three blanks and the key, while value() gives the trimmed, empty text.
    EXPECT_EQ(current.brand().value(u"email"_s), u"   "_s);
    EXPECT_TRUE(current.brand().contains(u"email"_s));
    EXPECT_EQ(current.value(u"email"_s), QString());
    type(field(u"website"_s), u"http://kora.cm"_s);
    // No error yet although http is refused: the link is judged only when validate() runs.
    EXPECT_EQ(field(u"website"_s)->error(), QString());
    // The confirmation still holds the loaded address.
    EXPECT_FALSE(details->validate());
    EXPECT_EQ(details->confirmation()->error(), u"Les deux adresses e-mail doivent être identiques"_s);
    EXPECT_EQ(field(u"website"_s)->error(), u"Lien HTTPS sans paramètres ni identifiants privés"_s);
    // One blank matches the three in the e-mail field because both are trimmed to nothing before
    // they are compared.
    type(details->confirmation(), u" "_s);
    type(field(u"website"_s), u"https://kora.cm"_s);
    EXPECT_TRUE(details->validate());
    EXPECT_EQ(details->confirmation()->error(), QString());
}

TEST_F(DetailsHost, AChangedEmailNeedsItsConfirmation) {
    open(sample());
    type(field(u"email"_s), u"ventes@kora.cm"_s);
    EXPECT_FALSE(details->validate());
    EXPECT_EQ(details->confirmation()->error(), u"Les deux adresses e-mail doivent être identiques"_s);
    // The trailing blank must not count as a difference.
    type(details->confirmation(), u"ventes@kora.cm "_s);
    EXPECT_TRUE(details->validate());
    // Without a stored address both e-mail fields start empty, which counts as a match.
    open(sample().withBrand(DocumentTextMap{}));
    EXPECT_TRUE(details->validate());
}

TEST_F(DetailsHost, LengthLimitsFollowTheKey) {
    open(sample());
    EXPECT_EQ(DocumentBrandDetails::lengthLimit(u"conditions"_s), 8000);
    const struct {
        QString key;
        int limit;
    } cases[] = {{u"privacy_policy"_s, 4000}, {u"conditions_pos"_s, 8000}, {u"message"_s, 500}, {u"name"_s, 500}};
    for (const auto &c : cases) {
        EXPECT_EQ(DocumentBrandDetails::lengthLimit(c.key), c.limit);
        LedgraFieldRow *row = field(c.key);
        ASSERT_NE(row, nullptr) << c.key.toStdString();
        // Setting a text in code is cut at the limit as well: for privacy_policy 4001 characters
        // become 4000.
        row->setText(QString(c.limit + 1, u'x'));
        EXPECT_EQ(row->text().size(), c.limit) << c.key.toStdString();
        // One place is left free, so of the two typed letters y fits and z is dropped. The caret
        // is moved to the end first, because the expected text has y last.
        row->setText(QString(c.limit - 1, u'x'));
        QWidget *editor = row->editor();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor, u"yz"_s);
        EXPECT_EQ(current.brand().value(c.key), QString(c.limit - 1, u'x') + u"y"_s) << c.key.toStdString();
    }
}

TEST_F(DetailsHost, ANewRevisionShowsTheStoredTrimmedTexts) {
    open(sample());
    EXPECT_EQ(field(u"name"_s)->text(), u"Maison Kora"_s);
    type(field(u"name"_s), u"  Kora SARL  "_s);
    // The host has already handed the change back with the same revision, yet the field still
    // shows the blanks as typed.
    EXPECT_EQ(field(u"name"_s)->text(), u"  Kora SARL  "_s);
    EXPECT_EQ(current.brand().value(u"name"_s), u"  Kora SARL  "_s);
    DocumentBrandPhone *phoneBefore = details->phone(false);
    window->setFocus();
    // Same contents, revision 3 becoming 4: only the number tells the section that it must reload
    // its fields.
    const DocumentPresentation saved(current.model(), current.brand(), current.a4Fields(), current.posFields(), {},
                                     {}, current.revision() + 1);
    details->setPresentation(saved, true);
    processEvents();
    EXPECT_EQ(field(u"name"_s)->text(), u"Kora SARL"_s);
    EXPECT_EQ(details->confirmation()->text(), u"contact@kora.cm"_s);
    // The section now has another phone editor. The earlier pointer is only compared and never
    // followed, since its widget may be gone.
    EXPECT_NE(details->phone(false), phoneBefore);
    EXPECT_EQ(details->phone(false)->value(), u"+237699123456"_s);
}

TEST_F(DetailsHost, SwitchingToTrainingOffersTheContractReset) {
    open(sample(u"retail"_s));
    ASSERT_NE(details->contractEditor(), nullptr);
    EXPECT_EQ(details->contractEditor()->resetButton(), nullptr);
    details->modelChooser()->comboBox()->setCurrentIndex(1);
    // Setting the index in code does not emit activated, which Qt keeps for a choice made by the
    // user, so the test emits it. Index 1 is Formation here, because the retail list leaves
    // Services out.
    emit details->modelChooser()->comboBox()->activated(1);
    processEvents();
    EXPECT_EQ(current.model(), u"training"_s);
    ASSERT_NE(details->contractEditor(), nullptr);
    EXPECT_NE(details->contractEditor()->resetButton(), nullptr);
    // The contract text comes from the stored conditions and survives the switch of model.
    EXPECT_EQ(details->contractEditor()->text(), u"Paiement à la commande."_s);
}

TEST_F(DetailsHost, ADisabledSectionReportsNothing) {
    open(sample(), false);
    EXPECT_FALSE(details->modelChooser()->isEnabled());
    EXPECT_FALSE(field(u"name"_s)->isEnabled());
    type(field(u"name"_s), u"x"_s);
    // An emitted signal gets past the disabled state of the combo box, so the section itself has
    // to ignore the choice.
    emit details->modelChooser()->comboBox()->activated(1);
    EXPECT_EQ(changes, 0);
}

TEST(BrandDetailsScreens, RenderInBothThemesAndWidths) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    test::saveScreenshots(u"brand-details"_s, [](int) {
        auto *details = new DocumentBrandDetails(
            sample(u"training"_s).withBrand(sample().brand().with(u"website"_s, u"http://kora.cm?x=1"_s)), {}, true,
            builtInBrandCountries(), std::nullopt);
        // Errors appear only after validation, so it is called here to have the refused website
        // address and its message in the picture.
        details->validate();
        return details;
    });
    processEvents();
}

} // namespace
} // namespace ledgra
