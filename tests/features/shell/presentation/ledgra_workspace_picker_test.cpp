/*
 * Exercises the workspace picker and its dialog as live widgets, finding rows, the search box and
 * the empty text by object name. Picker tests build a controller over a list of workspaces, open
 * the dialog through the picker and read the result back from the controller. Dialog tests mostly
 * hand the choices straight to the dialog and read its rows. After a click or a reject the tests
 * run the event loop before they check anything, so results that arrive through queued calls count
 * too.
 */
#include "features/shell/presentation/ledgra_workspace_picker.h"

#include "workspace_test_fixtures.h"
#include "core/domain/ledgra_errors.h"
#include "core/theme/ledgra_theme.h"
#include "features/shell/presentation/ledgra_workspace_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace ledgra {
namespace {

using test::kWorkspaceA;
using test::kWorkspaceB;
using test::kWorkspaceC;
using test::workspaceNamed;

// The prefix filter leaves out the dialog's other buttons, since a row's name is the prefix
// followed by its workspace id. The order is that of findChildren, which the order checks rely on.
// Hidden widgets are found as well, so a row filtered out by the search must leave the tree, not
// just be hidden. Call this again after each search instead of keeping the pointers.
QList<QPushButton *> rowsOf(const LedgraWorkspaceDialog &dialog) {
    QList<QPushButton *> rows;
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->objectName().startsWith(QStringLiteral("ledgra-workspace-choice-"))) {
            rows.append(button);
        }
    }
    return rows;
}

// Reads the accessible name, so the checks also pin what a screen reader announces for a row.
QStringList rowNames(const LedgraWorkspaceDialog &dialog) {
    QStringList names;
    for (const QPushButton *row : rowsOf(dialog)) {
        names.append(row->accessibleName());
    }
    return names;
}

TEST(LedgraWorkspacePickerTest, ShowsTheSelectionAndFollowsIt) {
    LedgraWorkspaceController controller(
        {}, {workspaceNamed(kWorkspaceA, QStringLiteral("Atelier")), workspaceNamed(kWorkspaceB, QStringLiteral("Bureau"))},
        QString());
    LedgraWorkspacePicker picker(controller);
    EXPECT_EQ(picker.objectName(), QStringLiteral("ledgra-header-workspace"));
    EXPECT_EQ(picker.labelText(), QStringLiteral("Atelier"));
    // The selection changes on the controller and no event loop runs before the next check, so the
    // picker has to follow the change at once by itself.
    controller.select(WorkspaceId(kWorkspaceB));
    EXPECT_EQ(picker.labelText(), QStringLiteral("Bureau"));

    // With no workspaces there is no name to show, and the label falls back to a fixed word.
    LedgraWorkspaceController empty({}, {}, QString());
    LedgraWorkspacePicker nothing(empty);
    EXPECT_EQ(nothing.labelText(), QStringLiteral("Workspace"));
}

TEST(LedgraWorkspacePickerTest, LongLabelsAreCutToTheirWidth) {
    // W is among the widest letters, so 120 of them overrun the maximum width in any ordinary
    // font.
    const QString longName(120, QLatin1Char('W'));
    LedgraWorkspaceController controller({}, {workspaceNamed(kWorkspaceA, longName)}, QString());
    LedgraWorkspacePicker picker(controller);
    const auto *label = picker.findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    // Measured with the label's own font, because the cut depends on the font in use. The tool tip
    // still has to carry the full name.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), LedgraWorkspacePicker::kMaxLabelWidth);
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("…")));
    EXPECT_EQ(picker.toolTip(), longName);
}

TEST(LedgraWorkspaceDialogTest, SearchKeepsMatchingLabelsInOrderWithoutFoldingAccents) {
    const QList<LedgraWorkspaceChoice> choices{{WorkspaceId(kWorkspaceA), QStringLiteral("Épicerie Centrale")},
                                               {WorkspaceId(kWorkspaceB), QStringLiteral("Boutique Est")},
                                               {WorkspaceId(kWorkspaceC), QStringLiteral("Entrepôt")}};
    LedgraWorkspaceDialog dialog(choices, WorkspaceId(kWorkspaceB));
    auto *search = dialog.findChild<QLineEdit *>(QStringLiteral("ledgra-workspace-search"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Rechercher un espace"));
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(rowNames(dialog), (QStringList{QStringLiteral("Épicerie Centrale"), QStringLiteral("Boutique Est"),
                                             QStringLiteral("Entrepôt")}));
    // Only the current workspace's row is checked and carries the mark.
    for (const QPushButton *row : rowsOf(dialog)) {
        // Compares both ways: the row of B must be checked, and the rows of A and C must not be.
        EXPECT_EQ(row->isChecked(), row->objectName().endsWith(kWorkspaceB));
    }
    EXPECT_EQ(dialog.findChildren<QLabel *>(QStringLiteral("ledgra-workspace-current-check")).size(), 1);

    struct Case {
        QString query;
        QStringList expected;
    };
    // The queries run in turn on one dialog, so rows must come back as well as go. "  EST " finds
    // Boutique Est, which needs both trimming and case-blind matching. "épi" finds Épicerie, but
    // "epicerie" finds nothing, because É and e stay different letters. The last case clears the
    // field and expects the full list in its first order.
    const Case cases[] = {
        {QStringLiteral("  EST "), {QStringLiteral("Boutique Est")}},
        {QStringLiteral("e"), {QStringLiteral("Épicerie Centrale"), QStringLiteral("Boutique Est"),
                               QStringLiteral("Entrepôt")}},
        {QStringLiteral("epicerie"), {}},
        {QStringLiteral("épi"), {QStringLiteral("Épicerie Centrale")}},
        {QStringLiteral("pô"), {QStringLiteral("Entrepôt")}},
        {QString(), {QStringLiteral("Épicerie Centrale"), QStringLiteral("Boutique Est"), QStringLiteral("Entrepôt")}},
    };
    for (const Case &c : cases) {
        search->setText(c.query);
        EXPECT_EQ(rowNames(dialog), c.expected) << c.query.toStdString();
        // Looked up afresh for each query: the label must exist only while nothing matches, and a
        // hidden leftover would still be found here.
        const auto *empty = dialog.findChild<QLabel *>(QStringLiteral("ledgra-workspace-empty"));
        EXPECT_EQ(empty != nullptr, c.expected.isEmpty()) << c.query.toStdString();
        if (empty != nullptr) {
            EXPECT_EQ(empty->text(), QStringLiteral("Aucun espace correspondant."));
        }
    }
}

TEST(LedgraWorkspaceDialogTest, NoChoicesShowsTheEmptyText) {
    LedgraWorkspaceDialog dialog({}, std::nullopt);
    EXPECT_TRUE(rowsOf(dialog).isEmpty());
    EXPECT_NE(dialog.findChild<QLabel *>(QStringLiteral("ledgra-workspace-empty")), nullptr);
}

TEST(LedgraWorkspacePickerTest, ARowChosenInTheDialogIsSelected) {
    LedgraWorkspaceController controller(
        {}, {workspaceNamed(kWorkspaceA, QStringLiteral("Atelier")), workspaceNamed(kWorkspaceB, QStringLiteral("Bureau"))},
        QString());
    // Declared after the controller, so it is destroyed first and takes its child picker with it
    // while the controller is still alive.
    QWidget window;
    window.resize(900, 700);
    auto *picker = new LedgraWorkspacePicker(controller, &window);
    window.show();
    int notified = 0;
    QObject::connect(&controller, &LedgraWorkspaceController::changed, [&] { ++notified; });

    QTest::mouseClick(picker, Qt::LeftButton);
    LedgraWorkspaceDialog *dialog = picker->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->width(), LedgraWorkspaceDialog::kContentWidth + 40);
    // A window remembers its focus widget even when it is not the active one, so this holds on
    // displays that never activate the test window.
    EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QLineEdit *>(QStringLiteral("ledgra-workspace-search")));
    auto *row = dialog->findChild<QPushButton *>(QStringLiteral("ledgra-workspace-choice-") + kWorkspaceB);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(controller.selectedWorkspaceId(), WorkspaceId(kWorkspaceB));
    // One choice gives exactly one change signal, so followers do not reload twice.
    EXPECT_EQ(notified, 1);

    // Closing without a row changes nothing.
    QTest::mouseClick(picker, Qt::LeftButton);
    // Fetched again after the second click, since the pointer from the first opening must not be
    // relied on once a row has closed that dialog.
    dialog = picker->openDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("ledgra-workspace-dialog-close")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(controller.selectedWorkspaceId(), WorkspaceId(kWorkspaceB));
    EXPECT_EQ(notified, 1);
}

TEST(LedgraWorkspacePickerTest, AChoiceWhoseFollowersFailShowsTheMessage) {
    LedgraWorkspaceController controller(
        {}, {workspaceNamed(kWorkspaceA, QStringLiteral("Atelier")), workspaceNamed(kWorkspaceB, QStringLiteral("Bureau"))},
        QString());
    QWidget window;
    window.resize(900, 700);
    auto *picker = new LedgraWorkspacePicker(controller, &window);
    window.show();
    // Stays connected to the end of the test, so both choices below run into the exception.
    QObject::connect(&controller, &LedgraWorkspaceController::changed,
                     [] { throw StateException(QStringLiteral("Page indisponible.")); });
    // A failed ASSERT returns only from this lambda, not from the test.
    auto choose = [&](const QString &workspace) {
        picker->click();
        ASSERT_NE(picker->openDialog(), nullptr);
        picker->openDialog()->findChild<QPushButton *>(QStringLiteral("ledgra-workspace-choice-") + workspace)->click();
        QApplication::processEvents();
    };

    choose(kWorkspaceB); // alone, the picker says it itself
    // The selection stands although a follower threw: a failure is reported, not rolled back.
    EXPECT_EQ(controller.selectedWorkspaceId(), WorkspaceId(kWorkspaceB));
    EXPECT_EQ(picker->toolTip(), QStringLiteral("Page indisponible."));

    QStringList shown;
    // Once a sink is set the message goes there, and it must arrive exactly once.
    picker->setMessageSink([&](const QString &message) { shown << message; });
    choose(kWorkspaceA);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Page indisponible.")});
    EXPECT_EQ(picker->labelText(), QStringLiteral("Atelier"));
}

TEST(LedgraWorkspaceDialogTest, OpensInsideTheWindowOverASoftenedPictureOfIt) {
    for (const LedgraTheme &theme : {LedgraTheme::light(), LedgraTheme::dark()}) {
        theme.applyToApplication();
        LedgraWorkspaceController controller({}, {workspaceNamed(kWorkspaceA, QStringLiteral("Atelier"))}, QString());
        QWidget window;
        window.resize(900, 700);
        // Large dark text behind where the dialog opens: it must not read through.
        auto *page = new QLabel(QString(40, QChar(u'W')).repeated(1), &window);
        page->setWordWrap(true);
        QFont big = page->font();
        big.setPixelSize(40);
        page->setFont(big);
        page->setGeometry(window.rect());
        auto *picker = new LedgraWorkspacePicker(controller, &window);
        window.show();
        // The window must be on display before it is grabbed, or the picture could be taken before
        // the first layout and paint.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        picker->click();
        LedgraWorkspaceDialog *dialog = picker->openDialog();
        ASSERT_NE(dialog, nullptr);
        QApplication::processEvents();
        // The dialog is a child inside the window and not a window of its own, which is also why
        // the grab below contains it.
        EXPECT_EQ(dialog->window(), &window);
        EXPECT_FALSE(picker->isEnabled()) << "the page behind stays out of reach while the dialog is open";

        const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The geometry is relative to the dialog's parent, so it is shifted by the parent's place
        // in the window to match positions in the grab.
        const QRect box = dialog->geometry().translated(dialog->parentWidget()->mapTo(&window, QPoint(0, 0)));
        // A rounded corner shows what lies behind it, not a black square.
        const QColor corner = shot.pixelColor(box.topLeft() + QPoint(1, 1));
        const QColor outside = shot.pixelColor(box.topLeft() + QPoint(-3, -3));
        // Only the light theme can tell a black corner from a right one by lightness, as a dark
        // page may be that dark itself.
        if (theme.brightness() == LedgraBrightness::light) {
            EXPECT_GT(corner.lightness(), 60) << corner.name().toStdString();
        }
        EXPECT_LT(std::abs(corner.lightness() - outside.lightness()), 40);
        // Under the rows the surface is even: the text behind is softened away.
        int darkest = 255, lightest = 0;
        // Scans a strip 50 pixels high near the bottom, 40 pixels in from each side so that
        // borders and rounded corners stay out of it. The extremes start reversed, so the first
        // pixel sets both.
        for (int y = box.bottom() - 80; y < box.bottom() - 30; ++y) {
            for (int x = box.left() + 40; x < box.right() - 40; ++x) {
                const int l = shot.pixelColor(x, y).lightness();
                darkest = std::min(darkest, l);
                lightest = std::max(lightest, l);
            }
        }
        // Lightness runs from 0 to 255. A strip between 210 and 230 has a spread of 20 and passes,
        // while one between 200 and 230 has 30 and fails.
        EXPECT_LT(lightest - darkest, 24) << "text reads through the surface";
        dialog->reject();
        QApplication::processEvents();
        EXPECT_TRUE(picker->isEnabled());
    }
    // The theme belongs to the whole application, so the dark one must not leak into the tests
    // that follow.
    LedgraTheme::light().applyToApplication();
}

} // namespace
} // namespace ledgra
