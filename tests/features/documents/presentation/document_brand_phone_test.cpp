/*
 * Drives the phone field, the country dialog and the contract editor as a user would, with keys,
 * clicks and focus changes, and checks both what they show and what they hand to their owner. The
 * phone field splits a stored number into a country and a national part, then joins them again for
 * the owner after an edit or a country choice. The fixtures record the text passed to the change
 * callback in a list, so a test can check the last value or that nothing was handed on. The last
 * test renders pictures and runs only when a screenshot folder is set.
 */
#include "features/documents/presentation/document_brand_phone.h"
#include "features/documents/presentation/document_contract_editor.h"
#include "features/documents/presentation/document_country_dialog.h"

#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "dialog_answerer.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace ledgra {
namespace {

using test::processEvents;

// The window owns the phone field through Qt's parent link, so the raw pointer is valid only until
// the window is replaced or destroyed. The recorded texts are not cleared when a field is opened.
struct PhoneTest : ::testing::Test {
    std::unique_ptr<QWidget> window;
    DocumentBrandPhone *phone = nullptr;
    QStringList handed;

    void open(const QString &value, const QList<BrandCountry> &countries = builtInBrandCountries()) {
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        auto *layout = new QVBoxLayout(window.get());
        phone = new DocumentBrandPhone({.objectName = u"brand-phone"_s, .value = value, .label = u"Téléphone"_s},
                                       countries, [this](const QString &text) { handed << text; }, window.get());
        layout->addWidget(phone);
        layout->addStretch(1);
        window->show();
        processEvents();
    }
    QString number() const { return phone->field()->text(); }
    void type(const QString &text) {
        phone->field()->lineEdit()->setFocus();
        // Selecting the old number first makes the typed keys replace it instead of adding to it.
        phone->field()->lineEdit()->selectAll();
        QTest::keyClicks(phone->field()->lineEdit(), text);
    }
};

TEST_F(PhoneTest, AStoredNumberShowsItsCountryAndHandsOnTheCompactForm) {
    open(u"+237 699123456"_s);
    ASSERT_TRUE(phone->country());
    EXPECT_EQ(phone->country()->name, u"Cameroun"_s);
    EXPECT_EQ(number(), u"699123456"_s);
    EXPECT_EQ(phone->countryButton()->text(), phone->country()->flag() + u" +237"_s);
    EXPECT_TRUE(phone->validate());
    type(u"699123457"_s);
    // Only the national part was typed. The dial code of the chosen country is put back in front,
    // without the space of the stored form.
    EXPECT_EQ(handed.constLast(), u"+237699123457"_s);
}

TEST_F(PhoneTest, TheLongestDialCodeWinsAndCanadaTakesPlusOne) {
    EXPECT_EQ(DocumentBrandPhone::countryOf(u"+1 514 555 0101"_s, builtInBrandCountries())->code, u"CA"_s);
    // Both 1 and 1684 begin the number below, and the longer code must win whatever the list
    // order. The hyphen in 1-684 must not prevent the match.
    const QList<BrandCountry> countries{{u"Un"_s, u"AA"_s, u"1"_s}, {u"Samoa"_s, u"AS"_s, u"1-684"_s}};
    EXPECT_EQ(DocumentBrandPhone::countryOf(u"+1684 633 1234"_s, countries)->code, u"AS"_s);
    EXPECT_FALSE(DocumentBrandPhone::countryOf(u"699123456"_s, countries));
}

TEST_F(PhoneTest, WithoutAPlusNoCountryIsChosen) {
    open(u"699123456"_s);
    EXPECT_FALSE(phone->country());
    EXPECT_EQ(phone->countryButton()->text(), u"🌐 Pays"_s);
    EXPECT_EQ(number(), u"699123456"_s);
    EXPECT_FALSE(phone->validate());
    EXPECT_EQ(phone->field()->error(), u"Choisissez le pays et vérifiez le numéro"_s);
}

TEST_F(PhoneTest, ValidationTable) {
    const BrandCountry cameroon{u"Cameroun"_s, u"CM"_s, u"237"_s};
    // Separators do not count, so (699) 12.34-56 with 237 is 12 digits. A blank number is valid
    // because the field is optional. Without a country, a number must bring its own code after a
    // plus; with one, a second plus is refused. The code 0 would give 10 digits, so that case
    // fails on its leading zero and not on its length.
    const struct {
        std::optional<BrandCountry> country;
        QString number;
        bool valid;
    } cases[] = {
        {cameroon, u"6 99 12 34 56"_s, true},
        {cameroon, u"(699) 12.34-56"_s, true},
        {cameroon, u"+237699123456"_s, false}, // the dial code twice
        {cameroon, u"699123"_s, true},         // nine digits in all
        {BrandCountry{u"Canada"_s, u"CA"_s, u"1"_s}, u"23456"_s, false}, // six digits in all
        {std::nullopt, u"+237 123"_s, false},
        {cameroon, u"   "_s, true},
        {cameroon, u""_s, true},
        {std::nullopt, u"+237 699123456"_s, true},
        {std::nullopt, u"699123456"_s, false},
        {BrandCountry{u"Zéro"_s, u"ZR"_s, u"0"_s}, u"699123456"_s, false},
        {cameroon, u"6991234567890123"_s, false}, // more than 15 digits in all
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DocumentBrandPhone::isValid(c.country, c.number), c.valid) << c.number.toStdString();
    }
}

TEST_F(PhoneTest, AnEmptyNumberHandsOnNothingEvenAfterACountryChoice) {
    open(u"+237 699123456"_s);
    type(QString());
    // Typing an empty text sends no keys and leaves the old number selected, so Backspace is what
    // deletes it.
    QTest::keyClick(phone->field()->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(number(), QString());
    EXPECT_EQ(handed.constLast(), QString());
    EXPECT_TRUE(phone->validate());
    phone->chooseCountry(BrandCountry{u"France"_s, u"FR"_s, u"33"_s});
    // A dial code alone is not a number: choosing France must hand on an empty text, not +33.
    EXPECT_EQ(handed.constLast(), QString());
    EXPECT_EQ(phone->countryButton()->text(), (BrandCountry{u"France"_s, u"FR"_s, u"33"_s}.flag() + u" +33"_s));
}

TEST_F(PhoneTest, TheCountryButtonOpensTheDialogAndTakesItsChoice) {
    open(u"699123456"_s);
    // The answerer must exist before the click, so that it is ready when the dialog appears and
    // can act inside it.
    test::DialogAnswerer<DocumentCountryDialog> answerer([](DocumentCountryDialog &dialog) {
        QTest::keyClicks(dialog.searchField()->editor(), u"cm"_s);
        EXPECT_EQ(dialog.listedCodes(), QStringList{u"CM"_s});
        dialog.findChild<QPushButton *>(u"country-CM"_s)->click();
    });
    phone->countryButton()->click();
    ASSERT_TRUE(answerer.wait());
    processEvents();
    ASSERT_TRUE(phone->country());
    EXPECT_EQ(phone->country()->code, u"CM"_s);
    // The number was not typed again. The country choice alone turns 699123456 into a full number
    // and hands it on.
    EXPECT_EQ(handed.constLast(), u"+237699123456"_s);
    EXPECT_TRUE(phone->validate());
}

TEST_F(PhoneTest, EscapeLeavesTheCountryAsItWas) {
    open(u"+33 612345678"_s);
    test::DialogAnswerer<DocumentCountryDialog> answerer([](DocumentCountryDialog &dialog) {
        QTest::keyClick(dialog.searchField()->editor(), Qt::Key_Escape);
    });
    phone->countryButton()->setFocus();
    // Opens the dialog from the keyboard, which needs the focus set above.
    QTest::keyClick(phone->countryButton(), Qt::Key_Return);
    ASSERT_TRUE(answerer.wait());
    processEvents();
    EXPECT_EQ(phone->country()->code, u"FR"_s);
    // Neither showing the stored number nor cancelling the dialog may report a change.
    EXPECT_TRUE(handed.isEmpty());
}

TEST(CountryDialogTest, SearchFoldsTheFrenchAccentsAndMatchesCodes) {
    const QList<BrandCountry> &countries = builtInBrandCountries();
    auto codes = [&](const QString &search) {
        QStringList found;
        // The search runs on the list itself, so these cases need no dialog on screen.
        for (const BrandCountry &country : DocumentCountryDialog::matching(countries, search)) {
            found << country.code;
        }
        return found;
    };
    EXPECT_EQ(codes(u"cote"_s), QStringList{u"CI"_s});
    EXPECT_EQ(codes(u"  ÉTATS "_s), QStringList{u"US"_s});
    // A search with a plus looks at dial codes: these ten countries hold 220 to 229. The result
    // keeps the order of the country list, not the numeric order.
    EXPECT_EQ(codes(u"+22"_s), (QStringList{u"BJ"_s, u"BF"_s, u"CI"_s, u"GM"_s, u"GN"_s, u"ML"_s, u"MR"_s, u"NE"_s,
                                            u"SN"_s, u"TG"_s}));
    EXPECT_EQ(codes(u"cm"_s), QStringList{u"CM"_s});
    // An empty search returns the whole list, so this number has to follow when a built-in country
    // is added or removed.
    EXPECT_EQ(codes(QString()).size(), 63);
    // Case, outer spaces and the French accents are removed, while inner spaces stay. The ñ is
    // kept because it is not a French letter.
    EXPECT_EQ(DocumentCountryDialog::normalize(u" ÀÂÄ ÉÈÊË ÎÏ ÔÖ ÙÛÜ Ç ñ "_s), u"aaa eeee ii oo uuu c ñ"_s);
}

TEST(CountryDialogTest, NothingFoundSaysSo) {
    QWidget window;
    window.resize(800, 700);
    window.show();
    window.activateWindow();
    // Qt reports a focus widget only for an active window, so the focus check below would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *dialog = new DocumentCountryDialog(builtInBrandCountries(), u"CM"_s, &window);
    dialog->open();
    processEvents();
    EXPECT_EQ(QApplication::focusWidget(), dialog->searchField()->editor());
    dialog->setSearch(u"zzz"_s);
    EXPECT_TRUE(dialog->emptyLabel()->isVisible());
    EXPECT_EQ(dialog->emptyLabel()->text(), u"Aucun pays trouvé"_s);
    // The limit is a share of the parent window's 700 pixels. The extra pixel allows for rounding.
    EXPECT_LE(dialog->height(), int(700 * DocumentCountryDialog::kMaximumHeightShare) + 1);
    dialog->reject();
    processEvents();
}

// Opening again replaces the editor but keeps the recorded texts, so one test can go through
// several settings and still see what was handed on in all of them.
struct ContractTest : ::testing::Test {
    std::unique_ptr<DocumentContractEditor> editor;
    QStringList handed;

    void open(bool enabled, bool training, const QString &text = u"Nos conditions"_s) {
        editor = std::make_unique<DocumentContractEditor>(text, enabled, training,
                                                          [this](const QString &t) { handed << t; });
        editor->show();
        processEvents();
    }
};

TEST_F(ContractTest, TheTrainingContractIsOfferedOnlyForTrainingAndWhenAllowed) {
    open(true, false);
    EXPECT_EQ(editor->resetButton(), nullptr);
    open(false, true);
    ASSERT_NE(editor->resetButton(), nullptr);
    EXPECT_FALSE(editor->resetButton()->isEnabled());
    EXPECT_FALSE(editor->field()->editor()->isEnabled());
    open(true, true);
    EXPECT_EQ(editor->resetButton()->label(), u"Reprendre le contrat Formation Excel"_s);
    editor->resetButton()->click();
    EXPECT_EQ(editor->text(), documentTrainingContract());
    // One entry after three openings shows that only the click handed on a text.
    EXPECT_EQ(handed, QStringList{documentTrainingContract()});
}

TEST_F(ContractTest, TheBuiltInContractHasItsThreeBlocksWithinTheLimit) {
    const QStringList lines = documentTrainingContract().split(u'\n');
    const QStringList headings{u"Conditions Générales de vente — CGV"_s, u"Nos politiques de remboursement"_s,
                               u"Politique de confidentialité et Garantie"_s};
    // A heading that is not found gives index -1, which is not above the starting -1, so this one
    // comparison checks both presence and order.
    qsizetype previous = -1;
    for (const QString &heading : headings) {
        const qsizetype at = lines.indexOf(heading);
        EXPECT_GT(at, previous) << heading.toStdString();
        previous = at;
    }
    EXPECT_EQ(lines.first(), headings.first());
    EXPECT_LT(documentTrainingContract().size(), DocumentContractEditor::kMaximumLength);
    EXPECT_FALSE(documentTrainingContract().contains(u"http"_s));
}

TEST_F(ContractTest, EditsAreHandedOnAndTheCounterAndLimitHold) {
    open(true, true, QString());
    auto *text = editor->field()->textEdit();
    text->setFocus();
    QTest::keyClicks(text, u"Abc"_s);
    EXPECT_EQ(handed.constLast(), u"Abc"_s);
    EXPECT_EQ(editor->field()->counterLabel()->text(), u"3 / 8000"_s);
    // Three typed characters and 9000 inserted ones would make 9003. The limit must also hold for
    // text inserted in one go, and the owner must receive the shortened text.
    text->insertPlainText(QString(9000, u'x'));
    EXPECT_EQ(editor->text().size(), 8000);
    EXPECT_EQ(handed.constLast().size(), 8000);
    // The owner's text waits while the user types, and replaces it after.
    editor->setText(u"Du propriétaire"_s);
    EXPECT_EQ(editor->text().size(), 8000);
    text->clearFocus();
    processEvents();
    EXPECT_EQ(editor->text(), u"Du propriétaire"_s);
}

TEST_F(ContractTest, TheBoxGrowsFromThreeToEightLines) {
    open(true, true, u"Un"_s);
    // A focused editor holds back the owner's text, so the focus is dropped for the new lines to
    // take effect at once.
    editor->field()->textEdit()->clearFocus();
    const int small = editor->field()->textEdit()->height();
    const int line = editor->field()->textEdit()->fontMetrics().lineSpacing();
    editor->setText(QStringList(12, u"ligne"_s).join(u'\n'));
    processEvents();
    const int tall = editor->field()->textEdit()->height();
    // The height is whole text lines plus 4 pixels. Twelve lines already reach the upper bound of
    // eight, so thirty must not change it.
    EXPECT_EQ(small, line * 3 + 4);
    EXPECT_EQ(tall, line * 8 + 4);
    editor->setText(QStringList(30, u"ligne"_s).join(u'\n'));
    processEvents();
    EXPECT_EQ(editor->field()->textEdit()->height(), tall);
}

TEST(BrandPhoneScreens, RenderInBothThemesAndWidths) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    test::saveScreenshots(u"brand-phone-contract"_s, [](int) {
        auto *page = new QWidget();
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(16);
        layout->addWidget(new DocumentBrandPhone({.objectName = u"p1"_s, .value = u"+237 699123456"_s,
                                                  .label = u"Téléphone principal"_s},
                                                 builtInBrandCountries(), {}, page));
        auto *second = new DocumentBrandPhone({.objectName = u"p2"_s, .value = u"0612"_s,
                                               .label = u"Téléphone secondaire"_s},
                                              builtInBrandCountries(), {}, page);
        // The number 0612 has no country, so validating it puts the error state into the picture.
        second->validate();
        layout->addWidget(second);
        layout->addWidget(new DocumentBrandPhone({.objectName = u"p3"_s, .label = u"Téléphone désactivé"_s,
                                                  .enabled = false},
                                                 builtInBrandCountries(), {}, page));
        layout->addWidget(new DocumentContractEditor(documentTrainingContract(), true, true, {}, page));
        return page;
    });
    test::saveScreenshots(
        u"brand-country-dialog"_s,
        [](int) {
            auto *page = new QWidget();
            auto *layout = new QVBoxLayout(page);
            auto *phone = new DocumentBrandPhone({.objectName = u"p1"_s, .value = u"+237 699123456"_s,
                                                  .label = u"Téléphone principal"_s},
                                                 builtInBrandCountries(), {}, page);
            layout->addWidget(phone);
            layout->addStretch(1);
            // The click waits for the event loop, so the page is returned before the dialog opens.
            // Naming the phone field as context cancels the click if the field is destroyed first.
            QTimer::singleShot(0, phone, [phone] { phone->countryButton()->click(); });
            return page;
        },
        760);
    processEvents();
}

} // namespace
} // namespace ledgra
