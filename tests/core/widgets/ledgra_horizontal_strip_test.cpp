/*
 * Lays out four buttons in a strip, first with room to spare and then too narrow, and checks that
 * they keep their natural width and the strip scrolls instead of squeezing them.
 */
#include "core/widgets/ledgra_horizontal_strip.h"

#include "await_task.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollBar>

using namespace ledgra;
using ledgra::test::processEvents;

TEST(LedgraHorizontalStrip, OneRowEightApartScrollingWhenTooWide) {
    LedgraHorizontalStrip strip;
    QList<QPushButton *> buttons;
    for (const char *text : {"Tous", "Douala", "Yaoundé", "Bafoussam"}) {
        auto *button = new QPushButton(QString::fromUtf8(text));
        buttons.append(button);
        strip.addWidget(button);
    }
    strip.resize(1000, strip.sizeHint().height());
    strip.show();
    processEvents();
    EXPECT_EQ(buttons.first()->x(), 0);
    for (qsizetype i = 1; i < buttons.size(); ++i) {
        // right() is the last pixel inside, hence the 1: a button at 0 and 80 wide ends at 79, so
        // the next starts at 88.
        EXPECT_EQ(buttons.at(i)->x(), buttons.at(i - 1)->geometry().right() + 1 + 8);
        EXPECT_EQ(buttons.at(i)->y(), buttons.first()->y());
        EXPECT_EQ(buttons.at(i)->width(), buttons.at(i)->sizeHint().width());
    }
    EXPECT_EQ(strip.horizontalScrollBar()->maximum(), 0);

    strip.resize(120, strip.height());
    processEvents();
    EXPECT_GT(strip.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(buttons.last()->width(), buttons.last()->sizeHint().width());
}
