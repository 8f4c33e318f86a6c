#include "engine/ledgra_engine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

TEST(Engine, CreatesShowsRunsAndReleasesTheView) {
    const char *argv[] = {"ledgra", "--ignored"};
    LedgraEngineProject project{"/nowhere", 2, argv};
    EXPECT_EQ(LedgraEngineViewCreate(0, 720, &project), nullptr);
    LedgraEngineView *view = LedgraEngineViewCreate(1280, 720, &project);
    ASSERT_NE(view, nullptr);
    bool framed = false;
    LedgraEngineViewSetNextFrameCallback(view, [](void *flag) { *static_cast<bool *>(flag) = true; }, &framed);
    LedgraEngineViewShow(view);
    QWidget *window = QApplication::topLevelWidgets().value(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(1280, 720));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ledgra"));
    QTimer::singleShot(50, window, &QWidget::close);
    EXPECT_EQ(LedgraEngineRunLoop(view), 0);
    EXPECT_TRUE(framed);
    LedgraEngineViewDestroy(view);
}
