#include "settings.h"

#include <string.h>

// The linker places this at the first byte of our own image: its address is our module handle.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// Longer texts are not the small numbers a setting holds; nine digits cannot overflow an int.
const DWORD kValueSize = 16;
const int kMaxDigits = 9;

// Digits only, after a minus sign where the setting may be negative: no plus, no spaces, no
// hexadecimal.
bool parseSetting(const char *text, const IntegerSetting &setting, int *value)
{
    const bool negative = setting.lowest < 0 && text[0] == '-';
    if (negative)
        ++text;
    int digits = 0, number = 0;
    for (; text[digits] != '\0'; ++digits) {
        if (digits == kMaxDigits || text[digits] < '0' || text[digits] > '9')
            return false;
        number = number * 10 + (text[digits] - '0');
    }
    if (negative)
        number = -number;
    if (digits == 0 || number < setting.lowest || number > setting.highest)
        return false;
    *value = number;
    return true;
}

// The decimal text of a value, as the file holds it.
void formatSetting(int value, char *text)
{
    char digits[kValueSize];
    unsigned magnitude = value < 0 ? 0u - (unsigned)value : (unsigned)value;
    int count = 0;
    do {
        digits[count++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *text++ = '-';
    while (count > 0)
        *text++ = digits[--count];
    *text = '\0';
}

// A path cut short by the buffer would name another file, and one without a folder would be
// looked up elsewhere: either way there is no settings file.
bool pathBesideModule(const char *fileName, char *path, DWORD size)
{
    const DWORD length = GetModuleFileNameA(reinterpret_cast<HMODULE>(&__ImageBase), path, size);
    if (length == 0 || length >= size)
        return false;
    DWORD folder = length;
    while (folder > 0 && path[folder - 1] != '\\' && path[folder - 1] != '/')
        --folder;
    const size_t nameLength = strlen(fileName);
    if (folder == 0 || nameLength >= size - folder)
        return false;
    memcpy(path + folder, fileName, nameLength + 1);
    return true;
}

} // namespace

int readFileSetting(const IntegerSetting &setting, int fallback)
{
    int value = fallback;
    char path[MAX_PATH];
    char text[kValueSize];
    if (pathBesideModule(setting.fileName, path, sizeof path)) {
        const DWORD length = GetPrivateProfileStringA(setting.section, setting.key, "", text, kValueSize, path);
        // A value that filled the buffer may have been cut short.
        if (length < kValueSize - 1)
            parseSetting(text, setting, &value);
    }
    return value;
}

namespace {

bool environmentValue(const IntegerSetting &setting, int *value)
{
    char text[kValueSize];
    const DWORD length = GetEnvironmentVariableA(setting.variable, text, kValueSize);
    return length > 0 && length < kValueSize && parseSetting(text, setting, value);
}

} // namespace

int readIntegerSetting(const IntegerSetting &setting, int fallback)
{
    int value = readFileSetting(setting, fallback);
    environmentValue(setting, &value);
    return value;
}

bool environmentSets(const IntegerSetting &setting)
{
    int value;
    return environmentValue(setting, &value);
}

bool writeFileSetting(const IntegerSetting &setting, int value)
{
    char path[MAX_PATH];
    char text[kValueSize];
    if (!pathBesideModule(setting.fileName, path, sizeof path))
        return false;
    // The lowest value less one cannot be read back as the setting's.
    if (readFileSetting(setting, setting.lowest - 1) == value)
        return true;
    formatSetting(value, text);
    return WritePrivateProfileStringA(setting.section, setting.key, text, path) != FALSE;
}

void readTextSetting(const TextSetting &setting, char *text, DWORD size)
{
    char path[MAX_PATH];
    text[0] = '\0';
    // A text that filled the buffer may have been cut short.
    if (pathBesideModule(setting.fileName, path, sizeof path) &&
        GetPrivateProfileStringA(setting.section, setting.key, "", text, size, path) >= size - 1)
        text[0] = '\0';
    char variable[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA(setting.variable, variable, sizeof variable);
    if (length > 0 && length < size && length < sizeof variable)
        memcpy(text, variable, length + 1);
}
