/*
 * Joins a C++ object to a native window and routes the window's messages to its virtual methods.
 * create() passes the object to CreateWindowExW, windowProcedure stores it in the window's user
 * data on WM_NCCREATE, and later messages reach messageHandler through it. Closing can start from
 * destroy() or from WM_DESTROY, and one leads into the other, so the teardown has to bear being
 * repeated. A count shared by the objects decides when the window class is unregistered.
 */
#include "win32_window.h"

#include "host_rules.h"
#include "platform/host_platform.h"

namespace ledgra::host {

namespace {

constexpr wchar_t kClassName[] = L"HostWindow";
constexpr WORD kIconResource = 101;

} // namespace

// Counts objects, not open windows: an object whose window has closed still keeps the class
// registered.
int Win32Window::s_liveWindows = 0;
bool Win32Window::s_classRegistered = false;

Win32Window::Win32Window(MonitorDpi monitorDpi) : m_monitorDpi(monitorDpi) { ++s_liveWindows; }

Win32Window::~Win32Window() {
    // Must come before destroy(), which unregisters the class only when the count is zero.
    --s_liveWindows;
    destroy();
}

bool Win32Window::create(const std::wstring &title, POINT origin, SIZE size) {
    // Calling create() again replaces the earlier window.
    destroy();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!s_classRegistered) {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = &Win32Window::windowProcedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        RegisterClassW(&windowClass);
        s_classRegistered = true;
    }
    const HMONITOR monitor = MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST);
    // Without a DPI function, 96 leaves the sizes as they are. At 144, origin 10,10 and size 1280
    // by 720 become 15,15 and 1920 by 1080.
    const unsigned dpi = m_monitorDpi ? m_monitorDpi(reinterpret_cast<std::intptr_t>(monitor)) : 96;
    const WindowRect frame = scaledWindowRect(origin.x, origin.y, size.cx, size.cy, dpi);
    HWND window = CreateWindowExW(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, frame.left, frame.top,
                                  frame.width, frame.height, nullptr, nullptr, instance, this);
    if (!window) {
        return false;
    }
    applyTheme(reinterpret_cast<std::intptr_t>(window));
    // Runs last because an override needs m_window and the client area. If it returns false, the
    // native window still exists until destroy().
    return onCreate();
}

// ShowWindow tells whether the window was visible before, so the first show of a hidden window
// returns false.
bool Win32Window::show() { return ShowWindow(m_window, SW_SHOWNORMAL) != 0; }

void Win32Window::setChildContent(HWND content) {
    m_child = content;
    // The parent is set before the move because a child's position is relative to its parent's
    // client area.
    SetParent(content, m_window);
    const RECT frame = clientArea();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(content);
}

RECT Win32Window::clientArea() const {
    RECT frame{};
    GetClientRect(m_window, &frame);
    return frame;
}

void Win32Window::destroy() {
    // Comes before DestroyWindow so that an override can release what it holds while the window
    // still exists. It may run again through WM_DESTROY, so overrides must accept a second call.
    onDestroy();
    if (m_window) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    m_child = nullptr; // went with the window
    if (s_liveWindows == 0) {
        UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
        s_classRegistered = false;
    }
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
        const auto *creation = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        auto *that = static_cast<Win32Window *>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(that));
        enableNonClientDpiScaling(reinterpret_cast<std::intptr_t>(window));
        // Set here, before CreateWindowExW returns, since messages sent during creation already
        // use the object. WM_NCCREATE then continues to the default procedure, whose result lets
        // creation proceed.
        that->m_window = window;
    } else if (auto *that = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        return that->messageHandler(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    switch (message) {
    case WM_DESTROY:
        // Cleared first so that destroy() does not call DestroyWindow on a window already being
        // destroyed.
        m_window = nullptr;
        destroy();
        if (m_quitOnClose) {
            PostQuitMessage(0);
        }
        return 0;
    case WM_DPICHANGED: {
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        // Takes the rectangle Windows proposes for the new DPI; the size change brings a WM_SIZE,
        // which refits the child.
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (m_child) {
            const RECT frame = clientArea();
            MoveWindow(m_child, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (m_child) {
            SetFocus(m_child);
        }
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyTheme(reinterpret_cast<std::intptr_t>(window));
        return 0;
    default:
        // The message's own window: after WM_DESTROY the object holds none,
        // and WM_NCDESTROY still needs its default processing.
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool Win32Window::onCreate() { return true; }

void Win32Window::onDestroy() {}

} // namespace ledgra::host
