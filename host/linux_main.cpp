// The thin Linux host: loads the application library from its own folder and
// drives it through the engine's C interface only.
#include "engine/ledgra_engine.h"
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

template <typename Function>
Function entry(void *library, const char *name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

} // namespace

int main(int argc, char **argv) {
    ledgra::host::attachConsole();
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

    auto create = entry<decltype(&LedgraEngineViewCreate)>(library, LEDGRA_ENGINE_SYMBOL_CREATE);
    auto show = entry<decltype(&LedgraEngineViewShow)>(library, LEDGRA_ENGINE_SYMBOL_SHOW);
    auto run = entry<decltype(&LedgraEngineRunLoop)>(library, LEDGRA_ENGINE_SYMBOL_RUN);
    auto destroy = entry<decltype(&LedgraEngineViewDestroy)>(library, LEDGRA_ENGINE_SYMBOL_DESTROY);
    if (!create || !show || !run || !destroy) {
        std::fprintf(stderr, "ledgra: point d'entrée de l'application introuvable\n");
        return 1;
    }

    ledgra::host::initialiseCom();
    const std::string assets = folder + "/assets";
    LedgraEngineProject project{assets.c_str(), argc, argv};
    LedgraEngineView *view = create(1280, 720, &project);
    if (!view) {
        std::fprintf(stderr, "ledgra: la vue n'a pas pu être créée\n");
        ledgra::host::uninitialiseCom();
        return 1;
    }
    show(view);
    const int code = run(view);
    destroy(view);
    ledgra::host::uninitialiseCom();
    return code;
}
