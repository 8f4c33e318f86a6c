#pragma once

// The engine as every host sees it: its entry points looked up by name in the
// loaded application library, the project handed to it, and the five native
// plug-ins in the one order both hosts register them.
#include "engine/ledgra_engine.h"

#include <array>
#include <string>
#include <vector>

namespace ledgra::host {

struct EnginePlugin {
    const char *name;
    const char *entry;
};

inline constexpr std::array<EnginePlugin, 5> kEnginePlugins{{
    {LEDGRA_ENGINE_PLUGIN_APPLICATION_LINKS, LEDGRA_ENGINE_SYMBOL_REGISTER_APPLICATION_LINKS},
    {LEDGRA_ENGINE_PLUGIN_FILE_SELECTOR, LEDGRA_ENGINE_SYMBOL_REGISTER_FILE_SELECTOR},
    {LEDGRA_ENGINE_PLUGIN_PRINTING, LEDGRA_ENGINE_SYMBOL_REGISTER_PRINTING},
    {LEDGRA_ENGINE_PLUGIN_SHARE, LEDGRA_ENGINE_SYMBOL_REGISTER_SHARE},
    {LEDGRA_ENGINE_PLUGIN_URL_LAUNCHER, LEDGRA_ENGINE_SYMBOL_REGISTER_URL_LAUNCHER},
}};

// The project in the host's hands; the engine takes copies when a view is made.
struct EngineProject {
    std::string assetsPath;
    std::string localeDataPath;       // empty: none
    std::string applicationLibraryPath; // empty: none
    std::vector<std::string> arguments; // UTF-8, after the program's name

    // The C form, pointing into this object and into argv, which it fills.
    LedgraEngineProject view(std::vector<const char *> &argv) const;
};

struct EngineApi {
    using Lookup = void *(*)(void *library, const char *name);

    decltype(&LedgraEngineViewCreate) create = nullptr;
    decltype(&LedgraEngineViewDestroy) destroy = nullptr;
    decltype(&LedgraEngineViewNativeWindow) nativeWindow = nullptr;
    decltype(&LedgraEngineViewSetNextFrameCallback) setNextFrameCallback = nullptr;
    decltype(&LedgraEngineViewShow) show = nullptr;
    decltype(&LedgraEngineRunLoop) runLoop = nullptr;
    decltype(&LedgraEngineViewHandleTopLevelMessage) handleTopLevelMessage = nullptr;
    decltype(&LedgraEngineViewForceRedraw) forceRedraw = nullptr;
    decltype(&LedgraEngineViewReloadSystemFonts) reloadSystemFonts = nullptr;
    decltype(&LedgraEngineViewPluginRegistrar) pluginRegistrar = nullptr;
    decltype(&LedgraEngineMonitorDpi) monitorDpi = nullptr;
    decltype(&LedgraEngineSyncOutputStreams) syncOutputStreams = nullptr;
    std::array<LedgraEnginePluginRegistration, kEnginePlugins.size()> registrations{};

    // Looks every entry point up; false when one is missing.
    bool resolve(Lookup lookup, void *library);
    // Each plug-in through the engine's registrar for its name, in order.
    void registerPlugins(LedgraEngineView *view) const;
};

} // namespace ledgra::host
