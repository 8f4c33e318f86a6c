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
 * application keeps copies; it never reads the arguments as a start address.
 * argv[0] is the program's name. The locale data file and the application
 * library are absolute paths (UTF-8), NULL where the engine needs none; the
 * Linux engine has its locale data built in and is itself the library. */
typedef struct LedgraEngineProject {
    const char *assets_path;
    int argc;
    const char *const *argv;
    const char *locale_data_path;
    const char *application_library_path;
} LedgraEngineProject;

typedef struct LedgraEngineView LedgraEngineView;
typedef void (*LedgraEngineFrameCallback)(void *user_data);

/* One native plug-in's access to the engine, obtained by the plug-in's name. */
typedef struct LedgraEnginePluginRegistrar LedgraEnginePluginRegistrar;
typedef void (*LedgraEnginePluginRegistration)(LedgraEnginePluginRegistrar *registrar);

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

/* Offers a message of the host's top-level window (an HWND and its message)
 * to the view. Non-zero when the view handled it; *result then holds the
 * message's answer. */
LEDGRA_ENGINE_API int LedgraEngineViewHandleTopLevelMessage(LedgraEngineView *view, intptr_t window,
                                                            unsigned message, uintptr_t wparam,
                                                            intptr_t lparam, intptr_t *result);
/* Draws the view's next frame now, even when nothing changed. */
LEDGRA_ENGINE_API void LedgraEngineViewForceRedraw(LedgraEngineView *view);
/* The system's fonts changed: the engine reads them again. */
LEDGRA_ENGINE_API void LedgraEngineViewReloadSystemFonts(LedgraEngineView *view);
/* The registrar of the plug-in of that name; owned by the view and released
 * with it. NULL without a view or a name. */
LEDGRA_ENGINE_API LedgraEnginePluginRegistrar *LedgraEngineViewPluginRegistrar(LedgraEngineView *view,
                                                                               const char *plugin_name);
/* The native plug-ins, one registration each: the services behind the
 * application's ports. */
LEDGRA_ENGINE_API void LedgraEngineRegisterApplicationLinks(LedgraEnginePluginRegistrar *registrar);
LEDGRA_ENGINE_API void LedgraEngineRegisterFileSelector(LedgraEnginePluginRegistrar *registrar);
LEDGRA_ENGINE_API void LedgraEngineRegisterPrinting(LedgraEnginePluginRegistrar *registrar);
LEDGRA_ENGINE_API void LedgraEngineRegisterShare(LedgraEnginePluginRegistrar *registrar);
LEDGRA_ENGINE_API void LedgraEngineRegisterUrlLauncher(LedgraEnginePluginRegistrar *registrar);
/* The DPI of a monitor (an HMONITOR where there are such); 96 is 100 %. */
LEDGRA_ENGINE_API unsigned LedgraEngineMonitorDpi(intptr_t monitor);
/* The host reopened the process's standard streams (a console appeared): the
 * engine's own output streams follow them. */
LEDGRA_ENGINE_API void LedgraEngineSyncOutputStreams(void);

#define LEDGRA_ENGINE_SYMBOL_CREATE "LedgraEngineViewCreate"
#define LEDGRA_ENGINE_SYMBOL_NATIVE_WINDOW "LedgraEngineViewNativeWindow"
#define LEDGRA_ENGINE_SYMBOL_NEXT_FRAME "LedgraEngineViewSetNextFrameCallback"
#define LEDGRA_ENGINE_SYMBOL_SHOW "LedgraEngineViewShow"
#define LEDGRA_ENGINE_SYMBOL_RUN "LedgraEngineRunLoop"
#define LEDGRA_ENGINE_SYMBOL_DESTROY "LedgraEngineViewDestroy"
#define LEDGRA_ENGINE_SYMBOL_HANDLE_MESSAGE "LedgraEngineViewHandleTopLevelMessage"
#define LEDGRA_ENGINE_SYMBOL_FORCE_REDRAW "LedgraEngineViewForceRedraw"
#define LEDGRA_ENGINE_SYMBOL_RELOAD_FONTS "LedgraEngineViewReloadSystemFonts"
#define LEDGRA_ENGINE_SYMBOL_PLUGIN_REGISTRAR "LedgraEngineViewPluginRegistrar"
#define LEDGRA_ENGINE_SYMBOL_REGISTER_APPLICATION_LINKS "LedgraEngineRegisterApplicationLinks"
#define LEDGRA_ENGINE_SYMBOL_REGISTER_FILE_SELECTOR "LedgraEngineRegisterFileSelector"
#define LEDGRA_ENGINE_SYMBOL_REGISTER_PRINTING "LedgraEngineRegisterPrinting"
#define LEDGRA_ENGINE_SYMBOL_REGISTER_SHARE "LedgraEngineRegisterShare"
#define LEDGRA_ENGINE_SYMBOL_REGISTER_URL_LAUNCHER "LedgraEngineRegisterUrlLauncher"
#define LEDGRA_ENGINE_SYMBOL_MONITOR_DPI "LedgraEngineMonitorDpi"
#define LEDGRA_ENGINE_SYMBOL_SYNC_STREAMS "LedgraEngineSyncOutputStreams"

/* The plug-ins' names, for their registrars. */
#define LEDGRA_ENGINE_PLUGIN_APPLICATION_LINKS "application_links"
#define LEDGRA_ENGINE_PLUGIN_FILE_SELECTOR "file_selector"
#define LEDGRA_ENGINE_PLUGIN_PRINTING "printing"
#define LEDGRA_ENGINE_PLUGIN_SHARE "share"
#define LEDGRA_ENGINE_PLUGIN_URL_LAUNCHER "url_launcher"

#ifdef __cplusplus
}
#endif

#endif
