#pragma once

// The host's one window: it runs the engine's view as its child content and
// shows itself with the view's first frame.
#include "engine_api.h"
#include "win32_window.h"

namespace ledgra::host {

class EngineHostWindow : public Win32Window {
public:
    EngineHostWindow(const EngineApi &engine, EngineProject project);
    ~EngineHostWindow() override;

protected:
    LRESULT messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool onCreate() override;
    void onDestroy() override;

private:
    static void showOnFirstFrame(void *window);
    void releaseView();

    const EngineApi &m_engine;
    EngineProject m_project;
    LedgraEngineView *m_view = nullptr;
};

} // namespace ledgra::host
