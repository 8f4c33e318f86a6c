// The Windows host's checks under wine, one per command:
//   conversions                     the WideCharToMultiByte path against the portable rule
//   theme 0|1|none                  what the theme reader gives for the value set just before
//   resources <ledgra.exe>          icon group, manifest and version read back
//   host|refused-view|missing-library <ledgra.exe> <stub.dll> <work folder>
//                                   the host started from another folder, against the stub
// Prints what it saw; exits 0 when every expectation held.
#include "host_rules.h"
#include "platform/host_platform.h"
#include "platform/host_platform_windows.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ledgra::host;

// Failed expectations so far. The process runs one command, so the count starts at zero for it,
// and the command turns a count above zero into exit code 1.
int g_failures = 0;

// Records a failure and carries on, so one run shows all the mismatches. Code that cannot go on
// after a failed expectation needs its own return, as resources() has.
void expect(bool condition, const std::string &what) {
    std::printf("%s %s\n", condition ? "ok  " : "FAIL", what.c_str());
    if (!condition) {
        ++g_failures;
    }
}

// wchar_t is 16 bits on Windows, so the same units can be read as char16_t. Malformed UTF-16
// follows the portable rule and comes back as "".
std::string narrow(const std::wstring &text) { return utf8FromUtf16(reinterpret_cast<const char16_t *>(text.c_str())); }

// The first call measures, the second writes. The explicit size keeps a terminator out of the
// count. Empty input measures 0 and gives an empty string.
std::wstring wide(const std::string &text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(std::size_t(length > 0 ? length : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), length);
    return out;
}

// Compares ordinally and ignores case, as Windows file names do: "C:\Work" equals "c:\work".
// Nothing is normalised, so both sides must already be full paths with the same separators.
bool samePath(const std::wstring &a, const std::wstring &b) {
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// Gives "C3 A9" for é and "-" for no bytes. This has to stay the format of hexBytes() in the stub.
// The four-byte buffer holds exactly a space, two digits and the terminator.
std::string hex(const std::string &bytes) {
    std::string out;
    char byte[4];
    for (unsigned char c : bytes) {
        std::snprintf(byte, sizeof byte, out.empty() ? "%02X" : " %02X", unsigned(c));
        out += byte;
    }
    return out.empty() ? "-" : out;
}

int conversions() {
    struct Case {
        const char *name;
        std::wstring text;
        std::string expected;
    };
    const Case cases[] = {
        {"ASCII", L"--plain", "--plain"},
        {"é", L"\u00e9", "\xC3\xA9"},
        {"surrogate pair", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\xF0\x9F\x98\x80"},
        {"lone high surrogate", std::wstring{L'a', wchar_t(0xD83D), L'b'}, ""},
        {"lone low surrogate", std::wstring{L'a', wchar_t(0xDE00)}, ""},
        {"empty", L"", ""},
    };
    for (const Case &c : cases) {
        // Each text is checked twice: against the literal bytes, then against the portable rule,
        // so the two converters cannot drift apart on these cases.
        const std::string converted = utf8Argument(c.text.c_str());
        expect(converted == c.expected, std::string("WideCharToMultiByte ") + c.name + ": " + hex(converted));
        expect(converted == utf8FromUtf16(reinterpret_cast<const char16_t *>(c.text.c_str())),
               std::string("same as the portable rule: ") + c.name);
    }
    expect(utf8Argument(nullptr).empty(), "null gives \"\"");
    return g_failures == 0 ? 0 : 1;
}

// Compares as text, so that a missing registry value can be expected too, under the word "none".
// The value must be set before this process starts reading it.
int theme(const std::string &expected) {
    const std::optional<std::uint32_t> value = readAppsUseLightTheme();
    const std::string seen = value ? std::to_string(*value) : "none";
    expect(seen == expected, "AppsUseLightTheme reads " + seen + ", expected " + expected);
    // The title bar call has to be taken without harm, whatever the value.
    HWND window = CreateWindowExW(0, L"STATIC", L"theme", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    expect(window != nullptr, "a window for the title bar");
    applyTheme(reinterpret_cast<std::intptr_t>(window));
    DestroyWindow(window);
    return g_failures == 0 ? 0 : 1;
}

// The block name joins a language identifier, 040C, and a code page, 04B0, and must match the one
// in the resource. The pointer found lies inside info, so the text is copied out on return. A
// missing string gives "(none)", which then fails the comparison and shows in the message.
std::wstring versionString(const std::vector<BYTE> &info, const wchar_t *name) {
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040C04B0\\") + name;
    void *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || !value) {
        return L"(none)";
    }
    return static_cast<const wchar_t *>(value);
}

int resources(const std::wstring &program) {
    // Opened as data: its resources can be read but none of its code runs.
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    expect(module != nullptr, "ledgra.exe opens as a resource file");
    // Stops here because FindResourceW takes a null module to mean the running program, and the
    // checks below would then read this checker's own resources.
    if (!module) {
        return 1;
    }
    expect(FindResourceW(module, MAKEINTRESOURCEW(101), RT_GROUP_ICON) != nullptr, "icon group 101");
    HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    std::string text;
    if (manifest) {
        HGLOBAL loaded = LoadResource(module, manifest);
        // Resource data has no terminator, so its length comes from SizeofResource. The copy also
        // lets the text outlive FreeLibrary.
        text.assign(static_cast<const char *>(LockResource(loaded)), SizeofResource(module, manifest));
    }
    expect(!text.empty(), "manifest 1");
    // A plain text search, not an XML parse: the manifest must keep this spelling, double quotes
    // included.
    for (const char *part : {"level=\"asInvoker\"", "uiAccess=\"false\"", ">PerMonitorV2<",
                             "Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\""}) {
        expect(text.find(part) != std::string::npos, std::string("manifest holds ") + part);
    }
    FreeLibrary(module);

    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &handle);
    std::vector<BYTE> info(size);
    expect(size > 0 && GetFileVersionInfoW(program.c_str(), 0, size, info.data()), "version resource");
    // Without a version resource there is no buffer to query, so the remaining checks are left
    // out.
    if (size == 0) {
        return 1;
    }
    // VerQueryValueW sets this to an address inside info, so info must stay alive and unchanged
    // while it is used.
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length);
    // Each half packs two 16-bit numbers, the high word first: 0x00000001 is 0.1 and 0x00020003 is
    // 2.3, together 0.1.2.3.
    expect(fixed && fixed->dwFileVersionMS == 0x00000001 && fixed->dwFileVersionLS == 0x00020003,
           "file version 0.1.2.3");
    expect(fixed && fixed->dwProductVersionMS == 0x00000001 && fixed->dwProductVersionLS == 0x00020003,
           "product version 0.1.2.3");
    const struct {
        const wchar_t *name;
        const wchar_t *expected;
    } strings[] = {{L"ProductName", L"Ledgra"},
                   {L"CompanyName", L"Orvane"},
                   {L"ProductVersion", L"0.1.2+3"},
                   {L"FileVersion", L"0.1.2+3"}};
    // The string forms write the fourth number after a plus sign, "0.1.2+3", unlike the dotted
    // numbers of the fixed block.
    for (const auto &s : strings) {
        const std::wstring value = versionString(info, s.name);
        expect(value == s.expected, narrow(s.name) + " \"" + narrow(value) + "\"");
    }
    return g_failures == 0 ? 0 : 1;
}

// Resolves a relative path against this process's own working folder. That has to happen before
// the host starts, since the host runs from another folder and gets the log path through its
// environment. If the result does not fit, GetFullPathNameW returns the size it needs and the path
// comes back unchanged.
std::wstring fullPath(const std::wstring &path) {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 4, buffer, nullptr);
    return length > 0 && length < MAX_PATH * 4 ? std::wstring(buffer, length) : path;
}

// Empties the folder depth first, because RemoveDirectoryW takes only an empty one. A folder that
// does not exist is left at that, so the first run needs no special case. Whatever lies under the
// given folder is deleted.
void removeTree(const std::wstring &folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Following these two entries would recurse into the same folder for ever or climb to
            // its parent. The continue still goes through FindNextFileW in the loop condition.
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &found));
        // Closed before the removal, since an open search keeps the folder in use.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

// Creates the folder and any of its parents that are missing.
void makeFolders(const std::wstring &folder) {
    // The search starts at index 3 to step over a drive root such as "C:\". For C:\a\b\c the loop
    // creates C:\a and C:\a\b, and the call after it creates the last one. A folder that already
    // exists only makes its own call fail, which is ignored.
    for (std::size_t end = folder.find_first_of(L"\\/", 3); end != std::wstring::npos;
         end = folder.find_first_of(L"\\/", end + 1)) {
        CreateDirectoryW(folder.substr(0, end).c_str(), nullptr);
    }
    CreateDirectoryW(folder.c_str(), nullptr);
}

// A file that cannot be opened gives no lines, so a host that never reached the stub shows up as
// failed expectations.
std::vector<std::string> readLines(const std::wstring &path) {
    std::vector<std::string> lines;
    std::ifstream file(path.c_str());
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The path must be longer than the folder, and the folder should end with a backslash: with
// "C:\x\data\" a path such as C:\x\database\f does not match.
bool startsWithFolder(const std::string &path, const std::string &folder) {
    return path.size() > folder.size() && samePath(wide(path.substr(0, folder.size())), wide(folder));
}

// Lines that start with the prefix, without it.
std::vector<std::string> valuesOf(const std::vector<std::string> &lines, const std::string &prefix) {
    std::vector<std::string> values;
    for (const std::string &line : lines) {
        if (line.rfind(prefix, 0) == 0) {
            values.push_back(line.substr(prefix.size()));
        }
    }
    return values;
}

// Insists on exactly one matching line. Otherwise it gives a text such as "0 lines" or "2 lines",
// which matches no expected value and tells in the output what went wrong.
std::string valueOf(const std::vector<std::string> &lines, const std::string &prefix) {
    const std::vector<std::string> values = valuesOf(lines, prefix);
    if (values.size() == 1) {
        return values.front();
    }
    return std::to_string(values.size()) + " lines";
}

// Gives the first match, or lines.size() when there is none, so a missing line sorts after the
// ones present.
std::size_t indexOf(const std::vector<std::string> &lines, const std::string &prefix) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(prefix, 0) == 0) {
            return i;
        }
    }
    return lines.size();
}

// Lays out <work>\install\{ledgra.exe, data\app.dll} and a decoy
// <work>\elsewhere\data\app.dll, starts the host from "elsewhere" with an
// ASCII argument, "é" and a lone surrogate, and gives its exit code.
DWORD runHost(const std::wstring &program, const std::wstring &stub, const std::wstring &work, bool withLibrary,
              const wchar_t *create, std::wstring &install, std::wstring &logPath) {
    // Starts from an empty folder. The stub appends to its log, so old lines would mix with new
    // ones, and an app.dll left in install would spoil the run without a library.
    removeTree(work);
    install = work + L"\\install";
    const std::wstring elsewhere = work + L"\\elsewhere";
    makeFolders(install + L"\\data");
    makeFolders(elsewhere + L"\\data");
    CopyFileW(program.c_str(), (install + L"\\ledgra.exe").c_str(), FALSE);
    if (withLibrary) {
        CopyFileW(stub.c_str(), (install + L"\\data\\app.dll").c_str(), FALSE);
    }
    CopyFileW(stub.c_str(), (elsewhere + L"\\data\\app.dll").c_str(), FALSE);
    // A second decoy, directly in the working folder, for a host that would look the library up by
    // its bare name.
    CopyFileW(stub.c_str(), (elsewhere + L"\\app.dll").c_str(), FALSE);
    logPath = work + L"\\stub.log";
    // Set in this process and inherited by the host, because CreateProcessW gets a null
    // environment below.
    SetEnvironmentVariableW(L"LEDGRA_STUB_LOG", logPath.c_str());
    SetEnvironmentVariableW(L"LEDGRA_STUB_DPI", L"144");
    SetEnvironmentVariableW(L"LEDGRA_STUB_CREATE", create);

    const std::wstring exe = install + L"\\ledgra.exe";
    // The program path is quoted in case it holds spaces, and becomes argument 0; the three
    // arguments after it are the ones logged as arg 1 to arg 3. CreateProcessW may write into the
    // command line, so it needs this modifiable string.
    std::wstring commandLine = L"\"" + exe + L"\" plain \u00e9 a" + wchar_t(0xD800) + L"b";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, elsewhere.c_str(),
                        &startup, &process)) {
        expect(false, "the host starts (error " + std::to_string(GetLastError()) + ")");
        // Matches neither exit code that the callers expect, 0 or 1, so their own check fails as
        // well.
        return DWORD(-1);
    }
    // A host that hangs is ended here so that the check itself always finishes. The exit code read
    // afterwards is then neither 0 nor 1.
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 99);
        expect(false, "the host ends within 60 s");
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

void printLog(const std::vector<std::string> &lines) {
    std::printf("--- stub log (%u lines)\n", unsigned(lines.size()));
    for (const std::string &line : lines) {
        std::printf("  %s\n", line.c_str());
    }
    std::printf("---\n");
}

// Nobody has to close the window: the stub posts WM_CLOSE after its first frame, and the host then
// ends by itself. The log is read only after that, when it is complete.
int hostRun(const std::wstring &program, const std::wstring &stub, const std::wstring &work) {
    std::wstring install, logPath;
    const DWORD code = runHost(program, stub, work, true, L"", install, logPath);
    const std::vector<std::string> lines = readLines(logPath);
    printLog(lines);
    const std::string data = narrow(install) + "\\data\\";
    expect(code == 0, "exit code " + std::to_string(code) + " after the close");

    const std::string module = valueOf(lines, "module ");
    expect(samePath(wide(module), install + L"\\data\\app.dll"),
           "its own data\\app.dll loaded, not the decoy: " + module);
    // valueOf() gives a text like "0 lines" if the stub logged no such line, and that does not
    // start with the folder either.
    for (const char *path : {"assets ", "locale ", "library "}) {
        expect(startsWithFolder(valueOf(lines, path), data), std::string(path) + "under its own data folder");
    }
    expect(valueOf(lines, "arg 1 ") == "70 6C 61 69 6E", "ASCII argument as is");
    expect(valueOf(lines, "arg 2 ") == "C3 A9", "\"é\" arrives as C3 A9");
    expect(valueOf(lines, "arg 3 ") == "-", "a lone surrogate arrives as \"\"");
    // S_FALSE means COM was already initialised on this thread in the same mode, so the host had
    // set up its apartment before it asked for the view.
    expect(valueOf(lines, "com ") == "0x00000001", "the stub's CoInitializeEx answers S_FALSE");
    expect(valueOf(lines, "dpi ") == "144 monitor 1", "the DPI asked for the origin's monitor");

    const std::vector<std::string> plugins = valuesOf(lines, "plugin ");
    const std::vector<std::string> order{"application_links registrar application_links",
                                         "file_selector registrar file_selector", "printing registrar printing",
                                         "share registrar share", "url_launcher registrar url_launcher"};
    // Each line holds the plug-in, then the name its registrar was made for. Comparing whole lists
    // catches a missing, repeated, swapped or wrongly paired entry.
    expect(plugins == order, "the five plug-ins in order, each through its own registrar");

    expect(valueOf(lines, "window class ") == "HostWindow", "class HostWindow");
    expect(valueOf(lines, "window title ") == "Ledgra", "title Ledgra");
    expect(valueOf(lines, "window overlapped ") == "1", "WS_OVERLAPPEDWINDOW");
    expect(valueOf(lines, "window icon ") == "1", "the class carries icon 101");
    expect(valueOf(lines, "frame visible-before ") == "0", "hidden before the first frame");
    expect(valueOf(lines, "frame visible-after ") == "1", "visible after it");
    // The 96 DPI rectangle (10, 10, 1280, 720) times 144/96, that is 1.5.
    expect(valueOf(lines, "window rect ") == "15 15 1920 1080", "rectangle (15, 15, 1920, 1080) at 144 DPI");
    const std::string client = valueOf(lines, "window client ");
    // Both rectangles are in the window's client coordinates, so a view that fills the area gives
    // the very same text.
    expect(client.rfind("0 0 ", 0) == 0 && valueOf(lines, "view rect ") == client,
           "the view fills the client area: " + client);
    expect(valueOf(lines, "window parent-of-child ") == "1", "the view is the window's child");
    // Dropping the first four characters, "0 0 ", leaves width and height: "0 0 1900 1040" would
    // become "1900 1040", the form of the create line.
    expect(valueOf(lines, "create ") == client.substr(4), "the view made at the client size");

    const std::size_t created = indexOf(lines, "create "), firstPlugin = indexOf(lines, "plugin "),
                      redraw = indexOf(lines, "redraw"), frame = indexOf(lines, "frame "),
                      release = indexOf(lines, "release");
    expect(created < firstPlugin && firstPlugin < redraw && redraw < frame && frame < release,
           "view, plug-ins, redraw, first frame, release: in that order");
    // Also catches a missing release, whose index in the order check above would be lines.size()
    // and still count as last.
    expect(!lines.empty() && lines.back() == "release", "the view released last");
    return g_failures == 0 ? 0 : 1;
}

int refusedView(const std::wstring &program, const std::wstring &stub, const std::wstring &work) {
    std::wstring install, logPath;
    const DWORD code = runHost(program, stub, work, true, L"null", install, logPath);
    const std::vector<std::string> lines = readLines(logPath);
    printLog(lines);
    expect(code == 1, "exit code " + std::to_string(code) + " when the engine makes no view");
    // The full text matters: the stub also logs "create" with the size before it refuses.
    expect(indexOf(lines, "create refused") < lines.size(), "the stub was asked for a view");
    expect(valuesOf(lines, "plugin ").empty(), "no plug-in registered");
    return g_failures == 0 ? 0 : 1;
}

int missingLibrary(const std::wstring &program, const std::wstring &stub, const std::wstring &work) {
    std::wstring install, logPath;
    const DWORD code = runHost(program, stub, work, false, L"", install, logPath);
    expect(code == 1, "exit code " + std::to_string(code) + " without data\\app.dll");
    // The stub creates its log the first time it logs something. runHost() removed any older one,
    // so no file means no decoy was asked for a view.
    expect(GetFileAttributesW(logPath.c_str()) == INVALID_FILE_ATTRIBUTES,
           "the decoys in the working folder were not loaded");
    return g_failures == 0 ? 0 : 1;
}

} // namespace

// Exit code 2 stands for a wrong command line, apart from 1 for a failed expectation. Paths are
// made absolute here, before a command uses them.
int wmain(int argc, wchar_t **argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"conversions") {
        return conversions();
    }
    if (command == L"theme" && argc == 3) {
        return theme(narrow(argv[2]));
    }
    if (command == L"resources" && argc == 3) {
        return resources(fullPath(argv[2]));
    }
    if (argc == 5) {
        const std::wstring program = fullPath(argv[2]), stub = fullPath(argv[3]), work = fullPath(argv[4]);
        if (command == L"host") {
            return hostRun(program, stub, work);
        }
        if (command == L"refused-view") {
            return refusedView(program, stub, work);
        }
        if (command == L"missing-library") {
            return missingLibrary(program, stub, work);
        }
    }
    std::fprintf(stderr, "usage: host_wine_check conversions | theme 0|1|none | resources <exe> | "
                         "host|refused-view|missing-library <exe> <stub.dll> <work folder>\n");
    return 2;
}
