// ReadTrackInfoW.dll over the files that mutagen wrote at test time (tests/fixtures/
// make_tag_fixtures.py): each file's texts and numbers as the script wrote them, including
// copies named in Japanese, Cyrillic and emoji, read by their wide names, again while a player
// holds them open for reading, and once through a \\?\ path. Wine opens such names only under
// a UTF-8 LC_CTYPE, which the test's environment sets.
//
// TAG_FIXTURES names the folder of the files and their expected-wide.txt.
#include "host_check.h"

#include <readtrackinfo.h>

#include <string>

namespace {

const BYTE kUntouched = 0xEE;

struct Expectation {
    std::wstring name;
    int result;
    std::wstring texts[6];
    DWORD numbers[5];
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

std::string toUtf8(const std::wstring &wide)
{
    if (wide.empty())
        return std::string();
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), NULL, 0, NULL, NULL);
    std::string utf8(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), &utf8[0], bytes, NULL, NULL);
    return utf8;
}

bool fromHex(const std::string &hex, std::string *bytes)
{
    bytes->clear();
    if (hex == "-")
        return true;
    if (hex.size() % 2)
        return false;
    for (size_t i = 0; i < hex.size(); i += 2)
        bytes->push_back((char)strtoul(hex.substr(i, 2).c_str(), NULL, 16));
    return true;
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
    if (parts.size() != 13)
        return false;
    expected->name = fromUtf8(parts[0]);
    expected->result = atoi(parts[1].c_str());
    for (int i = 0; i < 6; ++i) {
        std::string text;
        if (!fromHex(parts[2 + i], &text))
            return false;
        expected->texts[i] = fromUtf8(text);
    }
    for (int i = 0; i < 5; ++i)
        expected->numbers[i] = strtoul(parts[8 + i].c_str(), NULL, 10);
    return true;
}

void checkRead(const char *row, const std::wstring &path, const Expectation &expected)
{
    TrackInfoW record;
    memset(&record, kUntouched, sizeof record);
    record.size = sizeof record;
    int result = ReadTrackInfoW(path.c_str(), &record);
    host::check(result == expected.result, "result", "%s: expected %d, got %d (error of the open %lu)", row,
                expected.result, result, GetLastError());
    if (result != 1)
        return;
    const WCHAR *texts[] = {record.title, record.artist, record.album, record.albumArtist, record.genre, record.comment};
    const char *names[] = {"title", "artist", "album", "albumArtist", "genre", "comment"};
    for (int i = 0; i < 6; ++i) {
        const std::wstring got(texts[i]);
        host::check(got == expected.texts[i], names[i], "%s: expected \"%s\", got \"%s\"", row,
                    toUtf8(expected.texts[i]).c_str(), toUtf8(got).c_str());
    }
    const DWORD numbers[] = {record.year, record.track, record.trackCount, record.disc, record.discCount};
    const char *numberNames[] = {"year", "track", "trackCount", "disc", "discCount"};
    for (int i = 0; i < 5; ++i)
        host::check(numbers[i] == expected.numbers[i], numberNames[i], "%s: expected %lu, got %lu", row,
                    (unsigned long)expected.numbers[i], (unsigned long)numbers[i]);
    host::check(record.size == sizeof record, "size", "%s: expected it kept, got %lu", row, (unsigned long)record.size);
}

void checkFile(const std::wstring &directory, const Expectation &expected)
{
    const std::wstring path = directory + L"\\" + expected.name;
    const std::string row = toUtf8(expected.name);
    checkRead(row.c_str(), path, expected);

    // A player reading the file it plays shares reading with others.
    HANDLE player = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                NULL);
    host::check(player != INVALID_HANDLE_VALUE, "player's handle", "%s: error %lu", row.c_str(), GetLastError());
    const std::string held = row + " while a player holds it";
    checkRead(held.c_str(), path, expected);
    if (player != INVALID_HANDLE_VALUE)
        CloseHandle(player);
}

// \\?\ paths take the name as it is: backslashes only, nothing normalised.
std::wstring longPath(const std::wstring &directory, const std::wstring &name)
{
    std::wstring path = L"\\\\?\\" + directory + L"\\" + name;
    for (WCHAR &unit : path)
        if (unit == L'/')
            unit = L'\\';
    return path;
}

} // namespace

int main()
{
    const char *folder = getenv("TAG_FIXTURES");
    if (!folder) {
        host::check(false, "TAG_FIXTURES", "expected the fixture folder");
        return host::summary();
    }
    const std::wstring directory = fromUtf8(folder);
    const std::wstring manifest = directory + L"\\expected-wide.txt";
    FILE *lines = _wfopen(manifest.c_str(), L"rb");
    if (!lines) {
        host::check(false, "expected-wide.txt", "cannot open %s", toUtf8(manifest).c_str());
        return host::summary();
    }

    int files = 0, wideNames = 0;
    char line[4096];
    while (fgets(line, sizeof line, lines)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        Expectation expected;
        if (!parseLine(text, &expected)) {
            host::check(false, "expected-wide.txt", "cannot read the line \"%.40s...\"", line);
            continue;
        }
        checkFile(directory, expected);
        if (files == 0)
            checkRead("the first file through a \\\\?\\ path", longPath(directory, expected.name), expected);
        for (WCHAR unit : expected.name)
            if (unit > 0x7F) {
                ++wideNames;
                break;
            }
        ++files;
    }
    fclose(lines);
    host::check(files > 0, "files", "expected-wide.txt has no files");
    host::check(wideNames >= 3, "wide names", "expected at least 3 files named outside ASCII, got %d", wideNames);

    TrackInfoW record;
    record.size = TRACKINFOW_FIRST_SIZE - 1;
    const std::wstring first = directory + L"\\id3v23.mp3";
    host::check(ReadTrackInfoW(first.c_str(), &record) == 0, "size one short of the first version's", "expected 0");
    return host::summary();
}
