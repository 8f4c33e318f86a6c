/*
 * Fills a table of engine function pointers from a loaded library and turns the host's project
 * into the engine's C struct. A host goes on only when resolve returns true, because
 * registerPlugins calls through the table without null checks. The registrations array shares its
 * index with kEnginePlugins, which ties each entry point to its plug-in's name.
 */
#include "engine_api.h"

#include <type_traits>

namespace ledgra::host {

LedgraEngineProject EngineProject::view(std::vector<const char *> &argv) const {
    argv.clear();
    argv.push_back("ledgra");
    for (const std::string &argument : arguments) {
        argv.push_back(argument.c_str());
    }
    // Takes the string by reference, so the pointer leads into the project itself and lasts only
    // while that string is unchanged.
    const auto optional = [](const std::string &path) { return path.empty() ? nullptr : path.c_str(); };
    return {assetsPath.c_str(), int(argv.size()), argv.data(), optional(localeDataPath),
            optional(applicationLibraryPath)};
}

bool EngineApi::resolve(Lookup lookup, void *library) {
    bool complete = true;
    const auto find = [&](auto &entry, const char *name) {
        // The cast takes its target type from the entry being filled. A miss stores null and the
        // lookups go on, so a false result can leave a partly filled table.
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(lookup(library, name));
        complete = complete && entry != nullptr;
    };
    find(create, LEDGRA_ENGINE_SYMBOL_CREATE);
    find(destroy, LEDGRA_ENGINE_SYMBOL_DESTROY);
    find(nativeWindow, LEDGRA_ENGINE_SYMBOL_NATIVE_WINDOW);
    find(setNextFrameCallback, LEDGRA_ENGINE_SYMBOL_NEXT_FRAME);
    find(show, LEDGRA_ENGINE_SYMBOL_SHOW);
    find(runLoop, LEDGRA_ENGINE_SYMBOL_RUN);
    find(handleTopLevelMessage, LEDGRA_ENGINE_SYMBOL_HANDLE_MESSAGE);
    find(forceRedraw, LEDGRA_ENGINE_SYMBOL_FORCE_REDRAW);
    find(reloadSystemFonts, LEDGRA_ENGINE_SYMBOL_RELOAD_FONTS);
    find(pluginRegistrar, LEDGRA_ENGINE_SYMBOL_PLUGIN_REGISTRAR);
    find(monitorDpi, LEDGRA_ENGINE_SYMBOL_MONITOR_DPI);
    find(syncOutputStreams, LEDGRA_ENGINE_SYMBOL_SYNC_STREAMS);
    for (std::size_t i = 0; i < kEnginePlugins.size(); ++i) {
        find(registrations[i], kEnginePlugins[i].entry);
    }
    return complete;
}

void EngineApi::registerPlugins(LedgraEngineView *view) const {
    for (std::size_t i = 0; i < kEnginePlugins.size(); ++i) {
        registrations[i](pluginRegistrar(view, kEnginePlugins[i].name));
    }
}

} // namespace ledgra::host
