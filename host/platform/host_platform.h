#pragma once

// The calls only a Windows host makes (console, COM, per-monitor DPI, dark
// title bar, the theme registry value). Elsewhere they do nothing. Window
// handles travel as integers so that the interface is the same everywhere.
#include <cstdint>
#include <optional>

namespace ledgra::host {

// Attaches to the parent's console; without one, and only under a debugger,
// opens a console, reopens the standard streams on it and has the engine
// follow them (resyncEngineStreams may be null).
void attachConsole(void (*resyncEngineStreams)());
// Whether COM is now initialised for this thread, and so owes an uninitialise.
bool initialiseCom();
void uninitialiseCom();
// The user's AppsUseLightTheme value; none when it cannot be read.
std::optional<std::uint32_t> readAppsUseLightTheme();
// Sets the window's title bar dark or light from the user's theme value.
void applyTheme(std::intptr_t window);
// Lets the system scale the window's frame with its monitor's DPI.
void enableNonClientDpiScaling(std::intptr_t window);

} // namespace ledgra::host
