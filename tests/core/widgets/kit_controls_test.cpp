// Chips, the menu button and the expandable row.
#include "core/presentation/ledgra_icons.h"
#include "core/widgets/ledgra_chips.h"
#include "core/widgets/ledgra_expandable_row.h"
#include "core/widgets/ledgra_menu_button.h"
#include "core/widgets/ledgra_status_line.h"
#include "core/widgets/ledgra_switch_row.h"
#include "core/theme/ledgra_theme.h"
#include "kit_test_support.h"
#include "screenshots.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QPushButton>

using namespace ledgra;
using namespace Qt::StringLiterals;
using test::processEvents;

namespace {

// In exclusive mode the chips act like radio buttons: choosing one releases the other, and the
// chosen one cannot be clicked off. Independent chips each switch on their own.
TEST(LedgraChipGroup, AnExclusiveGroupKeepsOneChipAndReportsClicksOnly) {
    LedgraChipGroup status(LedgraChipGroup::Mode::exclusive);
    status.addChip(u"all"_s, u"Tous"_s);
    status.addChip(u"paid"_s, u"Payées"_s);
    status.addChip(u"late"_s, u"En retard"_s);
    QSignalSpy toggled(&status, &LedgraChipGroup::toggled);
    // Setting a chip from code is silent, so an owner can restore a saved filter without being
    // told of its own change.
    status.setChecked(u"all"_s, true);
    EXPECT_TRUE(toggled.isEmpty());
    EXPECT_EQ(status.checkedKeys(), QStringList{u"all"_s});

    status.chip(u"paid"_s)->click();
    EXPECT_EQ(status.checkedKeys(), QStringList{u"paid"_s});
    // One click gives two signals, the released chip first and the chosen one after it. A listener
    // that acts on the first alone would see a state in between.
    ASSERT_EQ(toggled.size(), 2);
    EXPECT_EQ(toggled.at(0), (QVariantList{u"all"_s, false}));
    EXPECT_EQ(toggled.at(1), (QVariantList{u"paid"_s, true}));

    status.chip(u"paid"_s)->click();
    EXPECT_EQ(status.checkedKeys(), QStringList{u"paid"_s}) << "a click on the chosen chip keeps it";
    EXPECT_EQ(toggled.size(), 2);

    LedgraChipGroup tags(LedgraChipGroup::Mode::independent);
    tags.addChip(u"a"_s, u"A"_s);
    tags.addChip(u"b"_s, u"B"_s);
    tags.chip(u"a"_s)->click();
    tags.chip(u"b"_s)->click();
    tags.chip(u"a"_s)->click();
    // Chip "a" was clicked twice and is off again; "b" was clicked once, and turning it on left
    // "a" alone.
    EXPECT_EQ(tags.checkedKeys(), QStringList{u"b"_s});
    EXPECT_EQ(tags.chip(u"b"_s)->objectName(), u"chip-b"_s);
}

TEST(LedgraMenuButton, EntriesAre48PxHighAndTheCurrentChoiceIsChecked) {
    // Held in a named variable so that it lasts to the end of the test; a temporary would be
    // destroyed at the end of this statement.
    const test::ScopedTheme theme;
    QWidget window;
    auto *zoom = new LedgraMenuButton(ledgraIcon(u"zoom_in"_s), {}, u"Zoom de l’interface"_s, &window);
    zoom->setObjectName(u"zoom"_s);
    zoom->addCheckableEntry(u"90"_s, u"90 %"_s);
    zoom->addCheckableEntry(u"100"_s, u"100 % · Réinitialiser"_s);
    zoom->addEntry(u"reset"_s, u"Réinitialiser"_s);
    zoom->setCheckedKey(u"100"_s);
    window.show();
    // The spy starts after the initial choice has been set, so it counts only what is chosen from
    // here on.
    QSignalSpy chosen(zoom, &LedgraMenuButton::chosen);

    zoom->click();
    processEvents();
    QMenu *menu = zoom->entriesMenu();
    ASSERT_TRUE(menu->isVisible());
    // The menu opens with the current choice active, which is where the arrow keys start from.
    EXPECT_EQ(menu->activeAction(), zoom->entry(u"100"_s));
    EXPECT_GE(menu->actionGeometry(zoom->entry(u"90"_s)).height(), 48);
    EXPECT_EQ(zoom->entry(u"90"_s)->objectName(), u"zoom-90"_s);

    // Triggering an action from code does not close the menu as a click would, so the menu is
    // hidden by hand.
    zoom->entry(u"90"_s)->trigger();
    menu->hide();
    processEvents();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), u"90"_s);
    EXPECT_EQ(zoom->checkedKey(), u"90"_s);
    // A plain entry is reported through the same signal as a checkable one, but it must leave the
    // checked key where it was.
    zoom->entry(u"reset"_s)->trigger();
    processEvents();
    EXPECT_EQ(chosen.last().at(0).toString(), u"reset"_s);
    EXPECT_EQ(zoom->checkedKey(), u"90"_s) << "a command is no choice";
}

TEST(LedgraExpandableRow, TheHeaderTogglesTheContentWhichStaysMade) {
    QWidget window;
    auto *row = new LedgraExpandableRow(ledgraIcon(u"receipt_long"_s), u"Historique"_s, u"3 factures"_s, &window);
    auto *inside = new QLabel(u"contenu"_s);
    row->body()->addWidget(inside);
    window.show();
    QSignalSpy changed(row, &LedgraExpandableRow::expandedChanged);
    // The window is already shown, so an invisible label can only mean that the row starts
    // collapsed. Before the window is shown, no child would count as visible and the check would
    // prove nothing.
    EXPECT_FALSE(inside->isVisible());
    QTest::mouseClick(row->header(), Qt::LeftButton);
    EXPECT_TRUE(row->isExpanded());
    EXPECT_TRUE(inside->isVisible());
    row->header()->setFocus();
    QTest::keyClick(row->header(), Qt::Key_Space);
    EXPECT_FALSE(row->isExpanded());
    EXPECT_EQ(changed.size(), 2);
    // Checked after the row has collapsed again: the label is still the same object under the
    // content widget, so collapsing hides the content and does not delete it. A reference to a
    // widget placed in the body stays valid.
    EXPECT_EQ(inside->parentWidget(), row->content());
}

TEST(LedgraStatusLine, EachKindHasItsColourAndAnEmptyLineHides) {
    const test::ScopedTheme theme;
    QWidget window;
    auto *line = new LedgraStatusLine(&window);
    window.show();
    // isHidden() tells whether the line itself was hidden, whatever the state of its window, so it
    // shows that the line does this on its own.
    EXPECT_TRUE(line->isHidden());
    const struct {
        LedgraStatusLine::Kind kind;
        QColor colour;
        bool bold;
    } kinds[] = {
        {LedgraStatusLine::Kind::error, LedgraTheme::light().colors().error, false},
        {LedgraStatusLine::Kind::muted, QColor(0x637282), false},
        {LedgraStatusLine::Kind::success, QColor(0x236338), true},
        {LedgraStatusLine::Kind::danger, QColor(0xB42318), false},
    };
    // One line goes through all kinds in turn, so each call must also undo the one before: the
    // bold of success has to be gone again for danger.
    for (const auto &k : kinds) {
        line->showStatus(k.kind, u"Facture F-12 émise"_s);
        processEvents();
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(line->palette().color(QPalette::WindowText), k.colour) << k.colour.name().toStdString();
        EXPECT_EQ(line->font().bold(), k.bold);
    }
    // Plain text keeps markup in a message from being interpreted; it is shown as typed.
    EXPECT_EQ(line->textFormat(), Qt::PlainText);
    line->showStatus(LedgraStatusLine::Kind::muted, {});
    EXPECT_TRUE(line->isHidden());
}

} // namespace

TEST(LedgraSwitchRowTest, TheWholeRowTogglesByPointerAndKeyboard) {
    LedgraSwitchRow row(u"Afficher les anciennes références"_s, u"Codes H- conservés."_s);
    // The texts wrap, so the height depends on the width and has to be asked for the same 320
    // pixels the row is given.
    row.resize(320, row.heightForWidth(320));
    row.show();
    QSignalSpy toggled(&row, &QAbstractButton::toggled);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(20, row.height() / 2));
    EXPECT_TRUE(row.isChecked()) << "a click on the title toggles too";
    row.setFocus();
    QTest::keyClick(&row, Qt::Key_Space);
    EXPECT_FALSE(row.isChecked());
    // One toggle from the pointer and one from the space key; neither may be reported twice.
    EXPECT_EQ(toggled.count(), 2);
    EXPECT_GE(row.heightForWidth(320), 40);
    EXPECT_GT(row.heightForWidth(140), row.heightForWidth(600)) << "long texts wrap when narrow";
    EXPECT_EQ(row.accessibleDescription(), u"Codes H- conservés."_s);
}
