/*
 * Checks the colour choosers of the brand form, from a single picker and its custom colour dialog
 * up to the invoice colour section and the grid that lays fields out. A picker reports a colour as
 * upper-case #RRGGBB and waits for its owner to call setValue, so a report and a change of
 * selection are tested apart. The section turns such a report into a new presentation with one
 * brand key changed. The layout tests work the column arithmetic out in fractions first and then
 * check it in whole pixels.
 */
#include "features/documents/presentation/document_brand_color_picker.h"
#include "features/documents/presentation/document_brand_fields_grid.h"
#include "features/documents/presentation/document_brand_invoice_colors.h"
#include "features/documents/presentation/document_custom_color_dialog.h"

#include "await_task.h"
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_field_row.h"
#include "core/widgets/ledgra_status_line.h"
#include "dialog_answerer.h"
#include "screenshots.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace ledgra {
namespace {

using test::processEvents;

// The callback only records colours and never calls setValue. The tests can thus see what the
// picker does before its owner has answered.
struct PickerTest : ::testing::Test {
    std::unique_ptr<QWidget> window;
    DocumentBrandColorPicker *picker = nullptr;
    QStringList reported;

    void open(const QString &value, bool enabled = true) {
        window = std::make_unique<QWidget>();
        window->resize(900, 800);
        auto *layout = new QVBoxLayout(window.get());
        picker = new DocumentBrandColorPicker({.objectName = u"pick"_s, .value = value, .label = u"Fond"_s,
                                               .enabled = enabled},
                                              [this](const QString &color) { reported << color; }, window.get());
        layout->addWidget(picker);
        window->show();
        processEvents();
    }
    QLineEdit *hex() const { return picker->hexField()->lineEdit(); }
};

TEST_F(PickerTest, ALowerCaseValueSelectsItsSwatch) {
    open(u"#1565c0"_s);
    // The stored value is lower case while the swatches are upper case, so the match has to ignore
    // case. An exact comparison would leave no swatch checked.
    EXPECT_EQ(picker->selectedSwatch(), u"#1565C0"_s);
    EXPECT_TRUE(picker->swatch(u"#1565C0"_s)->isChecked());
    EXPECT_FALSE(picker->swatch(u"#202020"_s)->isChecked());
    EXPECT_EQ(picker->swatch(u"#1565C0"_s)->accessibleName(), u"Fond #1565C0"_s);
    EXPECT_EQ(DocumentBrandColorPicker::swatches().size(), 16);
    picker->swatch(u"#00897B"_s)->click();
    EXPECT_EQ(reported, QStringList{u"#00897B"_s});
    // The owner decides what is selected: nothing moves until it answers.
    EXPECT_FALSE(picker->swatch(u"#00897B"_s)->isChecked());
    picker->setValue(u"#00897B"_s);
    EXPECT_TRUE(picker->swatch(u"#00897B"_s)->isChecked());
    // The code field follows setValue as well, so swatch and text cannot show two different
    // colours.
    EXPECT_EQ(hex()->text(), u"#00897B"_s);
}

TEST_F(PickerTest, TypedCodesAreReportedOnlyWhenComplete) {
    open(u"#FFFFFF"_s);
    hex()->setFocus();
    // The field already holds the seven characters of #FFFFFF. Selecting them lets the typed text
    // replace them instead of running into the length limit.
    hex()->selectAll();
    QTest::keyClicks(hex(), u"#abcde"_s);
    // #abcde has one digit too few: it shows the error and fails validate(), and none of the
    // partial codes on the way is reported.
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(picker->hexField()->error(), u"Code couleur attendu : #RRGGBB"_s);
    EXPECT_FALSE(picker->validate());
    QTest::keyClicks(hex(), u"f"_s);
    // The sixth digit completes the code. It is reported once in upper case, while the field keeps
    // the lower-case letters as typed.
    EXPECT_EQ(reported, QStringList{u"#ABCDEF"_s});
    EXPECT_EQ(picker->hexField()->error(), QString());
    // An eighth character is refused, so the text stays the same and no second report follows.
    QTest::keyClicks(hex(), u"0"_s);
    EXPECT_EQ(hex()->text(), u"#abcdef"_s);
    EXPECT_EQ(reported.size(), 1);
}

TEST_F(PickerTest, ADisabledPickerReportsNothing) {
    open(u"#FFFFFF"_s, false);
    picker->swatch(u"#000000"_s)->click();
    EXPECT_FALSE(picker->customButton()->isEnabled());
    EXPECT_FALSE(hex()->isEnabled());
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(PickerTest, TheCustomDialogStartsOnTheValueAndAppliesUpperCase) {
    open(u"pas une couleur"_s);
    test::DialogAnswerer<DocumentCustomColorDialog> answerer([](DocumentCustomColorDialog &dialog) {
        // The picker's value is no colour at all, so the dialog falls back to #202020 in both its
        // colour and its code field.
        EXPECT_EQ(DocumentCustomColorDialog::colorText(dialog.color()), u"#202020"_s);
        EXPECT_EQ(dialog.hexField()->text(), u"#202020"_s);
        dialog.setColor(QColor(0x00, 0x89, 0x7B));
        dialog.findChild<LedgraActionButton *>(u"custom-color-apply"_s)->click();
    });
    picker->customButton()->click();
    ASSERT_TRUE(answerer.wait());
    processEvents();
    EXPECT_EQ(reported, QStringList{u"#00897B"_s});
}

TEST_F(PickerTest, TheCustomDialogCancelledOrClosedGivesNothing) {
    open(u"#1565C0"_s);
    // The first entry is the object name of the cancel button; the second stands for the Escape
    // key. Each round opens a fresh dialog and therefore needs its own answerer.
    for (const char *how : {"custom-color-cancel", "escape"}) {
        test::DialogAnswerer<DocumentCustomColorDialog> answerer([how](DocumentCustomColorDialog &dialog) {
            EXPECT_EQ(DocumentCustomColorDialog::colorText(dialog.color()), u"#1565C0"_s);
            if (QLatin1String(how) == QLatin1String("escape")) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                dialog.findChild<LedgraActionButton *>(QLatin1String(how))->click();
            }
        });
        picker->customButton()->click();
        ASSERT_TRUE(answerer.wait()) << how;
        processEvents();
    }
    EXPECT_TRUE(reported.isEmpty());
}

TEST(CustomColorDialogTest, WidthStartAndText) {
    // A wide window gives 260 and a narrow one shrinks the content, 300 giving 220. The width has
    // a floor: at 100 it is still 180, wider than the window itself.
    EXPECT_EQ(DocumentCustomColorDialog::contentWidth(1280), 260);
    EXPECT_EQ(DocumentCustomColorDialog::contentWidth(300), 220);
    EXPECT_EQ(DocumentCustomColorDialog::contentWidth(100), 180);
    EXPECT_EQ(DocumentCustomColorDialog::initialColor(u"#00897b"_s), QColor(0x00, 0x89, 0x7B));
    EXPECT_EQ(DocumentCustomColorDialog::initialColor(u"00897B"_s), QColor(0x00, 0x89, 0x7B));
    // Five digits, or a letter beyond F, make the text invalid and give the #202020 fallback. The
    // leading # and the letter case do not matter.
    EXPECT_EQ(DocumentCustomColorDialog::initialColor(u"#12345"_s), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(DocumentCustomColorDialog::initialColor(u"#GG0000"_s), QColor(0x20, 0x20, 0x20));
    // The alpha of 10 is dropped, and each channel is padded to two digits, so a blue of 5 becomes
    // 05.
    EXPECT_EQ(DocumentCustomColorDialog::colorText(QColor(0, 0, 5, 10)), u"#000005"_s);
}

TEST(CustomColorDialogTest, TheAreaTheHueAndTheCodeMoveTheColour) {
    QWidget window;
    window.resize(1000, 800);
    window.show();
    auto *dialog = new DocumentCustomColorDialog(u"#FF0000"_s, &window);
    // open() returns at once, unlike exec(), so the test can go on working with the dialog.
    dialog->open();
    processEvents();
    EXPECT_EQ(dialog->area()->width(), 260);
    EXPECT_EQ(dialog->area()->height(), 213);
    // The top left corner is white, the bottom edge black.
    QTest::mouseClick(dialog->area(), Qt::LeftButton, {}, QPoint(1, 1));
    // Saturation grows to the right and value falls downwards, both on a scale of 0 to 255. One
    // pixel in is about 1/260 of the width and 1/213 of the height, hence saturation 1 and value
    // 254.
    EXPECT_EQ(dialog->color(), QColor::fromHsv(0, 1, 254));
    QTest::mouseClick(dialog->area(), Qt::LeftButton, {}, QPoint(130, 212));
    // Row 212 is the last of 213. The check leaves room for a value of 1 because of rounding.
    EXPECT_LE(dialog->color().value(), 1);
    dialog->hueSlider()->setValue(120);
    // The top right corner is the saturated, bright end. The click may change saturation and value
    // only, so the hue of 120 set on the slider must still be there afterwards.
    QTest::mouseClick(dialog->area(), Qt::LeftButton, {}, QPoint(259, 0));
    EXPECT_EQ(dialog->hexField()->text(), DocumentCustomColorDialog::colorText(dialog->color()));
    EXPECT_EQ(dialog->color().hsvHue(), 120);
    dialog->hexField()->lineEdit()->setFocus();
    dialog->hexField()->lineEdit()->selectAll();
    QTest::keyClicks(dialog->hexField()->lineEdit(), u"#4527a0"_s);
    EXPECT_EQ(DocumentCustomColorDialog::colorText(dialog->color()), u"#4527A0"_s);
    dialog->reject();
    processEvents();
}

// Keeps each presentation the section hands on but does not give it back; a test that needs the
// answer calls setPresentation itself.
struct ColorsTest : ::testing::Test {
    std::unique_ptr<DocumentBrandInvoiceColors> section;
    QList<DocumentPresentation> handed;

    void open(const DocumentPresentation &presentation) {
        section = std::make_unique<DocumentBrandInvoiceColors>(
            presentation, true, std::nullopt,
            [this](const DocumentPresentation &changed) { handed << changed; });
        section->resize(1000, 900);
        section->show();
        processEvents();
    }
};

TEST_F(ColorsTest, AnEmptyBrandShowsTheDefaults) {
    open(DocumentPresentation::defaults());
    // Listed in the order of entries(), since the loop pairs the two by index. A reordered or
    // inserted entry needs the same change here.
    const QStringList expected{u"#1678B8"_s, u"#BB36BD"_s, u"#1678B8"_s, u"#FFFFFF"_s,
                               u"#000000"_s, u"#000000"_s, u"#FFFFFF"_s};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QString key = DocumentBrandInvoiceColors::entries().at(i).key;
        EXPECT_EQ(section->picker(key)->value(), expected.at(i)) << key.toStdString();
        EXPECT_EQ(section->picker(key)->objectName(), u"invoice-color-"_s + key);
    }
    EXPECT_EQ(section->colorOf(u"gradient_start"_s), u"#1678B8"_s);
    EXPECT_EQ(section->colorOf(u"gradient_end"_s), u"#BB36BD"_s);
    EXPECT_EQ(section->colorOf(u"heading_text_color"_s), u"#FFFFFF"_s);
    EXPECT_EQ(section->banner()->width(), section->width());
}

TEST_F(ColorsTest, AChangeSetsOnlyItsKey) {
    const DocumentPresentation stored =
        DocumentPresentation::defaults().withBrand(DocumentTextMap{{u"brand_name"_s, u"Kora"_s},
                                                                   {u"gradient_end"_s, u"#123456"_s}});
    open(stored);
    EXPECT_EQ(section->picker(u"gradient_end"_s)->value(), u"#123456"_s);
    section->picker(u"border_color"_s)->swatch(u"#C62828"_s)->click();
    ASSERT_EQ(handed.size(), 1);
    // Compares the whole presentation. A section that also wrote the defaults it displays into the
    // brand would fail here, as would one that lost brand_name or gradient_end.
    EXPECT_EQ(handed.at(0), stored.withBrand(stored.brand().with(u"border_color"_s, u"#C62828"_s)));
    section->setPresentation(handed.at(0), true);
    EXPECT_EQ(section->colorOf(u"border_color"_s), u"#C62828"_s);
    EXPECT_TRUE(section->picker(u"border_color"_s)->swatch(u"#C62828"_s)->isChecked());
}

TEST_F(ColorsTest, AStoredColourThatIsNoColourShowsItsDefaultAndTheMessage) {
    open(DocumentPresentation::defaults().withBrand(DocumentTextMap{{u"gradient_start"_s, u"bleu"_s}}));
    // The unusable text is replaced only in what is shown, and the status line names the key that
    // holds it.
    EXPECT_EQ(section->colorOf(u"gradient_start"_s), u"#1678B8"_s);
    auto *status = section->findChild<LedgraStatusLine *>(u"brand-color-status"_s);
    EXPECT_EQ(status->text(), u"Couleur de facture invalide : gradient_start"_s);
}

TEST(FieldsGridTest, TileWidths) {
    using Tiles = DocumentBrandFieldsGrid::Tiles;
    // The gap between tiles is 24. At a minimum of 300, three columns need 948 of the 1000 pixels
    // and a fourth would need 1272, so each tile gets (1000 - 48) / 3. A cap or fewer children
    // lowers the count: two columns get (1000 - 24) / 2 = 488. One column always remains, even for
    // no children or a width below the minimum.
    const struct {
        double width;
        int minimum;
        qsizetype children;
        std::optional<int> cap;
        int columns;
        double tile;
    } cases[] = {
        {1000, 300, 7, std::nullopt, 3, 952.0 / 3},
        {1000, 480, 7, 2, 2, 488},
        {1000, 300, 7, 2, 2, 488},
        {200, 300, 7, std::nullopt, 1, 200},
        {1000, 300, 2, std::nullopt, 2, 488},
        {1000, 300, 0, std::nullopt, 1, 1000},
    };
    for (const auto &c : cases) {
        const Tiles tiles = DocumentBrandFieldsGrid::tiles(c.width, c.minimum, c.children, c.cap);
        EXPECT_EQ(tiles.columns, c.columns) << c.width << " " << c.minimum;
        EXPECT_NEAR(tiles.width, c.tile, 1e-9) << c.width << " " << c.minimum;
    }
}

TEST(FieldsGridTest, TheFractionalTilesFillTheRowInWholePixels) {
    QList<QWidget *> children;
    for (int i = 0; i < 4; ++i) {
        children << new QWidget();
    }
    DocumentBrandFieldsGrid grid(children, 300);
    // No layout manages the grid here, so the test asks for the height that belongs to the width
    // and sets both.
    grid.resize(1000, grid.heightForWidth(1000));
    grid.show();
    processEvents();
    EXPECT_EQ(children.at(0)->x(), 0);
    // QRect::right() is the last pixel inside the rectangle, hence the 1 added. The third tile
    // must end exactly at the edge, with no pixel lost to rounding.
    EXPECT_EQ(children.at(2)->geometry().right() + 1, 1000);
    // A tile of 317.33 plus the gap of 24 puts the second one at 341.33, which becomes 341.
    // Rounding may make neighbouring widths differ by one pixel.
    EXPECT_EQ(children.at(1)->x(), 341);
    EXPECT_LE(std::abs(children.at(0)->width() - children.at(1)->width()), 1);
    // Three columns fit, so the fourth child starts the second row.
    EXPECT_EQ(children.at(3)->x(), 0);
    EXPECT_EQ(children.at(3)->y(), children.at(0)->height() + DocumentBrandFieldsGrid::kGap);
}

TEST(BrandColorScreens, RenderInBothThemesAndWidths) {
    if (test::screenshotFolder().isEmpty()) {
        GTEST_SKIP() << "LEDGRA_SCREENSHOT_DIR not set";
    }
    test::saveScreenshots(u"brand-invoice-colors"_s, [](int) {
        return new DocumentBrandInvoiceColors(
            DocumentPresentation::defaults().withBrand(DocumentTextMap{{u"gradient_start"_s, u"#1565c0"_s}}), true,
            std::nullopt, {});
    });
    test::saveScreenshots(
        u"brand-custom-color"_s,
        [](int) {
            auto *page = new QWidget();
            auto *layout = new QVBoxLayout(page);
            auto *picker = new DocumentBrandColorPicker(
                {.objectName = u"pick"_s, .value = u"#00897B"_s, .label = u"Fond du bandeau de numéro"_s}, {}, page);
            layout->addWidget(picker);
            layout->addStretch(1);
            // The dialog can open only once the page has been returned and events run, so the
            // click is put off with a zero timer. With picker as its context, the timer does
            // nothing if the picker is gone by then.
            QTimer::singleShot(0, picker, [picker] { picker->customButton()->click(); });
            return page;
        },
        760);
    processEvents();
}

} // namespace
} // namespace ledgra
