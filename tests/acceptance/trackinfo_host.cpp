// ReadTrackInfo.dll over the platform's real file services:
// - every row of the shared tag table gives its result and the whole 160-byte record;
// - names that cannot be opened give 0 with the record untouched; a file another program
//   reads (as a player does) reads as well, one it writes or shares with nobody gives 0
//   and reads once the other handle is closed;
// - the file is closed again after every call; null arguments give 0.
#include "host_check.h"

#include "tests/fixtures/tag_cases.h"

#include <readtrackinfo.h>

namespace {

using tag_cases::Bytes;
using tag_cases::TagCase;

char scratch[MAX_PATH];

struct Path {
    char text[MAX_PATH];
    operator const char *() const { return text; }
};

Path pathIn(const char *name)
{
    Path path;
    snprintf(path.text, sizeof path.text, "%s\\%s", scratch, name);
    return path;
}

// Under the rig's folder when there is one, else the temp folder.
bool makeScratchFolder()
{
    if (getenv("RIG_DIR")) {
        snprintf(scratch, sizeof scratch, "%s", (const char *)host::rigPath("trackinfo"));
    } else {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        snprintf(scratch, sizeof scratch, "%strackinfo-acceptance", temp);
    }
    return CreateDirectoryA(scratch, NULL) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool writeFile(const char *path, const Bytes &bytes)
{
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(file);
    return ok && written == bytes.size();
}

const Bytes kUntouchedRecord(tag_cases::kRecordSize, tag_cases::kUntouched);

// One call on a patterned record; the result and every byte against the expected.
void checkRead(const char *row, const char *path, int expectedResult, const Bytes &expectedRecord)
{
    TrackInfo record;
    memset(&record, tag_cases::kUntouched, sizeof record);
    int result = ReadTrackInfo(path, &record);
    host::check(result == expectedResult, "result", "%s: expected %d, got %d", row, expectedResult, result);

    const BYTE *got = (const BYTE *)&record;
    size_t at = tag_cases::firstDifference(expectedRecord, got);
    host::check(at == tag_cases::kRecordSize, "record", "%s: byte %u expected 0x%02X, got 0x%02X", row,
                (unsigned)at, at < tag_cases::kRecordSize ? expectedRecord[at] : 0,
                at < tag_cases::kRecordSize ? got[at] : 0);
}

// An exclusive open right after the call succeeds only if the reader closed its handle on
// every way out.
void checkClosedAfterwards(const char *row, const char *path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    host::check(file != INVALID_HANDLE_VALUE, "closed after the call",
                "%s: expected an exclusive open to succeed, got error %lu", row, GetLastError());
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

void checkTableRows()
{
    for (const TagCase &tagCase : tag_cases::kTagCases) {
        char name[MAX_PATH];
        snprintf(name, sizeof name, "%s.mp3", tagCase.name);
        Path path = pathIn(name);
        if (!writeFile(path, tag_cases::fileOf(tagCase))) {
            host::check(false, "writing the case file", "%s: error %lu", tagCase.name, GetLastError());
            continue;
        }
        checkRead(tagCase.name, path, tagCase.result, tag_cases::expectedRecord(tagCase));
        checkClosedAfterwards(tagCase.name, path);
        DeleteFileA(path);
    }
}

const TagCase &aGoodTag()
{
    return tag_cases::kTagCases[0];
}

// Files that are fine in themselves but are named or marked in ways the platform
// has to take as they are.
void checkUnusualButReadableFiles()
{
    Path highByteName = pathIn("Caf\xE9 au lait, track 1.mp3");
    host::check(writeFile(highByteName, tag_cases::fileOf(aGoodTag())), "writing the high-byte name");
    checkRead("name with spaces and a high byte", highByteName, 1, tag_cases::expectedRecord(aGoodTag()));
    DeleteFileA(highByteName);

    Path readOnly = pathIn("read-only.mp3");
    host::check(writeFile(readOnly, tag_cases::fileOf(aGoodTag())), "writing the read-only file");
    SetFileAttributesA(readOnly, FILE_ATTRIBUTE_READONLY);
    checkRead("read-only file", readOnly, 1, tag_cases::expectedRecord(aGoodTag()));
    SetFileAttributesA(readOnly, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(readOnly);
}

void checkNamesThatDoNotOpen()
{
    Path folder = pathIn("folder.mp3");
    CreateDirectoryA(folder, NULL);
    const struct {
        const char *row;
        Path path;
    } rows[] = {
        {"missing file", pathIn("absent.mp3")},
        {"missing folder", pathIn("absent\\song.mp3")},
        {"directory", folder},
        {"empty name", {""}},
    };
    for (const auto &row : rows)
        checkRead(row.row, row.path, 0, kUntouchedRecord);
    RemoveDirectoryA(folder);
}

struct Holder {
    const char *row;
    DWORD access;
    DWORD share;
    int result;
};

// The reader shares with readers only: a player's handle lets it in, a writer's does not.
const Holder kHolders[] = {
    {"held open for reading by a player", GENERIC_READ, FILE_SHARE_READ, 1},
    {"held open for reading, sharing everything", GENERIC_READ,
     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 1},
    {"held open for reading, sharing nothing", GENERIC_READ, 0, 0},
    {"held open for writing", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 0},
};

void checkFilesHeldOpenByTheHost()
{
    Path path = pathIn("busy.mp3");
    host::check(writeFile(path, tag_cases::fileOf(aGoodTag())), "writing the busy file");
    for (const Holder &holder : kHolders) {
        HANDLE held = CreateFileA(path, holder.access, holder.share, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        host::check(held != INVALID_HANDLE_VALUE, "holding the file", "%s: error %lu", holder.row, GetLastError());
        checkRead(holder.row, path, holder.result,
                  holder.result ? tag_cases::expectedRecord(aGoodTag()) : kUntouchedRecord);
        CloseHandle(held);

        char after[160];
        snprintf(after, sizeof after, "%s, then closed", holder.row);
        checkRead(after, path, 1, tag_cases::expectedRecord(aGoodTag()));
    }
    DeleteFileA(path);
}

void checkNullArguments()
{
    Path path = pathIn("song.mp3");
    host::check(writeFile(path, tag_cases::fileOf(aGoodTag())), "writing the file for null arguments");
    checkRead("null name", NULL, 0, kUntouchedRecord);
    int result = ReadTrackInfo(path, NULL);
    host::check(result == 0, "result", "null record: expected 0, got %d", result);
    checkClosedAfterwards("null record", path);
    DeleteFileA(path);
}

} // namespace

int main()
{
    if (!makeScratchFolder()) {
        host::check(false, "scratch folder", "cannot create %s: error %lu", scratch, GetLastError());
        return host::summary();
    }
    checkTableRows();
    checkUnusualButReadableFiles();
    checkNamesThatDoNotOpen();
    checkFilesHeldOpenByTheHost();
    checkNullArguments();
    RemoveDirectoryA(scratch);
    return host::summary();
}
