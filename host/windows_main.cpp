// The Windows host: loads the application library (data\app.dll beside the
// program), opens the one window in which the engine runs its view, and runs
// the message loop. It knows the engine only through its C interface.
#include "engine_api.h"
#include "engine_host_window.h"
#include "platform/host_platform.h"
#include "platform/host_platform_windows.h"

#include <windows.h>

#include <cstdio>
#include <memory>

namespace {

using namespace ledgra::host;

std::string utf8Path(const std::wstring &path) { return utf8Argument(path.c_str()); }

int refuse(const char *message) {
    attachConsole(nullptr);
    std::fprintf(stderr, "ledgra: %s\n", message);
    return 1;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Every later load looks in System32 and the program's folder only.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
    // "data" lies beside the program, wherever it was started from.
    const std::wstring folder = executableFolder();
    if (folder.empty()) {
        return refuse("dossier du programme introuvable");
    }
    const std::wstring data = folder + L"\\data";
    const std::wstring libraryPath = data + L"\\app.dll";
    HMODULE library = loadLibraryByPath(libraryPath);
    if (!library) {
        return refuse("bibliothèque de l'application introuvable");
    }
    EngineApi engine;
    if (!engine.resolve(&libraryEntry, library)) {
        return refuse("point d'entrée de l'application introuvable");
    }

    attachConsole(engine.syncOutputStreams);
    const bool comInitialised = initialiseCom();

    EngineProject project;
    project.assetsPath = utf8Path(data + L"\\assets");
    project.localeDataPath = utf8Path(data + L"\\icudtl.dat");
    project.applicationLibraryPath = utf8Path(libraryPath);
    project.arguments = commandLineArguments();

    auto window = std::make_unique<EngineHostWindow>(engine, std::move(project));
    if (!window->create(L"Ledgra", POINT{10, 10}, SIZE{1280, 720})) {
        window.reset();
        if (comInitialised) {
            uninitialiseCom();
        }
        return 1;
    }
    window->setQuitOnClose(true);

    MSG message;
    // GetMessageW answers -1 on failure: that ends the loop too.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    if (comInitialised) {
        uninitialiseCom();
    }
    window.reset();
    return 0;
}
