/* The engine's C interface: the only thing the host program knows of the
 * application library. Plain C so that any host (Linux twin, Win32 program)
 * can load it by name. */
#ifndef LEDGRA_ENGINE_H
#define LEDGRA_ENGINE_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(LEDGRA_ENGINE_BUILD)
#    define LEDGRA_ENGINE_API __declspec(dllexport)
#  else
#    define LEDGRA_ENGINE_API __declspec(dllimport)
#  endif
#else
#  define LEDGRA_ENGINE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* What the host hands over: its asset folder and its arguments (UTF-8). The
 * application keeps copies; it never reads the arguments as a start address. */
typedef struct LedgraEngineProject {
    const char *assets_path;
    int argc;
    const char *const *argv;
} LedgraEngineProject;

typedef struct LedgraEngineView LedgraEngineView;
typedef void (*LedgraEngineFrameCallback)(void *user_data);

/* Creates the engine (once per process) and its view of width x height logical
 * pixels. Returns NULL on failure. */
LEDGRA_ENGINE_API LedgraEngineView *LedgraEngineViewCreate(int width, int height,
                                                          const LedgraEngineProject *project);
/* The view's native window handle (an X11 window id, an HWND). */
LEDGRA_ENGINE_API intptr_t LedgraEngineViewNativeWindow(LedgraEngineView *view);
/* Called once, after the view has drawn its next frame. */
LEDGRA_ENGINE_API void LedgraEngineViewSetNextFrameCallback(LedgraEngineView *view,
                                                            LedgraEngineFrameCallback callback,
                                                            void *user_data);
/* Shows the view as a top-level window (hosts without a window of their own). */
LEDGRA_ENGINE_API void LedgraEngineViewShow(LedgraEngineView *view);
/* Runs the event loop until the view's window closes; returns the exit code. */
LEDGRA_ENGINE_API int LedgraEngineRunLoop(LedgraEngineView *view);
/* Releases the view and, with the last view, the engine. */
LEDGRA_ENGINE_API void LedgraEngineViewDestroy(LedgraEngineView *view);

#define LEDGRA_ENGINE_SYMBOL_CREATE "LedgraEngineViewCreate"
#define LEDGRA_ENGINE_SYMBOL_NATIVE_WINDOW "LedgraEngineViewNativeWindow"
#define LEDGRA_ENGINE_SYMBOL_NEXT_FRAME "LedgraEngineViewSetNextFrameCallback"
#define LEDGRA_ENGINE_SYMBOL_SHOW "LedgraEngineViewShow"
#define LEDGRA_ENGINE_SYMBOL_RUN "LedgraEngineRunLoop"
#define LEDGRA_ENGINE_SYMBOL_DESTROY "LedgraEngineViewDestroy"

#ifdef __cplusplus
}
#endif

#endif
