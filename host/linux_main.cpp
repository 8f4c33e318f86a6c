// The thin Linux host: loads the application library from its own folder and
// drives it through the engine's C interface only, registering the same
// native plug-ins as the Windows host, in the same order.
#include "engine_api.h"
#include "platform/host_platform.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string executableFolder() {
    std::vector<char> buffer(PATH_MAX + 1, '\0');
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), PATH_MAX);
    if (length <= 0) {
        return {};
    }
    std::string path(buffer.data(), size_t(length));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void *libraryEntry(void *library, const char *name) { return dlsym(library, name); }

} // namespace

int main(int argc, char **argv) {
    using namespace ledgra::host;
    const std::string folder = executableFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "ledgra: dossier du programme introuvable\n");
        return 1;
    }
    // Never the working directory or the loader's search path: only our folder.
    const std::string libraryPath = folder + "/libledgra_app.so";
    void *library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "ledgra: bibliothèque de l'application introuvable\n");
        return 1;
    }
    EngineApi engine;
    if (!engine.resolve(&libraryEntry, library)) {
        std::fprintf(stderr, "ledgra: point d'entrée de l'application introuvable\n");
        return 1;
    }

    attachConsole(engine.syncOutputStreams);
    const bool comInitialised = initialiseCom();
    EngineProject project;
    project.assetsPath = folder + "/assets";
    project.applicationLibraryPath = libraryPath;
    project.arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<const char *> arguments;
    const LedgraEngineProject view = project.view(arguments);
    LedgraEngineView *engineView = engine.create(1280, 720, &view);
    if (!engineView) {
        std::fprintf(stderr, "ledgra: la vue n'a pas pu être créée\n");
        if (comInitialised) {
            uninitialiseCom();
        }
        return 1;
    }
    engine.registerPlugins(engineView);
    engine.show(engineView);
    const int code = engine.runLoop(engineView);
    engine.destroy(engineView);
    if (comInitialised) {
        uninitialiseCom();
    }
    return code;
}
