#include "engine/ledgra_engine.h"

#include "app/ledgra_launch.h"
#include "app/presentation/ledgra_startup_trace.h"
#include "app/runtime/ledgra_message_redaction.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTimer>

#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if defined(LEDGRA_WARM_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

struct LedgraEnginePluginRegistrar {
    LedgraEngineView *view = nullptr;
    std::string name;
};

struct LedgraEngineView {
    std::unique_ptr<QWidget> window;
    LedgraEngineFrameCallback frameCallback = nullptr;
    void *frameUserData = nullptr;
    std::vector<std::unique_ptr<LedgraEnginePluginRegistrar>> registrars;
    // The native services the host registered, in its order.
    QStringList plugins;
};

namespace {
// QApplication keeps references to argc and argv for its whole life.
struct EngineProcess {
    int argc = 0;
    std::vector<std::string> storage;
    std::vector<char *> argv;
    std::unique_ptr<QApplication> application;
    int views = 0;
};

// Fontconfig reads its configuration and font caches (a few milliseconds) while
// the application connects to the display, so that the first screen's text
// finds them ready. Qt's font database waits for it before its first use.
class FontconfigWarmUp {
public:
    void start() {
#if defined(LEDGRA_WARM_FONTCONFIG)
        m_thread = std::thread([] { FcInit(); });
#endif
    }
    void wait() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    ~FontconfigWarmUp() { wait(); }

private:
    std::thread m_thread;
};

EngineProcess &engine() {
    static EngineProcess process;
    return process;
}

bool startEngine(const LedgraEngineProject *project) {
    EngineProcess &process = engine();
    if (QCoreApplication::instance()) {
        return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    }
    process.storage.clear();
    process.storage.emplace_back("ledgra");
    if (project && project->argv) {
        for (int i = 1; i < project->argc; ++i) {
            process.storage.emplace_back(project->argv[i] ? project->argv[i] : "");
        }
    }
    process.argv.clear();
    for (auto &arg : process.storage) {
        process.argv.push_back(arg.data());
    }
    process.argv.push_back(nullptr);
    process.argc = int(process.storage.size());
    // Before the application exists: Qt's first messages go through it too.
    ledgra::installLedgraMessageRedaction();
    FontconfigWarmUp fonts;
    fonts.start();
    process.application = std::make_unique<QApplication>(process.argc, process.argv.data());
    ledgra::ledgraStartupMark("application created");
    fonts.wait();
    ledgra::prepareLedgraApplication(*process.application);
    return true;
}

// On Linux the services stand behind the application's own ports (the URL
// launcher, the file dialog, the printer); registering one records that the
// host offers it, and the root window carries the list for the application.
void registerPlugin(LedgraEnginePluginRegistrar *registrar, const char *plugin) {
    if (!registrar || !registrar->view) {
        return;
    }
    LedgraEngineView &view = *registrar->view;
    const QString name = QString::fromLatin1(plugin);
    if (view.plugins.contains(name)) {
        return;
    }
    view.plugins.append(name);
    if (view.window) {
        view.window->setProperty("ledgraNativePlugins", view.plugins);
    }
}
} // namespace

extern "C" {

LedgraEngineView *LedgraEngineViewCreate(int width, int height, const LedgraEngineProject *project) {
    ledgra::ledgraStartupMark("engine entered");
    if (width <= 0 || height <= 0 || !startEngine(project)) {
        return nullptr;
    }
    ledgra::LedgraLaunchOptions options;
    options.initialSize = QSize(width, height);
    if (project && project->assets_path) {
        options.assetsPath = QString::fromUtf8(project->assets_path);
    }
    if (project && project->argv) {
        for (int i = 1; i < project->argc; ++i) {
            options.arguments << QString::fromUtf8(project->argv[i] ? project->argv[i] : "");
        }
    }
    auto *view = new LedgraEngineView;
    view->window = ledgra::createLedgraRootWindow(options);
    view->window->setAttribute(Qt::WA_QuitOnClose, true);
    ++engine().views;
    return view;
}

intptr_t LedgraEngineViewNativeWindow(LedgraEngineView *view) {
    return view && view->window ? intptr_t(view->window->winId()) : 0;
}

void LedgraEngineViewSetNextFrameCallback(LedgraEngineView *view, LedgraEngineFrameCallback callback,
                                          void *userData) {
    if (!view) {
        return;
    }
    view->frameCallback = callback;
    view->frameUserData = userData;
}

void LedgraEngineViewShow(LedgraEngineView *view) {
    if (!view || !view->window) {
        return;
    }
    view->window->show();
    ledgra::ledgraStartupMark("shown");
    if (view->frameCallback) {
        auto callback = view->frameCallback;
        auto *userData = view->frameUserData;
        view->frameCallback = nullptr;
        // The first frame is drawn once the loop has handled the show's paint.
        QTimer::singleShot(0, view->window.get(), [callback, userData] { callback(userData); });
    }
}

int LedgraEngineRunLoop(LedgraEngineView *view) {
    if (!view || !QCoreApplication::instance()) {
        return 1;
    }
    return QApplication::exec();
}

void LedgraEngineViewDestroy(LedgraEngineView *view) {
    if (!view) {
        return;
    }
    view->window.reset();
    delete view;
    EngineProcess &process = engine();
    if (--process.views == 0) {
        process.application.reset();
    }
}

int LedgraEngineViewHandleTopLevelMessage(LedgraEngineView *, intptr_t, unsigned, uintptr_t, intptr_t,
                                          intptr_t *result) {
    // Qt owns its windows here; no host window has messages to offer.
    if (result) {
        *result = 0;
    }
    return 0;
}

void LedgraEngineViewForceRedraw(LedgraEngineView *view) {
    if (view && view->window) {
        view->window->update();
    }
}

void LedgraEngineViewReloadSystemFonts(LedgraEngineView *) {
    // fontconfig changes reach Qt by themselves.
}

LedgraEnginePluginRegistrar *LedgraEngineViewPluginRegistrar(LedgraEngineView *view, const char *pluginName) {
    if (!view || !pluginName || !*pluginName) {
        return nullptr;
    }
    for (const auto &registrar : view->registrars) {
        if (registrar->name == pluginName) {
            return registrar.get();
        }
    }
    auto registrar = std::make_unique<LedgraEnginePluginRegistrar>();
    registrar->view = view;
    registrar->name = pluginName;
    view->registrars.push_back(std::move(registrar));
    return view->registrars.back().get();
}

void LedgraEngineRegisterApplicationLinks(LedgraEnginePluginRegistrar *registrar) {
    registerPlugin(registrar, LEDGRA_ENGINE_PLUGIN_APPLICATION_LINKS);
}

void LedgraEngineRegisterFileSelector(LedgraEnginePluginRegistrar *registrar) {
    registerPlugin(registrar, LEDGRA_ENGINE_PLUGIN_FILE_SELECTOR);
}

void LedgraEngineRegisterPrinting(LedgraEnginePluginRegistrar *registrar) {
    registerPlugin(registrar, LEDGRA_ENGINE_PLUGIN_PRINTING);
}

void LedgraEngineRegisterShare(LedgraEnginePluginRegistrar *registrar) {
    registerPlugin(registrar, LEDGRA_ENGINE_PLUGIN_SHARE);
}

void LedgraEngineRegisterUrlLauncher(LedgraEnginePluginRegistrar *registrar) {
    registerPlugin(registrar, LEDGRA_ENGINE_PLUGIN_URL_LAUNCHER);
}

unsigned LedgraEngineMonitorDpi(intptr_t) {
    // No monitor handles here: the primary screen's scale, 96 before the engine runs.
    const auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const QScreen *screen = application ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? unsigned(qRound(96.0 * screen->devicePixelRatio())) : 96u;
}

void LedgraEngineSyncOutputStreams(void) {
    // One C library with the host: only a stream that failed while the
    // descriptors were away has to be made usable again.
    std::cout.clear();
    std::cerr.clear();
    std::clog.clear();
}

} // extern "C"
