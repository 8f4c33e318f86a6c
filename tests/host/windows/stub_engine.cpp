// A stand-in engine for checking the Windows host under wine: plain Win32 over
// the engine's C header. Its view is a child window; it answers the DPI from
// LEDGRA_STUB_DPI, writes what it sees to the file LEDGRA_STUB_LOG, and closes
// the host's window once its first frame is shown. LEDGRA_STUB_CREATE=null
// makes it refuse to create a view.
#define LEDGRA_ENGINE_BUILD
#include "engine/ledgra_engine.h"

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Made for one plug-in name and owned by its view, so the pointer handed to the host is good until
// the view is destroyed.
struct LedgraEnginePluginRegistrar {
    LedgraEngineView *view = nullptr;
    std::string name;
};

// The state of one view, shared by the exported functions and the child's window procedure.
// Registrars are held through unique_ptr so that their addresses stay put when the vector grows.
struct LedgraEngineView {
    HWND child = nullptr;
    LedgraEngineFrameCallback frameCallback = nullptr;
    void *frameUserData = nullptr;
    bool framed = false;
    std::vector<std::unique_ptr<LedgraEnginePluginRegistrar>> registrars;
};

namespace {

// In the range from WM_APP that Windows leaves to applications, so it cannot be taken for a system
// message.
constexpr UINT kFrameMessage = WM_APP + 1;
constexpr wchar_t kViewClass[] = L"LedgraStubView";
// This library's own handle, set by DllMain. With null instead, GetModuleFileNameW would name the
// host's program and the check for the loaded library would compare the wrong path.
HMODULE g_module = nullptr;

// Empty text returns early because WideCharToMultiByte fails on a length of 0. The explicit length
// keeps the terminator out of the result.
std::string utf8(const std::wstring &text) {
    if (text.empty()) {
        return {};
    }
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), out.data(), length, nullptr, nullptr);
    return out;
}

// Unset and too long both read as empty: the value may have at most 1023 characters, since the
// buffer also holds the terminator.
std::wstring environment(const wchar_t *name) {
    wchar_t buffer[1024];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
    return length > 0 && length < 1024 ? std::wstring(buffer, length) : std::wstring();
}

// Opens, appends and closes for each line, so the lines already written survive if the host ends
// abruptly. Does nothing when LEDGRA_STUB_LOG is unset or the file cannot be opened.
void log(const std::string &line) {
    const std::wstring path = environment(L"LEDGRA_STUB_LOG");
    if (path.empty()) {
        return;
    }
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Null and empty text both give "-". The cast to unsigned char matters: a signed C3 would be
// widened to FFFFFFC3 and no longer fit the two digits.
std::string hexBytes(const char *text) {
    if (!text || !*text) {
        return "-";
    }
    std::string out;
    char byte[4];
    for (const char *c = text; *c; ++c) {
        std::snprintf(byte, sizeof byte, out.empty() ? "%02X" : " %02X", unsigned(static_cast<unsigned char>(*c)));
        out += byte;
    }
    return out;
}

std::string windowText(HWND window) {
    wchar_t buffer[256] = {};
    GetWindowTextW(window, buffer, 256);
    return utf8(buffer);
}

std::string className(HWND window) {
    wchar_t buffer[256] = {};
    GetClassNameW(window, buffer, 256);
    return utf8(buffer);
}

// Writes left, top, width and height, not the right and bottom edges: (15, 15, 1935, 1095) becomes
// "15 15 1920 1080".
std::string rectText(const RECT &rect) {
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left) +
           " " + std::to_string(rect.bottom - rect.top);
}

// The first frame: the host shows its window from the callback, then the stub
// reports what it sees and closes the window as a user would.
void drawFrame(LedgraEngineView &view) {
    // Later redraws stop here, so the log gets one report and the window one WM_CLOSE.
    if (view.framed) {
        return;
    }
    view.framed = true;
    // The top-level window above the child, which is the host's once it has reparented the view.
    HWND root = GetAncestor(view.child, GA_ROOT);
    log("frame visible-before " + std::to_string(IsWindowVisible(root) ? 1 : 0));
    if (auto callback = view.frameCallback) {
        // Cleared before the call, so the callback runs once and may itself set another without
        // having it wiped on return.
        view.frameCallback = nullptr;
        callback(view.frameUserData);
    }
    log("frame visible-after " + std::to_string(IsWindowVisible(root) ? 1 : 0));
    const LONG style = GetWindowLongW(root, GWL_STYLE);
    log("window class " + className(root));
    log("window title " + windowText(root));
    // WS_OVERLAPPEDWINDOW combines several bits; comparing with the whole mask demands all of
    // them, not just one.
    log("window overlapped " + std::to_string((style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW ? 1 : 0));
    log("window icon " + std::to_string(GetClassLongPtrW(root, GCLP_HICON) != 0 ? 1 : 0));
    log("window parent-of-child " + std::to_string(GetParent(view.child) == root ? 1 : 0));
    RECT frame{};
    GetWindowRect(root, &frame);
    log("window rect " + rectText(frame));
    RECT client{};
    GetClientRect(root, &client);
    log("window client " + rectText(client));
    RECT child{};
    GetWindowRect(view.child, &child);
    // Turns the child's screen rectangle into the root's client coordinates, so it can be compared
    // with the client rectangle. The RECT is passed as its two corner points, hence the 2.
    MapWindowPoints(HWND_DESKTOP, root, reinterpret_cast<POINT *>(&child), 2);
    log("view rect " + rectText(child));
    // Posted, not sent, so the window closes after this function has returned and the view is not
    // destroyed while it is still in use.
    PostMessageW(root, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The view's address travels in lparam, put there by LedgraEngineViewForceRedraw.
    if (message == kFrameMessage) {
        drawFrame(*reinterpret_cast<LedgraEngineView *>(lparam));
        return 0;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint also validates the area; without it Windows would keep sending WM_PAINT.
        HDC dc = BeginPaint(window, &paint);
        FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void registerPlugin(LedgraEnginePluginRegistrar *registrar, const char *plugin) {
    log(std::string("plugin ") + plugin + " registrar " + (registrar ? registrar->name : "-"));
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
    }
    return TRUE;
}

extern "C" {

// Logs everything it was given before it may refuse, so a refused run can be examined too. The
// caller owns the view returned and gives it back through LedgraEngineViewDestroy; null means
// refused or no window.
LedgraEngineView *LedgraEngineViewCreate(int width, int height, const LedgraEngineProject *project) {
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(g_module, module, MAX_PATH);
    log("module " + utf8(module));
    if (project) {
        log(std::string("assets ") + (project->assets_path ? project->assets_path : "-"));
        log(std::string("locale ") + (project->locale_data_path ? project->locale_data_path : "-"));
        log(std::string("library ") + (project->application_library_path ? project->application_library_path : "-"));
        log("argc " + std::to_string(project->argc));
        // Starts at 1 to leave out the program name. Arguments go out as hex, so their exact bytes
        // can be compared.
        for (int i = 1; i < project->argc; ++i) {
            log("arg " + std::to_string(i) + " " + hexBytes(project->argv[i]));
        }
    }
    // The host's thread is already in a single-threaded apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(com));
    log(std::string("com ") + code);
    // S_FALSE counts as success and must be balanced like S_OK. A failure, such as a thread
    // already in another mode, must not be.
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    log("create " + std::to_string(width) + " " + std::to_string(height));
    std::printf("ledgra stub engine: view %dx%d\n", width, height);
    std::fflush(stdout);
    if (environment(L"LEDGRA_STUB_CREATE") == L"null") {
        log("create refused");
        return nullptr;
    }

    WNDCLASSW viewClass{};
    viewClass.lpfnWndProc = viewProcedure;
    viewClass.hInstance = g_module;
    viewClass.lpszClassName = kViewClass;
    // The result is not looked at: for a second view the class already exists, and CreateWindowExW
    // uses that one.
    RegisterClassW(&viewClass);
    auto view = std::make_unique<LedgraEngineView>();
    // A child waiting for its host, which reparents it.
    view->child = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE,
                                  nullptr, g_module, nullptr);
    if (!view->child) {
        log("create no-window");
        return nullptr;
    }
    return view.release();
}

// Hands out the child window, which the host places in its own. The view goes on owning it.
intptr_t LedgraEngineViewNativeWindow(LedgraEngineView *view) {
    return view ? reinterpret_cast<intptr_t>(view->child) : 0;
}

void LedgraEngineViewSetNextFrameCallback(LedgraEngineView *view, LedgraEngineFrameCallback callback,
                                          void *userData) {
    if (view) {
        view->frameCallback = callback;
        view->frameUserData = userData;
    }
}

// Nothing to do: the child is created with WS_VISIBLE and appears together with its parent.
void LedgraEngineViewShow(LedgraEngineView *) {}

int LedgraEngineRunLoop(LedgraEngineView *) { return 1; }

// Null is accepted. The child may already be gone, since destroying a parent window destroys its
// children, hence the IsWindow test. Deleting the view frees its registrars too.
void LedgraEngineViewDestroy(LedgraEngineView *view) {
    if (!view) {
        return;
    }
    log("release");
    if (IsWindow(view->child)) {
        DestroyWindow(view->child);
    }
    delete view;
}

int LedgraEngineViewHandleTopLevelMessage(LedgraEngineView *, intptr_t, unsigned, uintptr_t, intptr_t,
                                          intptr_t *) {
    return 0;
}

// Only queues the frame: it is drawn when the host's message loop gets to it, after this call has
// returned. The view must still exist by then.
void LedgraEngineViewForceRedraw(LedgraEngineView *view) {
    if (view) {
        log("redraw");
        PostMessageW(view->child, kFrameMessage, 0, reinterpret_cast<LPARAM>(view));
    }
}

void LedgraEngineViewReloadSystemFonts(LedgraEngineView *) { log("fonts"); }

// Each call adds a new registrar, even for a name already used. A null view or name gives null.
LedgraEnginePluginRegistrar *LedgraEngineViewPluginRegistrar(LedgraEngineView *view, const char *pluginName) {
    if (!view || !pluginName) {
        return nullptr;
    }
    auto registrar = std::make_unique<LedgraEnginePluginRegistrar>();
    registrar->view = view;
    registrar->name = pluginName;
    view->registrars.push_back(std::move(registrar));
    return view->registrars.back().get();
}

// This and the four functions below log their own plug-in name beside the registrar's, so a wrong
// pairing is visible in the log.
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

// Falls back to 96 when the variable is unset. The monitor handle differs from run to run, so only
// whether one was given is logged, as 1 or 0.
unsigned LedgraEngineMonitorDpi(intptr_t monitor) {
    const std::wstring value = environment(L"LEDGRA_STUB_DPI");
    const unsigned dpi = value.empty() ? 96u : unsigned(std::wcstoul(value.c_str(), nullptr, 10));
    log("dpi " + std::to_string(dpi) + " monitor " + std::to_string(monitor != 0 ? 1 : 0));
    return dpi;
}

void LedgraEngineSyncOutputStreams(void) { log("streams"); }

} // extern "C"
