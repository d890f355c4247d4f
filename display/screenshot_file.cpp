#include "screenshot_file.h"

#include <string.h>

namespace {

const char kDefaultFolder[] = "Screenshots";
const char kExtension[] = ".png";
// Taken before this many names clash in one millisecond, the folder is not one to write in.
const int kMostClashes = 100;

// A bounded text being written; once full it stays marked so.
struct Text {
    char *out;
    DWORD size, length;
    bool overflowed;
};

void append(Text &text, const char *part, size_t length)
{
    if (text.overflowed || length >= text.size - text.length) {
        text.overflowed = true;
        return;
    }
    memcpy(text.out + text.length, part, length);
    text.length += (DWORD)length;
    text.out[text.length] = '\0';
}

void append(Text &text, const char *part)
{
    append(text, part, strlen(part));
}

void appendNumber(Text &text, unsigned value, int digits)
{
    char number[10];
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        number[i] = (char)('0' + value % 10);
    append(text, number, (size_t)digits);
}

const char *afterFolder(const char *path)
{
    const char *name = path;
    for (const char *c = path; *c; ++c)
        if (*c == '\\' || *c == '/')
            name = c + 1;
    return name;
}

bool isAbsolute(const char *path)
{
    return path[0] == '\\' || path[0] == '/' || (path[0] != '\0' && path[1] == ':');
}

bool executablePath(char *path, DWORD size)
{
    const DWORD length = GetModuleFileNameA(NULL, path, size);
    return length > 0 && length < size;
}

bool folderPath(const char *setting, const char *executable, Text &folder)
{
    const char *name = setting[0] ? setting : kDefaultFolder;
    if (!isAbsolute(name))
        append(folder, executable, (size_t)(afterFolder(executable) - executable));
    append(folder, name);
    return !folder.overflowed;
}

} // namespace

bool screenshotName(const char *executable, const SYSTEMTIME &time, int clash, char *name, DWORD size)
{
    Text text = {name, size, 0, size == 0};
    const char *file = afterFolder(executable);
    const char *extension = strrchr(file, '.');
    append(text, file, extension ? (size_t)(extension - file) : strlen(file));
    append(text, "-");
    appendNumber(text, time.wYear, 4);
    appendNumber(text, time.wMonth, 2);
    appendNumber(text, time.wDay, 2);
    append(text, "-");
    appendNumber(text, time.wHour, 2);
    appendNumber(text, time.wMinute, 2);
    appendNumber(text, time.wSecond, 2);
    append(text, "-");
    appendNumber(text, time.wMilliseconds, 3);
    if (clash > 1) {
        append(text, "-");
        appendNumber(text, (unsigned)clash, clash < 10 ? 1 : clash < 100 ? 2 : 3);
    }
    append(text, kExtension);
    return !text.overflowed;
}

HANDLE createScreenshotFile(const char *folderSetting, char *path, DWORD size)
{
    char executable[MAX_PATH];
    Text folder = {path, size, 0, size == 0};
    if (!executablePath(executable, sizeof executable) || !folderPath(folderSetting, executable, folder))
        return INVALID_HANDLE_VALUE;
    // An error here is the folder being there already; any other shows at the file.
    CreateDirectoryA(path, NULL);
    append(folder, "\\");
    SYSTEMTIME time;
    GetLocalTime(&time);
    for (int clash = 1; clash <= kMostClashes && !folder.overflowed; ++clash) {
        if (!screenshotName(executable, time, clash, path + folder.length, size - folder.length))
            return INVALID_HANDLE_VALUE;
        const HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}
