// ReadTrackInfoW.dll over the files that mutagen wrote at test time with a composer, a
// compilation flag and ReplayGain values (tests/fixtures/make_gain_fixtures.py), read as a host
// built with this header reads them, and again as one built with the first version's header
// (its size, and a size between the two) reads them: exactly the first version's bytes
// written, the same as in the whole record, and nothing past them. The host sets a locale whose
// decimal mark is a comma first, as a German host may; the values read the same.
//
// TAG_FIXTURES names the folder of the files and their expected-gains.txt.
#include "host_check.h"

#include <readtrackinfo.h>

#include <locale.h>
#include <math.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

const BYTE kUntouched = 0xEE;
// Bytes past the record that a host owns: none may change.
const size_t kGuardBytes = 64;
// The expected values carry six decimals; a float holds a gain to about 1e-6.
const float kTolerance = 1e-4f;

struct Expectation {
    std::string name;
    std::wstring composer;
    DWORD compilation;
    DWORD gains;
    float values[4];
};

std::wstring fromUtf8(const std::string &utf8)
{
    if (utf8.empty())
        return std::wstring();
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), NULL, 0);
    std::wstring wide(units, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &wide[0], units);
    return wide;
}

std::string fromHex(const std::string &hex)
{
    std::string bytes;
    for (size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2)
        bytes.push_back((char)strtoul(hex.substr(i, 2).c_str(), NULL, 16));
    return bytes;
}

// The manifest's numbers are read in the "C" locale's way whatever the host set: '.' only.
float decimalOf(const std::string &text)
{
    const bool negative = !text.empty() && text[0] == '-';
    double value = 0, scale = 0;
    for (char c : text) {
        if (c == '.')
            scale = 1;
        else if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            scale *= 10;
        }
    }
    return (float)((negative ? -value : value) / (scale > 0 ? scale : 1));
}

bool parseLine(const std::string &line, Expectation *expected)
{
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        size_t tab = line.find('\t', at);
        parts.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos)
            break;
        at = tab + 1;
    }
    if (parts.size() != 8)
        return false;
    expected->name = parts[0];
    expected->composer = fromUtf8(fromHex(parts[1]));
    expected->compilation = strtoul(parts[2].c_str(), NULL, 10);
    expected->gains = strtoul(parts[3].c_str(), NULL, 10);
    for (int i = 0; i < 4; ++i)
        expected->values[i] = decimalOf(parts[4 + i]);
    return true;
}

// The record in host memory of `room` bytes and a guard after it, all patterned first.
std::vector<BYTE> readInto(const std::wstring &path, DWORD size, size_t room, int *result)
{
    std::vector<BYTE> memory(room + kGuardBytes, kUntouched);
    TrackInfoW *record = reinterpret_cast<TrackInfoW *>(memory.data());
    record->size = size;
    *result = ReadTrackInfoW(path.c_str(), record);
    return memory;
}

void checkGrown(const char *row, const TrackInfoW &record, const Expectation &expected)
{
    const std::wstring composer(record.composer);
    host::check(composer == expected.composer, "composer", "%s: expected %d units, got %d", row,
                (int)expected.composer.size(), (int)composer.size());
    host::check(record.compilation == expected.compilation, "compilation", "%s: expected %lu, got %lu", row,
                (unsigned long)expected.compilation, (unsigned long)record.compilation);
    host::check(record.gains == expected.gains, "gains", "%s: expected %lu, got %lu", row,
                (unsigned long)expected.gains, (unsigned long)record.gains);
    const float got[] = {record.trackGain, record.trackPeak, record.albumGain, record.albumPeak};
    const char *names[] = {"trackGain", "trackPeak", "albumGain", "albumPeak"};
    for (int i = 0; i < 4; ++i)
        host::check(fabsf(got[i] - expected.values[i]) <= kTolerance, names[i], "%s: expected %d/1000000, got %d/1000000",
                    row, (int)(expected.values[i] * 1e6f), (int)(got[i] * 1e6f));
}

void checkFile(const std::wstring &directory, const Expectation &expected)
{
    const std::wstring path = directory + L"\\" + fromUtf8(expected.name);
    const char *row = expected.name.c_str();

    int result;
    const std::vector<BYTE> whole = readInto(path, sizeof(TrackInfoW), sizeof(TrackInfoW), &result);
    host::check(result == 1, "result", "%s: expected 1, got %d", row, result);
    if (result != 1)
        return;
    checkGrown(row, *reinterpret_cast<const TrackInfoW *>(whole.data()), expected);
    host::check(std::vector<BYTE>(whole.end() - kGuardBytes, whole.end()) == std::vector<BYTE>(kGuardBytes, kUntouched),
                "past the record", "%s: a byte after the record was written", row);

    // A host of the first version owns TRACKINFOW_FIRST_SIZE bytes; what lies after them is
    // its own, whatever size it says.
    const DWORD firstSizes[] = {TRACKINFOW_FIRST_SIZE, (TRACKINFOW_FIRST_SIZE + sizeof(TrackInfoW)) / 2,
                                sizeof(TrackInfoW) - 1};
    for (DWORD size : firstSizes) {
        const std::vector<BYTE> first = readInto(path, size, TRACKINFOW_FIRST_SIZE, &result);
        host::check(result == 1, "first version's result", "%s, size %lu: expected 1, got %d", row,
                    (unsigned long)size, result);
        host::check(std::equal(first.begin() + sizeof(DWORD), first.begin() + TRACKINFOW_FIRST_SIZE,
                               whole.begin() + sizeof(DWORD)),
                    "first version's fields", "%s, size %lu: expected those of the whole record", row, (unsigned long)size);
        host::check(std::vector<BYTE>(first.begin() + TRACKINFOW_FIRST_SIZE, first.end()) ==
                        std::vector<BYTE>(first.size() - TRACKINFOW_FIRST_SIZE, kUntouched),
                    "past the first version's fields", "%s, size %lu: a byte after them was written", row,
                    (unsigned long)size);
    }
}

} // namespace

int main()
{
    // Where the platform knows it, a locale that writes 1,5 for 1.5.
    const bool commaLocale = setlocale(LC_ALL, "German_Germany.1252") != NULL;
    char probe[8];
    snprintf(probe, sizeof probe, "%.1f", 1.5);
    printf("locale: %s, 1.5 printed as %s\n", commaLocale ? "German" : "not set", probe);

    const char *folder = getenv("TAG_FIXTURES");
    if (!folder) {
        host::check(false, "TAG_FIXTURES", "expected the fixture folder");
        return host::summary();
    }
    const std::wstring directory = fromUtf8(folder);
    FILE *lines = _wfopen((directory + L"\\expected-gains.txt").c_str(), L"rb");
    if (!lines) {
        host::check(false, "expected-gains.txt", "cannot open it in %s", folder);
        return host::summary();
    }
    int files = 0;
    char line[1024];
    while (fgets(line, sizeof line, lines)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        Expectation expected;
        if (!parseLine(text, &expected)) {
            host::check(false, "expected-gains.txt", "cannot read the line \"%.40s...\"", line);
            continue;
        }
        checkFile(directory, expected);
        ++files;
    }
    fclose(lines);
    host::check(files > 0, "files", "expected-gains.txt has no files");
    return host::summary();
}
