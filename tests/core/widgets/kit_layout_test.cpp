// Keyed slot, hiding stack, breakpoint switch, busy overlay and message area.
#include "core/widgets/keyed_slot.h"
#include "core/widgets/ledgra_breakpoint_switch.h"
#include "core/widgets/ledgra_busy_overlay.h"
#include "core/widgets/ledgra_hiding_stack.h"
#include "core/widgets/ledgra_message_area.h"
#include "kit_test_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ledgra;
using namespace Qt::StringLiterals;
using test::activeWindow;
using test::focusOn;
using test::processEvents;

namespace {

// Returns the base type so that it fits directly in the builders below; a caller that needs the
// text casts back with qobject_cast.
QWidget *typedField(const QString &name, QWidget *parent) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    return field;
}

TEST(KeyedSlot, TheSameKeyKeepsTheChildAndANewKeyRebuildsIt) {
    KeyedSlot slot;
    int made = 0;
    // The builder is the same for both keys, so a second run can only be due to the key, and
    // `made` counts the runs.
    const auto build = [&](QWidget *parent) {
        ++made;
        return typedField(u"composer"_s, parent);
    };
    auto *first = qobject_cast<QLineEdit *>(slot.present(u"1"_s, build));
    first->setText(u"typed"_s);
    EXPECT_EQ(slot.present(u"1"_s, build), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(first->text(), u"typed"_s);

    // A QPointer turns null when its widget is destroyed, which lets the test watch the deletion.
    // The raw `first` dangles after the deferred delete and must not be dereferenced from there
    // on.
    QPointer<QWidget> old(first);
    auto *second = qobject_cast<QLineEdit *>(slot.present(u"2"_s, build));
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->text().isEmpty());
    EXPECT_EQ(slot.builds(), 2);
    ASSERT_FALSE(old.isNull()) << "deleted later: the change may come from inside it";
    EXPECT_TRUE(old->isHidden());
    // processEvents() does not deliver deferred deletes at this level, so they are sent
    // explicitly; the null receiver means those of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());

    slot.clear();
    EXPECT_EQ(slot.child(), nullptr);
    slot.present(u"2"_s, build);
    EXPECT_EQ(made, 3) << "after clear() the same key builds anew";
}

TEST(LedgraHidingStack, HiddenPagesKeepTheirTextAndTheKeyboardMovesToThePageShown) {
    auto window = activeWindow();
    auto *layout = new QVBoxLayout(window.get());
    auto *stack = new LedgraHidingStack(window.get());
    layout->addWidget(stack);
    int made = 0;
    // `name` is captured by value because it is a reference to a temporary that is gone when the
    // returned builder may run; `made` outlives the builders and is captured by reference.
    const auto page = [&](const QString &name) {
        return [&made, name](QWidget *parent) {
            ++made;
            return typedField(name, parent);
        };
    };
    auto *entry = qobject_cast<QLineEdit *>(stack->showPage(u"edit"_s, page(u"entry"_s)));
    processEvents();
    focusOn(entry);
    QTest::keyClicks(entry, u"Prestation"_s);

    auto *client = stack->showPage(u"client"_s, page(u"client"_s));
    processEvents();
    EXPECT_TRUE(entry->isHidden());
    EXPECT_TRUE(client->hasFocus()) << "the keyboard follows to the page shown";
    // The key "edit" already has a page, so the builder for "other" is not run: the first entry
    // comes back with its text and `made` stays at 2.
    EXPECT_EQ(stack->showPage(u"edit"_s, page(u"other"_s)), entry);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(entry->text(), u"Prestation"_s);
    EXPECT_TRUE(client->isHidden());
}

TEST(LedgraBreakpointSwitch, CrossingTheBreakpointMovesTheSameWidgetsAndKeepsTheFocus) {
    auto window = activeWindow(900, 300);
    auto *layout = new QVBoxLayout(window.get());
    // Both fields start without a parent; they join the window through the switch, which is why
    // findChild can look for them there later.
    auto *description = typedField(u"description"_s, nullptr);
    auto *quantity = typedField(u"quantity"_s, nullptr);
    auto *editor = new LedgraBreakpointSwitch(
        690, {description, quantity},
        [](QVBoxLayout *root, const QList<QWidget *> &parts) {
            auto *row = new QHBoxLayout();
            row->addWidget(parts[0], 4);
            row->addWidget(parts[1], 1);
            root->addLayout(row);
        },
        [](QVBoxLayout *root, const QList<QWidget *> &parts) {
            root->addWidget(parts[0]);
            root->addWidget(parts[1]);
        },
        window.get());
    layout->addWidget(editor);
    window->resize(900, 300);
    processEvents();
    ASSERT_TRUE(editor->isWide());
    EXPECT_EQ(description->y(), quantity->y());
    focusOn(quantity);
    QTest::keyClicks(quantity, u"12"_s);

    // 689 is the widest narrow width and 690, tried further down, the first wide one, so the two
    // sizes pin the breakpoint as inclusive.
    editor->setFixedWidth(689);
    processEvents();
    EXPECT_FALSE(editor->isWide());
    EXPECT_LT(description->y(), quantity->y()) << "stacked";
    EXPECT_EQ(window->findChild<QLineEdit *>(u"quantity"_s), quantity) << "the same instance";
    EXPECT_TRUE(quantity->hasFocus());
    EXPECT_EQ(qobject_cast<QLineEdit *>(quantity)->text(), u"12"_s);

    editor->setFixedWidth(690);
    processEvents();
    EXPECT_TRUE(editor->isWide());

    // Measured on another widget, its own width no longer decides.
    editor->measureWidthOf(window.get());
    // At 600 px the editor would stack by its own width, yet it stays in one row because the
    // window still measures 900.
    editor->setFixedWidth(600);
    processEvents();
    EXPECT_TRUE(editor->isWide());
    // The editor's 600 px still fit in 689 with the layout margins, so the window can really
    // shrink below the breakpoint.
    window->resize(689, 300);
    processEvents();
    EXPECT_FALSE(editor->isWide());
}

TEST(LedgraBusyOverlay, ABusyPaneTakesNoClickNoKeyAndGetsTheFocusBack) {
    auto window = activeWindow();
    auto *pane = new QWidget(window.get());
    pane->setGeometry(0, 0, 400, 300);
    auto *layout = new QVBoxLayout(pane);
    auto *field = new QLineEdit(pane);
    auto *button = new QPushButton(u"Émettre"_s, pane);
    layout->addWidget(field);
    layout->addWidget(button);
    auto *veil = new LedgraBusyOverlay(pane);
    // A child created after its parent was shown stays hidden until it is shown itself.
    pane->show();
    processEvents();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    focusOn(field);

    veil->setBusy(true);
    processEvents();
    EXPECT_EQ(veil->geometry(), pane->rect());
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, button->mapTo(window.get(), button->rect().center()));
    QTest::keyClicks(QApplication::focusWidget(), u"abc"_s);
    // These keys go straight to the field whatever has the focus, so moving the focus away would
    // not be enough to keep it empty.
    QTest::keyClicks(field, u"abc"_s);
    field->setFocus(Qt::TabFocusReason); // a Tab that lands in the pane
    processEvents();
    QTest::keyClicks(QApplication::focusWidget(), u"def"_s);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(field->text().isEmpty());

    veil->setBusy(false);
    processEvents();
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, u"ok"_s);
    EXPECT_EQ(field->text(), u"ok"_s);
    // The count going from 0 to 1 shows that the connection works, so the zero above came from the
    // veil and not from a missing signal.
    button->click();
    EXPECT_EQ(clicks, 1);
}

TEST(LedgraMessageArea, APageFindsTheNearestAreaThroughItsParents) {
    QWidget frame;
    frame.resize(800, 600);
    LedgraMessageArea *shellArea = LedgraMessageArea::install(&frame);
    EXPECT_EQ(LedgraMessageArea::install(&frame), shellArea) << "one area per host";
    auto *page = new QWidget(&frame);
    auto *card = new QWidget(page);
    auto *button = new QPushButton(card);
    frame.show();
    EXPECT_EQ(LedgraMessageArea::of(button), shellArea);

    EXPECT_TRUE(ledgraShowMessage(button, u"Lien copié"_s));
    EXPECT_EQ(shellArea->message(), u"Lien copié"_s);
    EXPECT_EQ(shellArea->label()->textFormat(), Qt::PlainText);
    // QRect::bottom() is the last row inside the rectangle, y + height − 1, hence the extra 1:
    // with a margin of 20, a 600 px frame would give 579.
    EXPECT_EQ(shellArea->geometry().bottom(), frame.height() - LedgraMessageArea::kBottomMargin - 1);
    EXPECT_TRUE(shellArea->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The button's parents are card, page and frame. The page is met before the frame, so from
    // here on messages from the button land in `own`.
    LedgraMessageArea *own = LedgraMessageArea::install(page);
    EXPECT_EQ(LedgraMessageArea::of(button), own) << "the nearest wins";

    // With no parent and no area of its own, the search finds nothing and the call returns false.
    QWidget alone;
    EXPECT_FALSE(ledgraShowMessage(&alone, u"Copié"_s));

    // The message lasts 20 ms, while the wait allows two seconds so that a slow machine does not
    // fail the test.
    ledgraShowMessage(button, u"Copié"_s, std::chrono::milliseconds(20));
    EXPECT_EQ(own->message(), u"Copié"_s);
    EXPECT_TRUE(test::waitUntil([&] { return own->message().isEmpty(); }, std::chrono::seconds(2)));
}

} // namespace
