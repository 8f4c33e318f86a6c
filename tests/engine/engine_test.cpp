/*
 * Drives the engine through its C interface: a view is created from a project, shown, run until
 * its window closes, and destroyed. What the calls did is read from the view's Qt window, which is
 * looked up as the first top-level widget of the application, so each test that creates a view
 * destroys it at its end and leaves no window for a later lookup to find. Registrars, and the
 * calls a host makes with or without a view, are checked without running the loop. The last test
 * creates no view: it runs nm over the built library and compares the exported symbols with a
 * fixed list.
 */
#include "engine/ledgra_engine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

TEST(Engine, CreatesShowsRunsAndReleasesTheView) {
    const char *argv[] = {"ledgra", "--ignored"};
    // The second value is the number of strings in argv, which has no terminating null, so the two
    // must change together.
    LedgraEngineProject project{"/nowhere", 2, argv, nullptr, nullptr};
    EXPECT_EQ(LedgraEngineViewCreate(0, 720, &project), nullptr);
    LedgraEngineView *view = LedgraEngineViewCreate(1280, 720, &project);
    ASSERT_NE(view, nullptr);
    bool framed = false;
    // A lambda without captures converts to the plain function pointer that a C interface takes,
    // so the flag has to travel through the user data pointer. framed must stay alive until the
    // callback has run.
    LedgraEngineViewSetNextFrameCallback(view, [](void *flag) { *static_cast<bool *>(flag) = true; }, &framed);
    LedgraEngineViewShow(view);
    QWidget *window = QApplication::topLevelWidgets().value(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(1280, 720));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ledgra"));
    // The timer can fire only while the loop below handles events. Closing the window is what lets
    // that loop return; without it the test would hang.
    QTimer::singleShot(50, window, &QWidget::close);
    EXPECT_EQ(LedgraEngineRunLoop(view), 0);
    EXPECT_TRUE(framed);
    LedgraEngineViewDestroy(view);
}

// The engine keeps the plug-ins in the order the host registers them, each once.
TEST(Engine, RecordsThePluginsInTheHostsOrder) {
    const char *argv[] = {"ledgra"};
    LedgraEngineProject project{"/nowhere", 1, argv, nullptr, nullptr};
    LedgraEngineView *view = LedgraEngineViewCreate(640, 480, &project);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(LedgraEngineViewPluginRegistrar(view, nullptr), nullptr);
    EXPECT_EQ(LedgraEngineViewPluginRegistrar(nullptr, "share"), nullptr);
    LedgraEnginePluginRegistrar *share = LedgraEngineViewPluginRegistrar(view, LEDGRA_ENGINE_PLUGIN_SHARE);
    // Asking again for the same name gives the same registrar, and the test frees none of them.
    EXPECT_EQ(LedgraEngineViewPluginRegistrar(view, LEDGRA_ENGINE_PLUGIN_SHARE), share);
    LedgraEngineRegisterShare(share);
    LedgraEngineRegisterUrlLauncher(LedgraEngineViewPluginRegistrar(view, LEDGRA_ENGINE_PLUGIN_URL_LAUNCHER));
    // Neither this repeated call nor the null registrar on the next line adds an entry, so five
    // register calls leave three names in the list.
    LedgraEngineRegisterShare(share);
    LedgraEngineRegisterPrinting(nullptr);
    LedgraEngineRegisterApplicationLinks(
        LedgraEngineViewPluginRegistrar(view, LEDGRA_ENGINE_PLUGIN_APPLICATION_LINKS));
    QWidget *window = QApplication::topLevelWidgets().value(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->property("ledgraNativePlugins").toStringList(),
              (QStringList{QStringLiteral("share"), QStringLiteral("url_launcher"),
                           QStringLiteral("application_links")}));
    LedgraEngineViewDestroy(view);
}

#include <iostream>

// What the Windows host asks of its engine is harmless here, with or without a view.
TEST(Engine, AnswersTheWindowsHostsOperations) {
    const char *argv[] = {"ledgra"};
    LedgraEngineProject project{"/nowhere", 1, argv, nullptr, nullptr};
    LedgraEngineView *view = LedgraEngineViewCreate(640, 480, &project);
    ASSERT_NE(view, nullptr);
    // The cast is needed because a braced list must have one element type, and a bare nullptr has
    // a type of its own.
    for (LedgraEngineView *target : {view, static_cast<LedgraEngineView *>(nullptr)}) {
        // Starting from 7 shows that the call writes 0 itself, even for a null view. A start value
        // of 0 would hide a missing write.
        intptr_t result = 7;
        EXPECT_EQ(LedgraEngineViewHandleTopLevelMessage(target, 0, 0x001D, 0, 0, &result), 0);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(LedgraEngineViewHandleTopLevelMessage(target, 0, 0x001D, 0, 0, nullptr), 0);
        LedgraEngineViewForceRedraw(target);
        LedgraEngineViewReloadSystemFonts(target);
    }
    EXPECT_EQ(LedgraEngineMonitorDpi(0), 96u); // offscreen: scale 1
    // With badbit set, good() is false, so the check below passes only if the call clears the
    // stream's state.
    std::cout.setstate(std::ios::badbit);
    LedgraEngineSyncOutputStreams();
    EXPECT_TRUE(std::cout.good());
    LedgraEngineViewDestroy(view);
}

#include <QProcess>
#include <QRegularExpression>

TEST(Engine, ExportsOnlyItsCInterface) {
    QProcess nm;
    // -D lists the dynamic symbols and --defined-only drops those the library merely imports,
    // which leaves what it offers to others.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                    QStringLiteral(LEDGRA_ENGINE_LIBRARY)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList exported;
    for (const QString &line : QString::fromUtf8(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        // nm prints a defined symbol as address, type letter and name, so parts[2] is the name.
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
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_SHOW),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_HANDLE_MESSAGE),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_FORCE_REDRAW),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_RELOAD_FONTS),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_PLUGIN_REGISTRAR),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_REGISTER_APPLICATION_LINKS),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_REGISTER_FILE_SELECTOR),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_REGISTER_PRINTING),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_REGISTER_SHARE),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_REGISTER_URL_LAUNCHER),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_MONITOR_DPI),
                               QStringLiteral(LEDGRA_ENGINE_SYMBOL_SYNC_STREAMS)};
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    // With both lists sorted, nm's order does not matter, and comparing them whole catches an
    // extra export as well as a missing one.
    EXPECT_EQ(exported, sortedExpected) << exported.join(u' ').toStdString();
}
