// Scripted module loading: the system directory, and a dinput.dll that loads only by
// its full path there and has only the one entry point DirectInput 3 programs look up.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace doubles {

struct ModuleScript {
    // An empty directory stands for GetSystemDirectoryA failing.
    std::string systemDirectory = "C:\\windows\\system32";
    bool directInputMissing = false;
    bool createEntryMissing = false;
};

ModuleScript &moduleScript();

// The handle LoadLibraryA answers for dinput.dll.
HMODULE directInputModule();

// The texts LoadLibraryA and GetProcAddress were given, in order.
const std::vector<std::string> &loadedLibraryNames();
const std::vector<std::string> &lookedUpEntryNames();

} // namespace doubles
