// ReadTrackPictureW over the files that mutagen filled with pictures at test time
// (tests/fixtures/make_picture_fixtures.py): each picture in the order a player wants them,
// its fields, and its bytes as mutagen reads them back, asked for the size first and then
// with a buffer; a buffer one byte short is left untouched, and no picture is past the count.
//
// PICTURE_FIXTURES names the folder of the files, their pictures' bytes and
// expected-pictures.txt.
#include "host_check.h"

#include <readtrackinfo.h>

#include <algorithm>
#include <string>

namespace {

// Fills the record and the data buffer before the calls, so that bytes the library did not write
// can be told from those it did.
const BYTE kUntouched = 0xEE;

// One line of expected-pictures.txt, its nine fields in this order. The index counts from 0, count
// is the number of pictures in the whole audio file, and both names are relative to the fixtures'
// folder.
struct Expectation {
    std::wstring name;
    DWORD index, count, type;
    std::wstring mime;
    DWORD width, height;
    std::wstring description;
    std::wstring dataName;
};

// The first conversion only measures and the second fills. Lengths are passed explicitly, so no
// terminator ends up in the string; empty input returns early because MultiByteToWideChar rejects
// a length of zero.
std::wstring fromUtf8(const std::string &utf8)
{
    if (utf8.empty())
        return std::wstring();
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), NULL, 0);
    std::wstring wide(units, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &wide[0], units);
    return wide;
}

// A lone "-" stands for no bytes, and an odd last digit is dropped. "c3a9" gives the two bytes C3
// A9, which fromUtf8 then turns into the single character U+00E9.
std::string fromHex(const std::string &hex)
{
    std::string bytes;
    for (size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2)
        bytes.push_back((char)strtoul(hex.substr(i, 2).c_str(), NULL, 16));
    return bytes;
}

bool parseLine(const std::string &line, Expectation *expected)
{
    std::vector<std::string> parts;
    // Empty fields are kept, so two tabs in a row still yield a part between them and the later
    // fields keep their positions.
    for (size_t at = 0;;) {
        size_t tab = line.find('\t', at);
        parts.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos)
            break;
        at = tab + 1;
    }
    // Checked before anything is stored, so *expected is unchanged when the line is refused.
    if (parts.size() != 9)
        return false;
    expected->name = fromUtf8(parts[0]);
    expected->index = strtoul(parts[1].c_str(), NULL, 10);
    expected->count = strtoul(parts[2].c_str(), NULL, 10);
    expected->type = strtoul(parts[3].c_str(), NULL, 10);
    expected->mime = fromUtf8(parts[4]);
    expected->width = strtoul(parts[5].c_str(), NULL, 10);
    expected->height = strtoul(parts[6].c_str(), NULL, 10);
    expected->description = fromUtf8(fromHex(parts[7]));
    expected->dataName = fromUtf8(parts[8]);
    return true;
}

// Empty when the file cannot be opened or is not read in full, as well as when it has no bytes;
// checkPicture fails a check on all of these alike.
std::vector<BYTE> readWholeFile(const std::wstring &path)
{
    std::vector<BYTE> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(GetFileSize(file, NULL));
    DWORD got = 0;
    if (!bytes.empty() && (!ReadFile(file, bytes.data(), (DWORD)bytes.size(), &got, NULL) || got != bytes.size()))
        bytes.clear();
    CloseHandle(file);
    return bytes;
}

void checkPicture(const std::wstring &folder, const Expectation &expected)
{
    const std::wstring path = folder + L"\\" + expected.name;
    // Narrowed for the check messages only; the file itself is opened through the wide path.
    std::string what = std::string(expected.name.begin(), expected.name.end()) + " #" + std::to_string(expected.index);
    const std::vector<BYTE> wanted = readWholeFile(folder + L"\\" + expected.dataName);
    host::check(!wanted.empty(), what.c_str(), "expected the bytes mutagen read back");

    TrackPictureW picture;
    // The size has to be set after the fill, which would overwrite it. A numeric field the call
    // leaves alone keeps 0xEEEEEEEE and fails its comparison below.
    memset(&picture, kUntouched, sizeof picture);
    picture.size = sizeof picture;
    host::check(ReadTrackPictureW(path.c_str(), expected.index, &picture, NULL, 0) == 1, what.c_str(), "expected 1");
    host::checkEqual(sizeof picture, picture.size, (what + " size kept").c_str());
    host::checkEqual(expected.type, picture.type, (what + " type").c_str());
    host::check(expected.mime == picture.mimeType, (what + " MIME type").c_str(), "got %ls", picture.mimeType);
    host::check(expected.description == picture.description, (what + " description").c_str(), "got %ls",
                picture.description);
    host::checkEqual(expected.width, picture.width, (what + " width").c_str());
    host::checkEqual(expected.height, picture.height, (what + " height").c_str());
    host::checkEqual(expected.count, picture.count, (what + " count").c_str());
    host::checkEqual((long long)wanted.size(), picture.dataSize, (what + " data size").c_str());

    // One byte longer than the picture, as a guard. For a 10-byte picture, the call given 9 must
    // leave all 11 bytes at 0xEE, and the call given 10 must fill the first ten and leave the
    // last.
    std::vector<BYTE> data(wanted.size() + 1, kUntouched);
    // A short buffer still has to return 1. The call stands left of the &&, so the buffer is
    // compared only after it has run.
    host::check(ReadTrackPictureW(path.c_str(), expected.index, &picture, data.data(), (DWORD)wanted.size() - 1) == 1 &&
                    data == std::vector<BYTE>(wanted.size() + 1, kUntouched),
                (what + " one byte short").c_str(), "expected nothing copied");
    host::check(ReadTrackPictureW(path.c_str(), expected.index, &picture, data.data(), (DWORD)wanted.size()) == 1 &&
                    std::equal(wanted.begin(), wanted.end(), data.begin()) && data.back() == kUntouched,
                (what + " bytes").c_str(), "expected mutagen's bytes and nothing past them");
    // Done at a file's last picture only, where the index equal to count is the first one past the
    // end.
    if (expected.index + 1 == expected.count) {
        TrackPictureW past = picture;
        host::check(ReadTrackPictureW(path.c_str(), expected.count, &past, NULL, 0) == 0 &&
                        memcmp(&past, &picture, sizeof past) == 0,
                    (what + " past the count").c_str(), "expected 0 and the record untouched");
    }
}

} // namespace

int main()
{
    const char *folder = getenv("PICTURE_FIXTURES");
    if (!folder) {
        host::check(false, "PICTURE_FIXTURES", "expected the fixtures' folder in the environment");
        return host::summary();
    }
    const std::wstring wideFolder = fromUtf8(folder);
    // Opened in binary, so line ends arrive as they are in the file and are stripped in the loop
    // below.
    FILE *lines = _wfopen((wideFolder + L"\\expected-pictures.txt").c_str(), L"rb");
    if (!lines) {
        host::check(false, "expected-pictures.txt", "expected it in %s", folder);
        return host::summary();
    }
    char buffer[4096];
    int pictures = 0;
    // A line, with its end, must fit in 4095 bytes, since fgets hands back a longer one in pieces.
    while (fgets(buffer, sizeof buffer, lines)) {
        std::string line(buffer);
        // Strips both characters of a CR LF; a leftover '\r' would become part of the last field,
        // the data file's name.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        Expectation expected;
        if (!parseLine(line, &expected)) {
            host::check(false, "expected-pictures.txt", "a line it cannot read: %s", line.c_str());
            // A line that cannot be read fails the run, but the remaining lines are still checked.
            continue;
        }
        checkPicture(wideFolder, expected);
        ++pictures;
    }
    fclose(lines);
    // Without this floor, an empty or cut-off list would pass with little or nothing checked.
    host::check(pictures >= 20, "pictures", "expected every fixture's pictures, got %d", pictures);
    return host::summary();
}
