/*
 * Wraps the Win32 calls for the console, COM, theme, DPI, library loading and command line, and
 * reports failures as false, null or empty values. The theme goes from the registry through
 * darkTitleBarFor to the window manager. The handle from loadLibraryByPath is what libraryEntry
 * searches for entry points.
 */
#include "host_platform.h"
#include "host_platform_windows.h"

#include "host_rules.h"

#include <dwmapi.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>

namespace ledgra::host {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE, which older SDK headers lack.
constexpr DWORD kUseImmersiveDarkMode = 20;
constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

} // namespace

void attachConsole(void (*resyncEngineStreams)()) {
    // Attaching to a parent's console ends the work here, with the streams neither reopened nor
    // resynchronised.
    if (AttachConsole(ATTACH_PARENT_PROCESS) || !IsDebuggerPresent()) {
        return;
    }
    if (!AllocConsole()) {
        return;
    }
    if (!std::freopen("CONOUT$", "w", stdout)) {
        _dup2(_fileno(stdout), 1);
    }
    if (!std::freopen("CONOUT$", "w", stderr)) {
        _dup2(_fileno(stdout), 2);
    }
    // The C streams have been redirected by now, so the engine is told last and finds them in
    // their new place.
    std::ios::sync_with_stdio();
    if (resyncEngineStreams) {
        resyncEngineStreams();
    }
}

bool initialiseCom() {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE means COM was already initialised on this thread, but the call still counts and
    // needs its own CoUninitialize. A failure such as a different threading mode owes none.
    return result == S_OK || result == S_FALSE;
}

void uninitialiseCom() { CoUninitialize(); }

std::optional<std::uint32_t> readAppsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof value;
    // The type flag makes a value that is not a DWORD fail, so it is treated like a missing one.
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

void applyTheme(std::intptr_t window) {
    const std::optional<bool> dark = darkTitleBarFor(readAppsUseLightTheme());
    if (!dark) {
        return;
    }
    // The attribute is read as a four-byte BOOL, so a C++ bool must not be passed in its place.
    const BOOL enabled = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(reinterpret_cast<HWND>(window), kUseImmersiveDarkMode, &enabled, sizeof enabled);
}

void enableNonClientDpiScaling(std::intptr_t window) {
    // user32 is loaded already: look the function up there, never load a
    // library by its bare name.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    using Enable = BOOL(WINAPI *)(HWND);
    const auto enable = reinterpret_cast<Enable>(libraryEntry(user32, "EnableNonClientDpiScaling"));
    // The function is absent on older Windows versions; the frame is then left unscaled.
    if (enable) {
        enable(reinterpret_cast<HWND>(window));
    }
}

std::wstring executableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) {
            return {};
        }
        // A truncated path returns the full buffer size, so only a smaller length is complete. The
        // buffer doubles from 260 to 520 and onwards; one of 33280 that is still too small ends in
        // failure.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) {
            return {};
        }
        path.resize(path.size() * 2);
    }
    const auto separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

HMODULE loadLibraryByPath(const std::wstring &path) {
    // These flags replace the usual search order, and the first one requires an absolute path.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void *libraryEntry(void *library, const char *name) {
    if (!library) {
        return nullptr;
    }
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

std::string utf8Argument(const wchar_t *argument) {
    if (!argument || !*argument) {
        return {};
    }
    // Length -1 includes the terminating null in the count: "é" measures 3 and leaves 2 bytes
    // after the trim. The flag makes an unpaired surrogate fail instead of being replaced.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, argument, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return {};
    }
    std::string text(std::size_t(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, argument, -1, text.data(), length, nullptr, nullptr) <= 0) {
        return {};
    }
    text.resize(std::size_t(length) - 1); // the terminating null
    return text;
}

std::vector<std::string> commandLineArguments() {
    int count = 0;
    LPWSTR *arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) {
        return {};
    }
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i) {
        // An argument that cannot be converted stays as "", so the later ones keep their
        // positions.
        result.push_back(utf8Argument(arguments[i]));
    }
    // The array and its strings are one block, freed once after the copies are made.
    LocalFree(arguments);
    return result;
}

} // namespace ledgra::host
