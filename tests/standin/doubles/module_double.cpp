#include "module_double.h"

#include "dinput_double.h"
#include "platform_calls.h"

#include <string.h>

namespace doubles {
namespace {

const char kCreateEntryName[] = "DirectInputCreateA";

ModuleScript script;
std::vector<std::string> libraryNames;
std::vector<std::string> entryNames;
IMAGE_DOS_HEADER directInputImage = {0x5A4D};

void resetModules()
{
    script = ModuleScript();
    libraryNames.clear();
    entryNames.clear();
}
ResetHook modulesReset(resetModules);

} // namespace

ModuleScript &moduleScript()
{
    return script;
}

HMODULE directInputModule()
{
    return reinterpret_cast<HMODULE>(&directInputImage);
}

const std::vector<std::string> &loadedLibraryNames()
{
    return libraryNames;
}

const std::vector<std::string> &lookedUpEntryNames()
{
    return entryNames;
}

} // namespace doubles

using namespace doubles;

// "MZ", as at the start of every image; C linkage comes with the declaration in win_module.h.
IMAGE_DOS_HEADER __ImageBase = {0x5A4D};

extern "C" UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size)
{
    recordCall("GetSystemDirectoryA", {arg(buffer), size});
    if (lastCallFails())
        return 0;
    UINT length = (UINT)script.systemDirectory.size();
    if (length == 0)
        return 0;
    // Too small a buffer gets nothing, and the answer is the size it would need.
    if (size <= length)
        return length + 1;
    memcpy(buffer, script.systemDirectory.c_str(), length + 1);
    return length;
}

extern "C" HMODULE WINAPI LoadLibraryA(LPCSTR name)
{
    recordCall("LoadLibraryA", {arg(name)});
    libraryNames.push_back(name);
    if (lastCallFails() || script.directInputMissing || libraryNames.back() != script.systemDirectory + "\\dinput.dll")
        return NULL;
    return directInputModule();
}

extern "C" FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name)
{
    recordCall("GetProcAddress", {arg(module), arg(name)});
    entryNames.push_back(name);
    if (lastCallFails() || module != directInputModule() || script.createEntryMissing || entryNames.back() != kCreateEntryName)
        return NULL;
    return directInputCreateEntry();
}
