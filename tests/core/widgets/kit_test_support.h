#pragma once

#include "await_task.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

namespace ledgra::test {

// A shown, active window for widgets that take the keyboard.
inline std::unique_ptr<QWidget> activeWindow(int width = 640, int height = 400) {
    auto window = std::make_unique<QWidget>();
    window->resize(width, height);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
}

// Puts the keyboard in `widget` as a click or Tab would.
inline void focusOn(QWidget *widget) {
    widget->setFocus(Qt::TabFocusReason);
    processEvents();
    EXPECT_TRUE(widget->hasFocus()) << widget->objectName().toStdString();
}

// Lets queued events run and deletes what was deleted later meanwhile.
inline void settleDeletions() {
    processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace ledgra::test
