#include "engine/ledgra_engine.h"

#include "app/ledgra_launch.h"
#include "app/runtime/ledgra_message_redaction.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

struct LedgraEngineView {
    std::unique_ptr<QWidget> window;
    LedgraEngineFrameCallback frameCallback = nullptr;
    void *frameUserData = nullptr;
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
    process.application = std::make_unique<QApplication>(process.argc, process.argv.data());
    ledgra::prepareLedgraApplication(*process.application);
    return true;
}
} // namespace

extern "C" {

LedgraEngineView *LedgraEngineViewCreate(int width, int height, const LedgraEngineProject *project) {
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

} // extern "C"
