#include "files_double.h"

#include "file_writes_double.h"
#include "platform_calls.h"
#include "time_double.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

static_assert(sizeof(off_t) == 8, "the double needs 64-bit file positions");

namespace doubles {
namespace {

// What a block holds without GMEM_ZEROINIT, so reliance on zeroes shows.
const BYTE kUninitialised = 0xCD;

struct GlobalBlock {
    std::vector<BYTE> bytes;
    int locks = 0;
};

struct Holder {
    DWORD access;
    DWORD shareMode;
};

FilesScript script;
std::multimap<std::string, Holder> heldElsewhere;
std::map<HANDLE, int> openFiles;                      // handle -> descriptor
std::map<HGLOBAL, std::unique_ptr<GlobalBlock>> blocks;
uintptr_t nextHandle = 0x100;
int reads = 0;
uint64_t delivered = 0;
int pastTheEnd = 0;

// Distinct, never null, never INVALID_HANDLE_VALUE, never reused within a test.
void *newHandle()
{
    nextHandle += 4;
    return (void *)nextHandle;
}

void resetFiles()
{
    script = FilesScript();
    heldElsewhere.clear();
    for (const auto &open : openFiles)
        close(open.second);
    openFiles.clear();
    blocks.clear();
    reads = 0;
    delivered = 0;
    pastTheEnd = 0;
}

// The platform's sharing rule: each open's access has to be shared by the other.
bool conflicts(const Holder &held, DWORD access, DWORD shareMode)
{
    const bool heldNotShared = ((held.access & GENERIC_READ) && !(shareMode & FILE_SHARE_READ)) ||
                               ((held.access & kGenericWrite) && !(shareMode & kShareWrite));
    const bool newNotShared = ((access & GENERIC_READ) && !(held.shareMode & FILE_SHARE_READ)) ||
                              ((access & kGenericWrite) && !(held.shareMode & kShareWrite));
    return heldNotShared || newNotShared;
}
ResetHook filesReset(resetFiles);

int descriptorOf(HANDLE file)
{
    auto found = openFiles.find(file);
    if (found == openFiles.end()) {
        noteCallOnReleasedObject();
        return -1;
    }
    return found->second;
}

GlobalBlock *blockOf(HGLOBAL handle)
{
    auto found = blocks.find(handle);
    if (found == blocks.end()) {
        noteCallOnReleasedObject();
        return nullptr;
    }
    return found->second.get();
}

} // namespace

FilesScript &filesScript()
{
    return script;
}

void holdOpenElsewhere(const std::string &path, DWORD access, DWORD shareMode)
{
    heldElsewhere.insert({path, Holder{access, shareMode}});
}

int liveFileHandles()
{
    return (int)openFiles.size();
}

int fileReads()
{
    return reads;
}

uint64_t bytesDelivered()
{
    return delivered;
}

int readsPastTheEnd()
{
    return pastTheEnd;
}

int liveGlobalBlocks()
{
    return (int)blocks.size();
}

int heldGlobalLocks()
{
    int locks = 0;
    for (const auto &block : blocks)
        locks += block.second->locks;
    return locks;
}

} // namespace doubles

using namespace doubles;

namespace {

// The UTF-8 name the file system knows a wide name by; lone surrogates, which no file here
// is named with, give an empty name.
std::string utf8Name(const uint16_t *name)
{
    std::string out;
    for (size_t i = 0; name[i]; ++i) {
        uint32_t point = name[i];
        if (point >= 0xD800 && point <= 0xDBFF && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
            point = 0x10000 + ((point - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        } else if (point >= 0xD800 && point <= 0xDFFF) {
            return std::string();
        }
        if (point < 0x80) {
            out += (char)point;
        } else if (point < 0x800) {
            out += (char)(0xC0 | (point >> 6));
            out += (char)(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            out += (char)(0xE0 | (point >> 12));
            out += (char)(0x80 | ((point >> 6) & 0x3F));
            out += (char)(0x80 | (point & 0x3F));
        } else {
            out += (char)(0xF0 | (point >> 18));
            out += (char)(0x80 | ((point >> 12) & 0x3F));
            out += (char)(0x80 | ((point >> 6) & 0x3F));
            out += (char)(0x80 | (point & 0x3F));
        }
    }
    return out;
}

HANDLE openFile(LPCSTR name, DWORD access, DWORD shareMode, DWORD disposition)
{
    // Only what the reader asks for is played: reading an existing file.
    if (!name || access != GENERIC_READ || disposition != OPEN_EXISTING)
        return INVALID_HANDLE_VALUE;
    auto held = heldElsewhere.equal_range(name);
    for (auto holder = held.first; holder != held.second; ++holder)
        if (conflicts(holder->second, access, shareMode))
            return INVALID_HANDLE_VALUE;

    int descriptor = open(name, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return INVALID_HANDLE_VALUE;
    // The platform opens a directory only with FILE_FLAG_BACKUP_SEMANTICS, which the reader never passes.
    struct stat status;
    if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE file = newHandle();
    openFiles[file] = descriptor;
    return file;
}

} // namespace

extern "C" HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                                     DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile)
{
    recordCall("CreateFileA", {arg(name), access, shareMode, arg(security), disposition, flagsAndAttributes,
                               arg(templateFile)});
    if (lastCallFails())
        return INVALID_HANDLE_VALUE;
    if (access & GENERIC_WRITE)
        return createWrittenFile(name, access, disposition);
    return openFile(name, access, shareMode, disposition);
}

extern "C" HANDLE WINAPI CreateFileW(const uint16_t *name, DWORD access, DWORD shareMode,
                                     LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flagsAndAttributes,
                                     HANDLE templateFile)
{
    recordCall("CreateFileW", {arg(name), access, shareMode, arg(security), disposition, flagsAndAttributes,
                               arg(templateFile)});
    if (lastCallFails() || !name)
        return INVALID_HANDLE_VALUE;
    const std::string utf8 = utf8Name(name);
    return utf8.empty() ? INVALID_HANDLE_VALUE : openFile(utf8.c_str(), access, shareMode, disposition);
}

extern "C" BOOL WINAPI SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method)
{
    recordCall("SetFilePointerEx", {arg(file), (uint64_t)distance.QuadPart, arg(newPosition), method});
    if (lastCallFails())
        return FALSE;
    int descriptor = descriptorOf(file);
    if (descriptor < 0)
        return FALSE;
    int whence;
    switch (method) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: return FALSE;
    }
    // Like the platform, a move before the start of the file fails and leaves the position.
    off_t position = lseek(descriptor, (off_t)distance.QuadPart, whence);
    if (position < 0)
        return FALSE;
    if (newPosition)
        newPosition->QuadPart = position;
    return TRUE;
}

extern "C" BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                                LPOVERLAPPED overlapped)
{
    recordCall("ReadFile", {arg(file), arg(buffer), bytesToRead, arg(bytesRead), arg(overlapped)});
    if (bytesRead)
        *bytesRead = 0;
    if (lastCallFails())
        return FALSE;
    int descriptor = descriptorOf(file);
    if (descriptor < 0 || !bytesRead)
        return FALSE;
    ++reads;
    struct stat status;
    off_t position = lseek(descriptor, 0, SEEK_CUR);
    if (fstat(descriptor, &status) == 0 && position >= 0 && (uint64_t)position + bytesToRead > (uint64_t)status.st_size)
        ++pastTheEnd;
    DWORD wanted = bytesToRead < script.readLimit ? bytesToRead : script.readLimit;
    DWORD total = 0;
    while (total < wanted) {
        ssize_t got = read(descriptor, (BYTE *)buffer + total, wanted - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return FALSE;
        if (got == 0)
            break;
        total += (DWORD)got;
    }
    *bytesRead = total;
    delivered += total;
    return TRUE;
}

extern "C" BOOL WINAPI CloseHandle(HANDLE object)
{
    recordCall("CloseHandle", {arg(object)});
    if (lastCallFails())
        return FALSE;
    if (closeTimerHandle(object) || closeWrittenFile(object))
        return TRUE;
    int descriptor = descriptorOf(object);
    if (descriptor < 0)
        return FALSE;
    close(descriptor);
    openFiles.erase(object);
    return TRUE;
}

extern "C" HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes)
{
    recordCall("GlobalAlloc", {flags, bytes});
    if (lastCallFails() || script.allocFails)
        return NULL;
    std::unique_ptr<GlobalBlock> block(new GlobalBlock);
    block->bytes.assign(bytes, (flags & GMEM_ZEROINIT) ? 0 : kUninitialised);
    HGLOBAL handle = newHandle();
    blocks[handle] = std::move(block);
    return handle;
}

extern "C" LPVOID WINAPI GlobalLock(HGLOBAL handle)
{
    recordCall("GlobalLock", {arg(handle)});
    if (lastCallFails())
        return NULL;
    GlobalBlock *block = blockOf(handle);
    if (!block || script.lockYieldsNull)
        return NULL;
    ++block->locks;
    return block->bytes.data();
}

extern "C" BOOL WINAPI GlobalUnlock(HGLOBAL handle)
{
    recordCall("GlobalUnlock", {arg(handle)});
    if (lastCallFails())
        return FALSE;
    GlobalBlock *block = blockOf(handle);
    if (!block || block->locks == 0)
        return FALSE;
    return --block->locks > 0;
}

extern "C" HGLOBAL WINAPI GlobalFree(HGLOBAL handle)
{
    recordCall("GlobalFree", {arg(handle)});
    if (lastCallFails())
        return handle;
    if (!blockOf(handle))
        return handle;
    blocks.erase(handle);
    return NULL;
}
