#include "engine_api.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <dlfcn.h>

// The host finds the library in its own folder only: copied alone, it fails with 1.
TEST(Host, ReturnsOneWithoutTheLibraryBesideIt) {
    QTemporaryDir alone;
    ASSERT_TRUE(alone.isValid());
    const QString host = alone.filePath(QStringLiteral("ledgra"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEDGRA_BIN_DIR "/ledgra"), host));
    QProcess process;
    // The real library sits in the working directory: it must not be picked up.
    process.setWorkingDirectory(QStringLiteral(LEDGRA_BIN_DIR));
    process.start(host, {});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("introuvable"));
}

namespace {
void *entry(void *library, const char *name) { return dlsym(library, name); }
} // namespace

// The Linux twin's registration, through the real engine: the five plug-ins in
// the Windows host's order.
TEST(Host, RegistersTheFivePluginsInOrderThroughTheEngine) {
    void *library = dlopen(LEDGRA_BIN_DIR "/libledgra_app.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    ledgra::host::EngineApi engine;
    ASSERT_TRUE(engine.resolve(&entry, library));
    ledgra::host::EngineProject project;
    project.assetsPath = "/nowhere";
    project.arguments = {"é"};
    std::vector<const char *> argv;
    const LedgraEngineProject view = project.view(argv);
    EXPECT_EQ(view.argc, 2);
    EXPECT_STREQ(view.argv[1], "é");
    EXPECT_EQ(view.locale_data_path, nullptr);
    LedgraEngineView *engineView = engine.create(640, 480, &view);
    ASSERT_NE(engineView, nullptr);
    engine.registerPlugins(engineView);
    QWidget *window = QApplication::topLevelWidgets().value(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->property("ledgraNativePlugins").toStringList(),
              (QStringList{QStringLiteral("application_links"), QStringLiteral("file_selector"),
                           QStringLiteral("printing"), QStringLiteral("share"), QStringLiteral("url_launcher")}));
    engine.destroy(engineView);
}
