#pragma once

// The calls only a Windows host makes (console, COM, per-monitor DPI, dark
// title bar, the theme registry value). Elsewhere they do nothing.
namespace ledgra::host {

void attachConsole();
void initialiseCom();
void uninitialiseCom();

} // namespace ledgra::host
