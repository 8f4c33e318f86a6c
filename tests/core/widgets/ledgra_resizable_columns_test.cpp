/*
 * Checks column resizing from the stored widths up to the widgets that change them. A grip turns
 * arrow keys, accessibility actions and mouse drags into deltas and hands them to a callback. The
 * owner's callback applies a delta to LedgraColumnWidths, which clamps it, and sets the result on
 * the heading. The bounds therefore live with the owner, and the grip goes on reporting deltas
 * when the width can no longer change. The last test covers the label that shortens its text to
 * fit.
 */
#include "core/widgets/ledgra_resizable_columns.h"

#include "core/domain/ledgra_errors.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

using namespace ledgra;

TEST(LedgraColumnWidths, ResizesWithinBounds) {
    const LedgraColumnWidths widths({100, 20, 900}, 64, 400);
    // Starting widths are clamped too: 20 rises to 64 and 900 falls to 400.
    EXPECT_EQ(widths.values(), (QList<int>{100, 64, 400}));
    EXPECT_EQ(widths.resized(0, 16).values(), (QList<int>{116, 64, 400}));
    EXPECT_EQ(widths.resized(0, -100).at(0), 64);
    EXPECT_EQ(widths.resized(2, 16).at(2), 400);
    // 100 plus the largest int does not fit in an int, so the sum must be bounded without
    // overflowing.
    EXPECT_EQ(widths.resized(0, std::numeric_limits<int>::max()).at(0), 400);
    EXPECT_EQ(widths.resized(0, std::numeric_limits<int>::min()).at(0), 64);
    // Index 3 is one past the last of the three columns.
    EXPECT_THROW((void)widths.resized(3, 1), ArgumentException);
    EXPECT_THROW(LedgraColumnWidths({}, 10, 5), ArgumentException);
}

TEST(LedgraResizableColumnHeading, KeysAndAccessibilityActionsResizeWithinBounds) {
    LedgraColumnWidths widths({120}, 88, 152);
    QList<int> deltas;
    // The callback must be given to the constructor before the heading has an address to use, so
    // the pointer is filled in just afterwards and before any key is sent.
    LedgraResizableColumnHeading *self = nullptr;
    LedgraResizableColumnHeading heading(QStringLiteral("Désignation"), widths.at(0), [&](int delta) {
        deltas.append(delta);
        widths = widths.resized(0, delta);
        self->setHeadingWidth(widths.at(0));
    });
    self = &heading;
    heading.show();
    LedgraColumnResizeGrip *grip = heading.grip();
    EXPECT_EQ(grip->size(), QSize(18, 36));
    EXPECT_EQ(grip->toolTip(), QStringLiteral("Redimensionner la colonne Désignation"));
    EXPECT_EQ(grip->accessibleName(), QStringLiteral("Largeur de la colonne Désignation"));
    EXPECT_EQ(grip->cursor().shape(), Qt::SplitHCursor);

    grip->setFocus();
    QTest::keyClick(grip, Qt::Key_Right);
    EXPECT_EQ(heading.width(), 136);
    QTest::keyClick(grip, Qt::Key_Right);
    QTest::keyClick(grip, Qt::Key_Right);
    // The steps go 136, 152, then 168, which is held at 152.
    EXPECT_EQ(heading.width(), 152); // the owner's maximum
    QTest::keyClick(grip, Qt::Key_Left);
    EXPECT_EQ(heading.width(), 136);

    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(grip);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Largeur de la colonne Désignation"));
    QAccessibleActionInterface *actions = access->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(heading.width(), 88); // the owner's minimum
    // Three presses right, one left and three decrease actions. The third 16 is reported although
    // the width was already at its maximum; from 136 the actions then give 120, 104 and 88.
    EXPECT_EQ(deltas, (QList<int>{16, 16, 16, -16, -16, -16, -16}));
}

TEST(LedgraResizableColumnHeading, DragReportsTheDistance) {
    QList<int> deltas;
    LedgraResizableColumnHeading heading(QStringLiteral("Prix"), 120, [&](int delta) { deltas.append(delta); });
    heading.show();
    LedgraColumnResizeGrip *grip = heading.grip();
    const QPointF local(9, 18);
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        // Hand-built events fix the exact position and button state, and sendEvent delivers them
        // before it returns.
        QMouseEvent event(type, at, grip->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(grip, &event);
    };
    send(QEvent::MouseButtonPress, local, Qt::LeftButton);
    send(QEvent::MouseMove, local + QPointF(10, 3), Qt::LeftButton);
    send(QEvent::MouseMove, local + QPointF(4, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, local + QPointF(4, 0), Qt::NoButton);
    send(QEvent::MouseMove, local + QPointF(30, 0), Qt::NoButton);
    // Each move reports the change since the previous one: 10, then 4 - 10 = -6, which add up to
    // the 4 pixels dragged. The vertical part is ignored, and the move after the release reports
    // nothing.
    EXPECT_EQ(deltas, (QList<int>{10, -6}));
}

TEST(LedgraElidedLabel, CutsWithAnEllipsis) {
    LedgraElidedLabel label(QStringLiteral("Une désignation beaucoup trop longue pour sa colonne"));
    label.resize(80, 20);
    // text() keeps the full string while shownText() depends on the width: cut at 80 pixels, whole
    // at the size hint.
    EXPECT_TRUE(label.shownText().endsWith(QChar(0x2026)));
    label.resize(label.sizeHint());
    EXPECT_EQ(label.shownText(), label.text());
}
