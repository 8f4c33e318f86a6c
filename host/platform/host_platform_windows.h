#pragma once

// The Windows host's own Win32 calls beyond the shared platform interface.
#include <windows.h>

#include <string>
#include <vector>

namespace ledgra::host {

// The folder of the running program (GetModuleFileNameW); empty on failure.
std::wstring executableFolder();
// Loads a library by its absolute path, resolving its own dependencies from
// its folder and System32 only.
HMODULE loadLibraryByPath(const std::wstring &path);
// An entry point of a loaded library; null when missing.
void *libraryEntry(void *library, const char *name);
// One command-line argument as UTF-8 through WideCharToMultiByte: "" when it
// is null, empty or not valid UTF-16.
std::string utf8Argument(const wchar_t *argument);
// The arguments after the program's path, as UTF-8; none when the command
// line cannot be read.
std::vector<std::string> commandLineArguments();

} // namespace ledgra::host
