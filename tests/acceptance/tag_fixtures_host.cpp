// ReadTrackInfo.dll over files that mutagen, an independent tag library, wrote at test time
// (tests/fixtures/make_tag_fixtures.py): ID3v2.3 and 2.4 in every text encoding, a 2 MB
// cover picture ahead of the texts, an ID3v1 trailer beside an ID3v2 tag, APEv2, FLAC, Ogg
// Vorbis, Ogg Opus and MP4, with Latin and non-Latin texts. Each file gives the record the
// script wrote for this process's ANSI code page, read on its own and again while a player
// holds it open for reading.
//
// TAG_FIXTURES names the folder of the files and their expected.txt.
#include "host_check.h"

#include <readtrackinfo.h>

namespace {

const size_t kRecordSize = sizeof(TrackInfo);
const BYTE kUntouched = 0xEE;

struct Expectation {
    unsigned codePage;
    char file[64];
    int result;
    BYTE record[kRecordSize];
};

bool parseHex(const char *hex, BYTE *bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        unsigned value;
        if (sscanf(hex + 2 * i, "%2x", &value) != 1)
            return false;
        bytes[i] = (BYTE)value;
    }
    return hex[2 * count] == '\0' || hex[2 * count] == '\n' || hex[2 * count] == '\r';
}

bool parseLine(const char *line, Expectation *expectation)
{
    char hex[2 * kRecordSize + 2];
    return sscanf(line, "%u\t%63s\t%d\t%321s", &expectation->codePage, expectation->file, &expectation->result,
                  hex) == 4 &&
           parseHex(hex, expectation->record, kRecordSize);
}

void checkRead(const char *row, const char *path, const Expectation &expected)
{
    TrackInfo record;
    memset(&record, kUntouched, sizeof record);
    int result = ReadTrackInfo(path, &record);
    host::check(result == expected.result, "result", "%s: expected %d, got %d", row, expected.result, result);
    const BYTE *got = (const BYTE *)&record;
    for (size_t i = 0; i < kRecordSize; ++i) {
        if (got[i] != expected.record[i]) {
            host::check(false, "record", "%s: byte %u expected 0x%02X, got 0x%02X", row, (unsigned)i,
                        expected.record[i], got[i]);
            return;
        }
    }
    host::check(true, "record");
}

void checkFile(const char *directory, const Expectation &expected)
{
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s\\%s", directory, expected.file);
    checkRead(expected.file, path, expected);

    // A player reading the file it plays shares reading with others.
    HANDLE player = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    host::check(player != INVALID_HANDLE_VALUE, "player's handle", "%s: error %lu", expected.file, GetLastError());
    char row[128];
    snprintf(row, sizeof row, "%s while a player holds it", expected.file);
    checkRead(row, path, expected);
    CloseHandle(player);
}

} // namespace

int main()
{
    const char *directory = getenv("TAG_FIXTURES");
    if (!directory) {
        host::check(false, "TAG_FIXTURES", "expected the fixture folder");
        return host::summary();
    }
    char manifest[MAX_PATH];
    snprintf(manifest, sizeof manifest, "%s\\expected.txt", directory);
    FILE *lines = fopen(manifest, "r");
    if (!lines) {
        host::check(false, "expected.txt", "cannot open %s", manifest);
        return host::summary();
    }

    const unsigned codePage = GetACP();
    printf("ANSI code page %u\n", codePage);
    int files = 0;
    char line[1024];
    while (fgets(line, sizeof line, lines)) {
        Expectation expected;
        if (!parseLine(line, &expected)) {
            host::check(false, "expected.txt", "cannot read the line \"%.40s...\"", line);
            continue;
        }
        if (expected.codePage != codePage)
            continue;
        checkFile(directory, expected);
        ++files;
    }
    fclose(lines);
    host::check(files > 0, "files", "expected.txt has no files for code page %u", codePage);
    return host::summary();
}
