/*
 * Checks the section where a user picks an order form and ticks which fields are printed on A4 and
 * on POS documents. The fixture plays the owner: a change comes out through the callback, is
 * stored as the current presentation and goes back in through the state setter. The tests then
 * compare the stored sets with the boxes shown. Answers of the chosen form appear as extra rows
 * whose keys start with "answer:".
 */
#include "features/documents/presentation/document_brand_print_fields.h"
#include "features/documents/presentation/document_field_selector.h"

#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_select_field.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace ledgra {
namespace {

using test::processEvents;

const DocumentFormOption kFitting{u"f-1"_s, u"Commande sur mesure"_s,
                                  DocumentTextMap{{u"size"_s, u"Taille"_s}, {u"goal"_s, u"Objectif"_s}}};
const DocumentFormOption kOther{u"f-2"_s, u"Inscription"_s, DocumentTextMap{{u"level"_s, u"Niveau"_s}}};

// The stamp is ticked for A4 only and the author for POS only, so a mix-up of the two sets shows.
// The form key is left out entirely when no form is given.
DocumentPresentation sample(const QString &formId = {}) {
    DocumentTextMap brand{{u"name"_s, u"Kora"_s}};
    if (!formId.isEmpty()) {
        brand = brand.with(u"form_id"_s, formId);
    }
    return DocumentPresentation(u"retail"_s, brand, {u"phone"_s, u"stamp"_s}, {u"author"_s}, {}, {}, 2);
}

struct PrintHost : ::testing::Test {
    std::unique_ptr<QWidget> window;
    DocumentBrandPrintFields *section = nullptr;
    DocumentPresentation current = sample();
    QList<DocumentFormOption> forms{kFitting, kOther};
    bool enabled = true;
    int changes = 0;

    void open(const DocumentPresentation &presentation, bool enable = true) {
        current = presentation;
        enabled = enable;
        window = std::make_unique<QWidget>();
        window->resize(900, 1000);
        auto *layout = new QVBoxLayout(window.get());
        // The callback reads the section pointer only when it fires, and that pointer is assigned
        // once the constructor has returned. A callback during construction would therefore reach
        // the previous section or null. The state is stored before it is passed back, so the
        // section is refreshed with the new values.
        section = new DocumentBrandPrintFields(
            current, forms,
            [this](const DocumentPresentation &next) {
                ++changes;
                current = next;
                section->setState(current, forms, enabled);
            },
            enabled, window.get());
        layout->addWidget(section);
        window->show();
        processEvents();
    }
    QStringList rowKeys() const {
        QStringList keys;
        for (const auto &row : section->selector()->rows()) {
            keys << row.key;
        }
        return keys;
    }
    void choose(int index) {
        QComboBox *combo = section->formChooser()->comboBox();
        // Setting the index from code does not emit the activated signal, which Qt keeps for user
        // choices, so it is emitted by hand. This also lets a test choose the current entry again.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        processEvents();
    }
    void click(const QString &key, bool pos) {
        QCheckBox *box = section->selector()->box(key, pos);
        // A failed assertion here leaves only this helper, and the calling test goes on. The flag
        // selects the POS box when true and the A4 box when false.
        ASSERT_NE(box, nullptr) << key.toStdString();
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        processEvents();
    }
};

TEST_F(PrintHost, NoFormShowsTheThirteenStandardRows) {
    forms = {};
    open(sample());
    EXPECT_EQ(rowKeys(), (QStringList{u"phone"_s, u"email"_s, u"author"_s, u"address"_s, u"logo"_s, u"stamp"_s,
                                      u"signature"_s, u"website"_s, u"whatsapp"_s, u"conditions"_s,
                                      u"refund_policy"_s, u"privacy_policy"_s, u"message"_s}));
    EXPECT_EQ(section->formChooser()->comboBox()->count(), 1);
    EXPECT_EQ(section->formChooser()->comboBox()->currentText(), u"Champs standards uniquement"_s);
    EXPECT_TRUE(section->noFormsText()->isVisible());
    EXPECT_FALSE(section->unknownFormText()->isVisible());
    EXPECT_TRUE(section->selector()->box(u"stamp"_s, false)->isChecked());
    EXPECT_FALSE(section->selector()->box(u"stamp"_s, true)->isChecked());
    EXPECT_EQ(section->selector()->box(u"stamp"_s, true)->accessibleName(), u"Cachet · POS"_s);
}

TEST_F(PrintHost, AChosenFormAddsItsAnswersAndChoosingAgainClearsThem) {
    open(sample());
    EXPECT_FALSE(section->noFormsText()->isVisible());
    choose(1);
    EXPECT_EQ(current.value(u"form_id"_s), u"f-1"_s);
    const QStringList keys = rowKeys();
    ASSERT_EQ(keys.size(), 15);
    // Entry 0 means standard fields only, so the first form is entry 1. Its two answers follow the
    // 13 standard rows at positions 13 and 14, and start unticked.
    EXPECT_EQ(keys.mid(12), (QStringList{u"message"_s, u"answer:size"_s, u"answer:goal"_s}));
    EXPECT_EQ(section->selector()->rows().at(13).label, u"Taille"_s);
    EXPECT_FALSE(section->selector()->box(u"answer:size"_s, false)->isChecked());
    EXPECT_FALSE(section->selector()->box(u"answer:goal"_s, true)->isChecked());

    click(u"answer:size"_s, false);
    click(u"answer:goal"_s, true);
    EXPECT_EQ(current.a4Fields(), (DocumentTextSet{u"phone"_s, u"stamp"_s, u"answer:size"_s}));
    EXPECT_EQ(current.posFields(), (DocumentTextSet{u"author"_s, u"answer:goal"_s}));
    // Choosing the same form again still counts as a choice: answer keys leave both sets, while
    // phone, stamp and author stay.
    choose(1);
    EXPECT_EQ(current.a4Fields(), (DocumentTextSet{u"phone"_s, u"stamp"_s}));
    EXPECT_EQ(current.posFields(), (DocumentTextSet{u"author"_s}));
    choose(0);
    EXPECT_EQ(current.brand().value(u"form_id"_s), QString());
    // Going back to standard fields stores an empty form value instead of removing the key.
    EXPECT_TRUE(current.brand().contains(u"form_id"_s));
    EXPECT_EQ(rowKeys().size(), 13);
}

TEST_F(PrintHost, ATickChangesItsOwnSetAndTheResetSetsTheDefaults) {
    open(sample(u"f-2"_s).withA4Fields({u"phone"_s, u"answer:level"_s}));
    click(u"email"_s, true);
    EXPECT_EQ(current.posFields(), (DocumentTextSet{u"author"_s, u"email"_s}));
    EXPECT_EQ(current.a4Fields(), (DocumentTextSet{u"phone"_s, u"answer:level"_s}));
    click(u"phone"_s, false);
    EXPECT_EQ(current.a4Fields(), (DocumentTextSet{u"answer:level"_s}));
    // The reset replaces both sets as a whole, so the ticked answer is dropped too, but the chosen
    // form stays.
    section->selector()->resetButton()->click();
    EXPECT_EQ(current.a4Fields(), (DocumentTextSet{u"phone"_s, u"email"_s, u"author"_s, u"logo"_s}));
    EXPECT_EQ(current.posFields(), (DocumentTextSet{u"phone"_s, u"author"_s, u"logo"_s}));
    EXPECT_EQ(current.value(u"form_id"_s), u"f-2"_s);
    EXPECT_FALSE(section->selector()->box(u"answer:level"_s, false)->isChecked());
}

TEST_F(PrintHost, AnUnknownStoredFormShowsStandardFieldsAndStaysStored) {
    open(sample(u"gone"_s).withA4Fields({u"answer:size"_s}));
    EXPECT_EQ(section->formChooser()->comboBox()->currentText(), u"Champs standards uniquement"_s);
    EXPECT_TRUE(section->unknownFormText()->isVisible());
    EXPECT_EQ(rowKeys().size(), 13);
    // Showing a form that is not in the list must not write anything back. The stored value
    // survives, although the chooser shows the standard entry and the stored answer has no row.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(current.value(u"form_id"_s), u"gone"_s);
}

TEST_F(PrintHost, ADisabledSectionIgnoresTicksAndTheReset) {
    open(sample(u"f-1"_s), false);
    EXPECT_FALSE(section->formChooser()->comboBox()->isEnabled());
    click(u"email"_s, false);
    click(u"answer:size"_s, true);
    section->selector()->resetButton()->click();
    // Emitting the signal directly gets past the disabled combo box, so the section itself has to
    // ignore the choice.
    emit section->formChooser()->comboBox()->activated(0);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(section->selector()->box(u"email"_s, false)->isChecked());
}

TEST(BrandPrintFieldsScreens, RenderInBothThemesAndWidths) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    test::saveScreenshots(u"brand-print-fields"_s, [](int) {
        // The first picture has an answer ticked for A4. The second combines an empty form list
        // with a stored form that cannot be found.
        return new DocumentBrandPrintFields(sample(u"f-1"_s).withA4Fields({u"phone"_s, u"answer:goal"_s}),
                                            {kFitting, kOther}, {}, true);
    });
    test::saveScreenshots(u"brand-print-fields-unknown"_s, [](int) {
        return new DocumentBrandPrintFields(sample(u"gone"_s), {}, {}, true);
    });
    processEvents();
}

} // namespace
} // namespace ledgra
