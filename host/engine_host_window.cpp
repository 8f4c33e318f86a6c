/*
 * Ties an engine view to the life of a Win32 window. The base class's create() reaches onCreate,
 * which makes the view, registers the plug-ins and adopts the view's native window as child
 * content; the first frame then shows the window. The EngineApi is held by reference and must
 * outlive this object.
 */
#include "engine_host_window.h"

namespace ledgra::host {

EngineHostWindow::EngineHostWindow(const EngineApi &engine, EngineProject project)
    : Win32Window(engine.monitorDpi), m_engine(engine), m_project(std::move(project)) {}

// The base destructor cannot reach this class's onDestroy by virtual call, so the view has to be
// released here.
EngineHostWindow::~EngineHostWindow() { releaseView(); }

bool EngineHostWindow::onCreate() {
    if (!Win32Window::onCreate()) {
        return false;
    }
    const RECT frame = clientArea();
    releaseView();
    std::vector<const char *> argv;
    const LedgraEngineProject project = m_project.view(argv);
    m_view = m_engine.create(frame.right - frame.left, frame.bottom - frame.top, &project);
    if (!m_view) {
        return false;
    }
    const auto content = reinterpret_cast<HWND>(m_engine.nativeWindow(m_view));
    if (!content) {
        releaseView();
        return false;
    }
    m_engine.registerPlugins(m_view);
    setChildContent(content);
    // The callback is in place before the redraw is asked for, so the resulting frame can show the
    // window.
    m_engine.setNextFrameCallback(m_view, &EngineHostWindow::showOnFirstFrame, this);
    m_engine.forceRedraw(m_view);
    return true;
}

void EngineHostWindow::showOnFirstFrame(void *window) { static_cast<EngineHostWindow *>(window)->show(); }

LRESULT EngineHostWindow::messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (m_view) {
        intptr_t result = 0;
        // A message the engine reports as handled goes no further, not even to the base class.
        if (m_engine.handleTopLevelMessage(m_view, reinterpret_cast<intptr_t>(window), message, wparam, lparam,
                                           &result)) {
            return result;
        }
    }
    if (message == WM_FONTCHANGE && m_view) {
        m_engine.reloadSystemFonts(m_view);
    }
    return Win32Window::messageHandler(window, message, wparam, lparam);
}

void EngineHostWindow::onDestroy() { releaseView(); }

void EngineHostWindow::releaseView() {
    if (m_view) {
        m_engine.destroy(m_view);
        // Null makes a repeated release do nothing; destroy() can run onDestroy more than once.
        m_view = nullptr;
    }
}

} // namespace ledgra::host
