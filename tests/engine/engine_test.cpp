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

#include <QProcess>
#include <QRegularExpression>

TEST(Engine, ExportsOnlyItsCInterface) {
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                    QStringLiteral(LEDGRA_ENGINE_LIBRARY)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList exported;
    for (const QString &line : QString::fromUtf8(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        // Symbol version nodes of the version script carry no code.
        if (parts.size() == 3 && parts[1] != u"A") {
            exported.append(parts[2]);
        }
    }
    exported.sort();
    const QStringList expected{QStringLiteral(LEDGRA_ENGINE_SYMBOL_RUN),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_CREATE),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_DESTROY),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_NATIVE_WINDOW),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_NEXT_FRAME),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_SHOW)};
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    EXPECT_EQ(exported, sortedExpected) << exported.join(u' ').toStdString();
}
