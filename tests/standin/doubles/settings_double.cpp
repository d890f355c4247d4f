#include "settings_double.h"

#include <ctype.h>
#include <string.h>

#include <algorithm>

namespace doubles {
namespace {

SettingsScript script;
std::vector<PlatformCall> reads;
std::vector<std::string> fileNames;
std::vector<std::string> writes;

void resetSettings()
{
    script = SettingsScript();
    reads.clear();
    fileNames.clear();
    writes.clear();
}
ResetHook settingsReset(resetSettings);

std::string trimmed(const std::string &text)
{
    size_t begin = text.find_first_not_of(" \t\r");
    size_t end = text.find_last_not_of(" \t\r");
    return begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
}

bool sameName(const std::string &a, const std::string &b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return tolower(x) == tolower(y); });
}

// Section and key names compare without case, and values lose their surrounding blanks,
// as the platform reads profile files.
bool profileValue(const std::string &text, const std::string &section, const std::string &key, std::string *value)
{
    std::string current;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() + 1 : end + 1;
        if (!line.empty() && line[0] == '[' && line.back() == ']') {
            current = trimmed(line.substr(1, line.size() - 2));
            continue;
        }
        size_t equals = line.find('=');
        if (equals != std::string::npos && sameName(current, section) &&
            sameName(trimmed(line.substr(0, equals)), key)) {
            *value = trimmed(line.substr(equals + 1));
            return true;
        }
    }
    return false;
}

// The text with the key's line in the section replaced, or added at the section's end, or in a
// new section at the file's end: the file's other lines stay as they were, as the platform keeps them.
std::string withValue(const std::string &text, const std::string &section, const std::string &key,
                      const std::string &value)
{
    const std::string entry = key + "=" + value + "\n";
    std::string current;
    size_t sectionEnd = std::string::npos;
    size_t start = 0;
    while (start < text.size()) {
        const size_t newline = text.find('\n', start);
        const size_t end = newline == std::string::npos ? text.size() : newline + 1;
        const std::string line = trimmed(text.substr(start, newline == std::string::npos ? end - start : newline - start));
        if (!line.empty() && line[0] == '[' && line.back() == ']') {
            if (sameName(current, section) && sectionEnd == std::string::npos)
                sectionEnd = start;
            current = trimmed(line.substr(1, line.size() - 2));
        } else if (sameName(current, section)) {
            size_t equals = line.find('=');
            if (equals != std::string::npos && sameName(trimmed(line.substr(0, equals)), key))
                return text.substr(0, start) + entry + text.substr(end);
        }
        start = end;
    }
    if (sameName(current, section) && sectionEnd == std::string::npos)
        sectionEnd = text.size();
    std::string ended = text;
    if (sectionEnd == std::string::npos) {
        if (!ended.empty() && ended.back() != '\n')
            ended += "\n";
        return ended + "[" + section + "]\n" + entry;
    }
    if (sectionEnd > 0 && ended[sectionEnd - 1] != '\n') {
        ended.insert(sectionEnd, "\n");
        ++sectionEnd;
    }
    return ended.insert(sectionEnd, entry);
}

// What fits of text, cut short and terminated as the platform does.
DWORD copyCut(const std::string &text, LPSTR buffer, DWORD size)
{
    if (size == 0)
        return 0;
    DWORD length = (DWORD)std::min<size_t>(text.size(), size - 1);
    memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length;
}

} // namespace

SettingsScript &settingsScript()
{
    return script;
}

const std::vector<PlatformCall> &settingsReads()
{
    return reads;
}

const std::vector<std::string> &profileFilesRead()
{
    return fileNames;
}

const std::vector<std::string> &profileWrites()
{
    return writes;
}

} // namespace doubles

using namespace doubles;

extern "C" DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    reads.push_back(PlatformCall{"GetModuleFileNameA", {arg(module), arg(buffer), size}});
    const std::string &path = module ? script.modulePath : script.executablePath;
    if (path.empty())
        return 0;
    // Too small a buffer gets the start of the name, and the answer is the buffer's size.
    if (path.size() >= size) {
        copyCut(path, buffer, size);
        return size;
    }
    return copyCut(path, buffer, size);
}

extern "C" DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer,
                                                 DWORD size, LPCSTR fileName)
{
    reads.push_back(PlatformCall{"GetPrivateProfileStringA",
                                 {arg(section), arg(key), arg(fallback), arg(buffer), size, arg(fileName)}});
    fileNames.push_back(fileName);
    std::string value;
    auto file = script.files.find(fileName);
    if (file == script.files.end() || !profileValue(file->second, section, key, &value))
        value = fallback;
    return copyCut(value, buffer, size);
}

extern "C" BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    // In the main log, where a test can make it fail as a folder the user cannot write does.
    recordCall("WritePrivateProfileStringA", {arg(section), arg(key), arg(value), arg(fileName)});
    if (lastCallFails())
        return FALSE;
    writes.push_back(std::string(fileName) + " [" + section + "] " + key + "=" + value);
    script.files[fileName] = withValue(script.files[fileName], section, key, value);
    return TRUE;
}

extern "C" DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size)
{
    reads.push_back(PlatformCall{"GetEnvironmentVariableA", {arg(name), arg(buffer), size}});
    auto found = script.environment.find(name);
    if (found == script.environment.end())
        return 0;
    // Too small a buffer gets nothing, and the answer is the size it would need.
    if (found->second.size() >= size)
        return (DWORD)found->second.size() + 1;
    return copyCut(found->second, buffer, size);
}
