#include "file_writes_double.h"

#include "platform_calls.h"

#include <string.h>

namespace doubles {
namespace {

FileWritesScript script;
std::map<std::string, std::vector<BYTE>> files;
std::map<HANDLE, std::string> openForWriting;
uintptr_t nextHandle = 0x7000;
DWORD lastError = 0;

void resetFileWrites()
{
    script = FileWritesScript();
    files.clear();
    openForWriting.clear();
    lastError = 0;
}
ResetHook fileWritesReset(resetFileWrites);

std::string folderOf(const std::string &path)
{
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Whether a new entry may go into the path's folder; sets the reason when not.
bool folderTakes(const std::string &path)
{
    const std::string folder = folderOf(path);
    if (!script.folders.count(folder)) {
        lastError = ERROR_PATH_NOT_FOUND;
        return false;
    }
    if (script.refusingFolders.count(folder)) {
        lastError = ERROR_ACCESS_DENIED;
        return false;
    }
    return true;
}

} // namespace

FileWritesScript &fileWritesScript()
{
    return script;
}

const std::map<std::string, std::vector<BYTE>> &writtenFiles()
{
    return files;
}

int liveWrittenFiles()
{
    return (int)openForWriting.size();
}

// Only what the screenshots ask for is played: a new file, written and shared with no one.
HANDLE createWrittenFile(LPCSTR name, DWORD access, DWORD disposition)
{
    if (!name || access != GENERIC_WRITE || disposition != CREATE_NEW || !folderTakes(name))
        return INVALID_HANDLE_VALUE;
    if (files.count(name) || script.folders.count(name)) {
        lastError = ERROR_FILE_EXISTS;
        return INVALID_HANDLE_VALUE;
    }
    files[name];
    nextHandle += 4;
    const HANDLE file = (HANDLE)nextHandle;
    openForWriting[file] = name;
    return file;
}

bool closeWrittenFile(HANDLE file)
{
    return openForWriting.erase(file) > 0;
}

} // namespace doubles

using namespace doubles;

extern "C" BOOL WINAPI WriteFile(HANDLE file, const void *buffer, DWORD bytesToWrite, LPDWORD written,
                                 LPOVERLAPPED overlapped)
{
    recordCall("WriteFile", {arg(file), arg(buffer), bytesToWrite, arg(written), arg(overlapped)});
    if (written)
        *written = 0;
    if (lastCallFails())
        return FALSE;
    auto open = openForWriting.find(file);
    if (open == openForWriting.end()) {
        noteCallOnReleasedObject();
        return FALSE;
    }
    const size_t stored = bytesToWrite < script.spaceLeft ? bytesToWrite : script.spaceLeft;
    std::vector<BYTE> &bytes = files[open->second];
    bytes.insert(bytes.end(), (const BYTE *)buffer, (const BYTE *)buffer + stored);
    script.spaceLeft -= stored;
    if (written)
        *written = (DWORD)stored;
    return stored == bytesToWrite;
}

extern "C" BOOL WINAPI DeleteFileA(LPCSTR name)
{
    recordCall("DeleteFileA", {arg(name)});
    if (lastCallFails() || !name || !files.count(name)) {
        lastError = ERROR_FILE_NOT_FOUND;
        return FALSE;
    }
    files.erase(name);
    return TRUE;
}

extern "C" BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security)
{
    recordCall("CreateDirectoryA", {arg(name), arg(security)});
    if (lastCallFails() || !name || !folderTakes(name))
        return FALSE;
    if (script.folders.count(name) || files.count(name)) {
        lastError = ERROR_ALREADY_EXISTS;
        return FALSE;
    }
    script.folders.insert(name);
    return TRUE;
}

extern "C" DWORD WINAPI GetLastError(void)
{
    return lastError;
}

extern "C" void WINAPI GetLocalTime(SYSTEMTIME *time)
{
    recordCall("GetLocalTime", {arg(time)});
    *time = script.localTime;
}
