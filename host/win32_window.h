#pragma once

// A top-level window of the class "HostWindow" that holds one child content
// window, sized on the monitor's DPI. The class is registered with the first
// window and unregistered once the last window object is gone.
#include <windows.h>

#include <cstdint>
#include <string>

namespace ledgra::host {

class Win32Window {
public:
    using MonitorDpi = unsigned (*)(std::intptr_t monitor);

    explicit Win32Window(MonitorDpi monitorDpi);
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window hidden, at origin and size in logical pixels.
    bool create(const std::wstring &title, POINT origin, SIZE size);
    bool show();
    void setChildContent(HWND content);
    RECT clientArea() const;
    HWND handle() const { return m_window; }
    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }
    void destroy();

protected:
    virtual LRESULT messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool onCreate();
    virtual void onDestroy();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

    HWND m_window = nullptr;
    HWND m_child = nullptr;
    bool m_quitOnClose = false;
    MonitorDpi m_monitorDpi;

    static int s_liveWindows;
    static bool s_classRegistered;
};

} // namespace ledgra::host
