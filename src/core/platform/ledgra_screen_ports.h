#pragma once

namespace ledgra {

class LedgraClipboard;
class LedgraClock;
class LedgraPickers;
class LedgraRemoteImages;
class LedgraSaveFileDialog;
class LedgraUrlLauncher;
class SecureRandomSource;

// The native services every screen may use, owned by the application root
// (LedgraApp::Platform) and handed down to the destination pages. Never null
// once the root has made them.
struct LedgraScreenPorts {
    LedgraPickers *pickers = nullptr;
    LedgraClipboard *clipboard = nullptr;
    // Shop logos and other images from addresses that others chose.
    LedgraRemoteImages *images = nullptr;
    LedgraUrlLauncher *urlLauncher = nullptr;
    LedgraSaveFileDialog *saveDialog = nullptr;
    // None: each screen uses the system's.
    SecureRandomSource *random = nullptr;
    // The program's clock; none: the system's.
    LedgraClock *clock = nullptr;
};

} // namespace ledgra
