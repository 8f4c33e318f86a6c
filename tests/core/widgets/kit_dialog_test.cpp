// The dialog base, the dialog answerer of the harness and the desktop pickers.
#include "core/widgets/ledgra_action_button.h"
#include "core/widgets/ledgra_desktop_pickers.h"
#include "core/widgets/ledgra_dialog.h"
#include "core/widgets/ledgra_dialog_title.h"
#include "core/widgets/ledgra_overlay.h"
#include "dialog_answerer.h"
#include "kit_test_support.h"

#include <qcoro/qcorosignal.h>

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPointer>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QToolButton>

using namespace ledgra;
using namespace Qt::StringLiterals;
using test::activeWindow;
using test::awaitTask;
using test::processEvents;

namespace {

// Keeps together what a test needs after opening a dialog. The window is owned and takes its
// children with it when it goes. The dialog is only watched: the QPointer turns null once the
// dialog is deleted, so a test can ask whether it still exists.
struct Opened {
    std::unique_ptr<QWidget> window;
    QPointer<LedgraDialog> dialog;
    SharedResult<std::optional<int>> result;
};

// Opens a dialog over a fresh window and returns while it is still waiting for an answer. The
// result is started, not awaited, so the test can act on the open dialog and collect the result
// afterwards.
Opened openOverWindow() {
    // The dialog and the result are filled in later, because the dialog needs an anchor inside the
    // window, which must therefore exist first.
    Opened opened{activeWindow(800, 600), nullptr, {}};
    auto *anchor = new QLineEdit(opened.window.get());
    anchor->show();
    auto *dialog = new LedgraDialog(u"Enregistrer un paiement"_s, anchor);
    dialog->body()->addWidget(new QLineEdit(dialog));
    opened.dialog = dialog;
    opened.result = SharedResult<std::optional<int>>::start(LedgraDialog::ask(dialog));
    processEvents();
    return opened;
}

TEST(LedgraDialog, ABusyDialogRefusesEscCloseAndReject) {
    Opened opened = openOverWindow();
    LedgraDialog *dialog = opened.dialog;
    ASSERT_TRUE(dialog && dialog->isVisible());
    ASSERT_NE(LedgraOverlay::of(dialog), nullptr) << "shown inside the window, not as one";

    // Every way out that follows must be refused while the dialog is busy: the Esc key, the
    // title's close button, close() and reject(). The same Esc key has to work again as soon as
    // busy is cleared.
    dialog->setBusy(true);
    EXPECT_FALSE(dialog->titleRow()->closeButton()->isEnabled());
    // Keys go to the focused widget, as they would from a real keyboard, and reach the dialog by
    // passing up through its parents. Some widget must have the focus at this point.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    dialog->titleRow()->closeButton()->click();
    dialog->close();
    dialog->reject();
    processEvents();
    // Tested through the QPointer before the raw pointer is used again, since the raw one would
    // dangle if the dialog had been deleted.
    ASSERT_TRUE(opened.dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(opened.result.isDone());

    dialog->setBusy(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(awaitTask(opened.result.task()), std::optional<int>(QDialog::Rejected));
    // Delivering the result and deleting the dialog are two steps, so pending deletions are
    // settled before the pointer is checked.
    test::settleDeletions();
    EXPECT_TRUE(opened.dialog.isNull()) << "deleted once its result was delivered";
    // With the dialog and its own line edit gone, the search finds the anchor. It must not be
    // reported as lying inside an overlay.
    EXPECT_EQ(LedgraOverlay::of(opened.window->findChild<QLineEdit *>()), nullptr);
}

TEST(LedgraDialog, TheCloseButtonRejectsTheDialogNotItsWindow) {
    Opened opened = openOverWindow();
    // The dialog is shown inside the window, so a button that simply closed its top-level window
    // would take the main window away.
    opened.dialog->titleRow()->closeButton()->click();
    EXPECT_EQ(awaitTask(opened.result.task()), std::optional<int>(QDialog::Rejected));
    EXPECT_TRUE(opened.window->isVisible());

    // The title's own default (no close action) finds the dialog it sits in.
    auto *anchor = opened.window->findChild<QLineEdit *>();
    auto *plain = new LedgraDialog(u"Exporter"_s, anchor);
    auto *own = withLedgraClose(u"Exporter"_s);
    // The dialog now has two title rows, its own and this one in the body. The click below goes to
    // the one in the body.
    plain->body()->addWidget(own);
    auto second = SharedResult<std::optional<int>>::start(LedgraDialog::ask(plain));
    processEvents();
    own->closeButton()->click();
    EXPECT_EQ(awaitTask(second.task()), std::optional<int>(QDialog::Rejected));
    EXPECT_TRUE(opened.window->isVisible());
}

TEST(LedgraDialog, AResultAwaitedThroughQCoroArrivesBeforeTheDialogGoes) {
    auto window = activeWindow(800, 600);
    auto *dialog = new LedgraDialog(u"Confirmer"_s, window.get());
    // Deletion on close is what makes the order matter: the waiting coroutine must resume while
    // the dialog still exists, so that code after the await can read the dialog's fields.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<LedgraDialog> guard(dialog);
    bool aliveAtResult = false;
    // The captures live in the lambda object and not in the coroutine's frame, so the lambda is
    // kept in a variable that outlasts the wait. Calling a temporary lambda would leave the
    // resumed coroutine with dangling captures.
    const auto wait = [&]() -> QCoro::Task<std::optional<int>> {
        dialog->open();
        const std::optional<int> result = co_await qCoro(dialog, &QDialog::finished);
        aliveAtResult = !guard.isNull();
        co_return result;
    };
    auto result = SharedResult<std::optional<int>>::start(wait());
    processEvents();
    // Accepted only after the coroutine has opened the dialog and reached its await. A finished
    // signal sent earlier would have had no listener, and the wait would not end.
    dialog->accept();
    EXPECT_EQ(awaitTask(result.task()), std::optional<int>(QDialog::Accepted));
    EXPECT_TRUE(aliveAtResult);
    test::settleDeletions();
    EXPECT_TRUE(guard.isNull());
}

TEST(LedgraDialog, ADialogWhoseWindowGoesEndsWithoutResult) {
    Opened opened = openOverWindow();
    // Destroying the window takes the dialog with it before it has finished. The waiting task must
    // still end, and with no value at all, which callers can tell from the Rejected code of a
    // cancelled dialog.
    opened.window.reset();
    EXPECT_EQ(awaitTask(opened.result.task()), std::nullopt);
}

TEST(DialogAnswerer, AnswersTheDialogThatOpensAndFailsWhenNoneCame) {
    auto window = activeWindow(800, 600);
    LedgraDesktopPickers pickers;
    // The answerer has to exist before the picker is asked, because the await below returns only
    // once the dialog has been answered from inside the event loop.
    test::DialogAnswerer<LedgraDatePickerDialog> answer([](LedgraDatePickerDialog &dialog) {
        dialog.calendar()->setSelectedDate(QDate(2026, 3, 14));
        dialog.confirmButton()->click();
    });
    const LedgraDatePickerRequest request{QDate(2026, 2, 1), QDate(2000, 1, 1), QDate(2100, 1, 1), u"Paiement"_s};
    EXPECT_EQ(awaitTask(pickers.pickDate(window.get(), request)), std::optional<QDate>(QDate(2026, 3, 14)));
    EXPECT_TRUE(answer.answered());
    test::settleDeletions();
    EXPECT_EQ(answer.dialog(), nullptr) << "the picker's dialog is gone";

    // The macro passes only if the block reports exactly one non-fatal failure containing the
    // given text, so the failure of the helper is itself the expected outcome. The short timeout
    // keeps the wait to 50 milliseconds.
    EXPECT_NONFATAL_FAILURE(
        {
            test::DialogAnswerer<LedgraTimePickerDialog> none([](LedgraTimePickerDialog &) {},
                                                              std::chrono::milliseconds(50));
            none.wait();
        },
        "no ledgra::LedgraTimePickerDialog came");
}

TEST(LedgraDesktopPickers, DatesStayInTheirBoundsAndAPeriodNeverEndsBeforeItStarts) {
    auto window = activeWindow(800, 600);
    LedgraDesktopPickers pickers;
    {
        // Each picker gets its own block, so one answerer is gone before the next dialog opens.
        test::DialogAnswerer<LedgraDatePickerDialog> answer([](LedgraDatePickerDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), u"Date de naissance"_s);
            EXPECT_EQ(dialog.calendar()->selectedDate(), QDate(2026, 1, 1)) << "brought inside the bounds";
            dialog.cancelButton()->click();
        });
        // The date asked for, in May 2031, lies after the last one allowed, 1 January 2026, so the
        // calendar must open on that last day. Cancelling then gives no date rather than the
        // adjusted one.
        const LedgraDatePickerRequest birth{QDate(2031, 5, 2), QDate(1900, 1, 1), QDate(2026, 1, 1),
                                            u"Date de naissance"_s};
        EXPECT_EQ(awaitTask(pickers.pickDate(window.get(), birth)), std::nullopt);
    }
    {
        test::DialogAnswerer<LedgraDateRangePickerDialog> answer([](LedgraDateRangePickerDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), u"Sélectionner une période"_s);
            // The period starts as 1 to 31 March. Moving its first day to 10 April passes the last
            // day, so the second calendar's minimum follows and pulls its selection along.
            // Confirming without touching the second calendar gives the single day 10 April.
            dialog.firstCalendar()->setSelectedDate(QDate(2026, 4, 10));
            EXPECT_EQ(dialog.lastCalendar()->minimumDate(), QDate(2026, 4, 10));
            dialog.confirmButton()->click();
        });
        const LedgraDateRangePickerRequest period{LedgraDateRange{QDate(2026, 3, 1), QDate(2026, 3, 31)},
                                                  QDate(1900, 1, 1), QDate(2200, 1, 1), {}};
        EXPECT_EQ(awaitTask(pickers.pickDateRange(window.get(), period)),
                  std::optional<LedgraDateRange>(LedgraDateRange{QDate(2026, 4, 10), QDate(2026, 4, 10)}));
    }
    {
        test::DialogAnswerer<LedgraTimePickerDialog> answer([](LedgraTimePickerDialog &dialog) {
            // The request carries 45 seconds, but the editor starts at the plain minute.
            EXPECT_EQ(dialog.timeEdit()->time(), QTime(9, 30));
            dialog.timeEdit()->setTime(QTime(17, 5));
            dialog.confirmButton()->click();
        });
        EXPECT_EQ(awaitTask(pickers.pickTime(window.get(), {QTime(9, 30, 45), {}})),
                  std::optional<QTime>(QTime(17, 5)));
    }
}

TEST(LedgraDesktopPickers, TheKeyboardStartsOnTheChoiceTabsToTheButtonsAndEnterOrEscAnswers) {
    auto window = activeWindow(800, 600);
    LedgraDesktopPickers pickers;
    {
        test::DialogAnswerer<LedgraTimePickerDialog> answer([](LedgraTimePickerDialog &dialog) {
            // Follows one full round of the Tab key: hour, minutes, cancel, confirm, title close
            // button. Tab moves between the sections of the time editor before it leaves the
            // editor.
            QWidget *start = QApplication::focusWidget();
            EXPECT_EQ(start, dialog.timeEdit());
            EXPECT_EQ(dialog.timeEdit()->currentSection(), QDateTimeEdit::HourSection);
            QTest::keyClick(start, Qt::Key_Tab); // from the hour to the minutes
            EXPECT_EQ(dialog.timeEdit()->currentSection(), QDateTimeEdit::MinuteSection);
            QTest::keyClick(start, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), dialog.cancelButton());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), dialog.confirmButton());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), dialog.titleRow()->closeButton());
            // The fifth Tab leaves the close button, so Return is not pressed on it. The expected
            // 8:15 shows that Return then confirms the unchanged time.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(awaitTask(pickers.pickTime(window.get(), {QTime(8, 15), {}})), std::optional<QTime>(QTime(8, 15)));
    }
    {
        test::DialogAnswerer<LedgraTimePickerDialog> answer([](LedgraTimePickerDialog &dialog) {
            // Two Tabs lead past the minutes to the cancel button. Return must then press the
            // button that has the focus, not confirm the dialog as it did in the block before.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), dialog.cancelButton());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // presses "Annuler"
        });
        EXPECT_EQ(awaitTask(pickers.pickTime(window.get(), {QTime(8, 15), {}})), std::nullopt);
    }
    {
        test::DialogAnswerer<LedgraDatePickerDialog> answer([](LedgraDatePickerDialog &dialog) {
            QWidget *start = QApplication::focusWidget();
            // QCalendarWidget passes the focus on to a view inside it, so the test asks for an
            // ancestor and not for the calendar itself.
            EXPECT_TRUE(dialog.calendar()->isAncestorOf(start)) << "on the calendar";
            QTest::keyClick(start, Qt::Key_Escape);
        });
        // The bounds are left as null dates and the title is empty; the dialog must still open and
        // take the keyboard.
        EXPECT_EQ(awaitTask(pickers.pickDate(window.get(), {QDate(2026, 2, 1), {}, {}, {}})), std::nullopt);
    }
}

} // namespace
