// ReadTrackInfo.dll over the platform's real file services:
// - every row of the shared tag table gives its result and the whole 160-byte record;
// - names that cannot be opened give 0 with the record untouched; a file another program
//   reads (as a player does) reads as well, one it writes or shares with nobody gives 0
//   and reads once the other handle is closed;
// - the file is closed again after every call; null arguments give 0;
// - files made here byte by byte, read by ReadTrackInfoW as well: audio whose headers give 0
//   or all ones for "unknown" gets no length or bitrate from them, and a title tag ahead of
//   audio that would spend the read budget reads as ReadTrackInfo reads it.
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

// Audio files of hand-made bytes -------------------------------------------------------------

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes text(const char *characters)
{
    return Bytes(characters, characters + strlen(characters));
}

Bytes be16(unsigned value)
{
    return {(unsigned char)(value >> 8), (unsigned char)value};
}

Bytes be32(unsigned long long value)
{
    return {(unsigned char)(value >> 24), (unsigned char)(value >> 16), (unsigned char)(value >> 8), (unsigned char)value};
}

// MPEG-1 layer III, 128 kbit/s, 44100 Hz, stereo: 417 bytes a frame of 1152 samples.
const Bytes kFrameHeader = {0xFF, 0xFB, 0x90, 0x00};
const size_t kFrameLength = 417;

// A first frame that carries a Xing, Info or VBRI header past its side info, then 100 frames:
// 101 frames of 417 bytes, 2632 ms at the first frame's bitrate, and 100 frames of audio,
// 2612 ms, by the header's count.
Bytes vbrStream(const Bytes &vbrHeader)
{
    Bytes first = join({kFrameHeader, Bytes(32, 0), vbrHeader});
    first.resize(kFrameLength, 0x11);
    Bytes frame = kFrameHeader;
    frame.resize(kFrameLength, 0x11);
    Bytes stream = first;
    for (int i = 0; i < 100; ++i)
        stream = join({stream, frame});
    return stream;
}

// With every field: frames, bytes, the table of contents and the quality.
Bytes xing(const char *marker, unsigned frames, unsigned byteCount)
{
    return join({text(marker), be32(15), be32(frames), be32(byteCount), Bytes(100, 0x22), be32(50)});
}

Bytes vbri(unsigned frames, unsigned byteCount)
{
    return join({text("VBRI"), be16(1), be16(1), be16(75), be32(byteCount), be32(frames), be16(0), be16(1), be16(2),
                 be16(1)});
}

Bytes box(const char *type, const Bytes &content)
{
    return join({be32(8 + content.size()), text(type), content});
}

Bytes fullBox(const char *type, unsigned char version, const Bytes &content)
{
    return box(type, join({{version, 0, 0, 0}, content}));
}

// An AAC track of 44100 Hz stereo whose esds gives 128 kbit/s, the mdhd as given.
Bytes mp4File(const Bytes &mdhd)
{
    const Bytes decoderConfig = join({{0x04, 17, 0x40, 0x15, 0, 0, 0}, be32(129000), be32(128000), {0x05, 2, 0x12, 0x10}});
    const Bytes esds = fullBox("esds", 0, join({{0x03, (unsigned char)(3 + decoderConfig.size() + 3)}, be16(1), {0},
                                                decoderConfig, {0x06, 1, 2}}));
    const Bytes entry = box("mp4a", join({Bytes(6, 0), be16(1), Bytes(8, 0), be16(2), be16(16), be16(0), be16(0),
                                          be32(44100u << 16), esds}));
    const Bytes stsd = fullBox("stsd", 0, join({be32(1), entry}));
    const Bytes hdlr = fullBox("hdlr", 0, join({be32(0), text("soun"), Bytes(13, 0)}));
    const Bytes trak = box("trak", box("mdia", join({mdhd, hdlr, box("minf", box("stbl", stsd))})));
    return join({box("ftyp", join({text("M4A "), be32(0), text("M4A isom")})), box("moov", join({box("mvhd", Bytes(100, 0)), trak})),
                 box("mdat", Bytes(50000, 0))});
}

Bytes id3v2Title(const char *title)
{
    const Bytes frame = join({text("TIT2"), be32(1 + strlen(title)), be16(0), {0}, text(title)});
    return join({text("ID3"), {3, 0, 0}, {0, 0, (unsigned char)(frame.size() >> 7), (unsigned char)(frame.size() & 0x7F)},
                 frame});
}

struct WideCase {
    const char *name;
    Bytes (*make)();
    DWORD durationMs, bitrate, sampleRate, channels;
};

const WideCase kUnknownCounts[] = {
    // A count of no frames is no count: the length is the constant-bitrate estimate.
    {"Info header with a frame count of 0", [] { return vbrStream(xing("Info", 0, 41700)); }, 2632, 128, 44100, 2},
    {"VBRI header with a frame count of 0", [] { return vbrStream(vbri(0, 41700)); }, 2632, 128, 44100, 2},
    // Bytes no more than the header's own frame are no count: the frame's bitrate stands.
    {"Xing byte count of the first frame alone", [] { return vbrStream(xing("Xing", 100, kFrameLength)); }, 2612, 128, 44100,
     2},
    {"mdhd duration of all ones", [] { return mp4File(fullBox("mdhd", 0, join({be32(0), be32(0), be32(44100), be32(0xFFFFFFFFu), be32(0)}))); },
     0, 128, 44100, 2},
    {"mdhd version 1 duration of all ones",
     [] { return mp4File(fullBox("mdhd", 1, join({Bytes(16, 0), be32(1000), be32(0xFFFFFFFFu), be32(0xFFFFFFFFu), be32(0)}))); },
     0, 128, 44100, 2},
};

int readWide(const char *path, TrackInfoW *record)
{
    WCHAR name[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path, -1, name, MAX_PATH);
    memset(record, 0xEE, sizeof *record);
    record->size = sizeof *record;
    return ReadTrackInfoW(name, record);
}

void checkLengthsFromUnknownCounts()
{
    Path path = pathIn("unknown-counts");
    for (const WideCase &wideCase : kUnknownCounts) {
        if (!writeFile(path, wideCase.make())) {
            host::check(false, "writing the case file", "%s: error %lu", wideCase.name, GetLastError());
            continue;
        }
        TrackInfoW record;
        const int result = readWide(path, &record);
        host::check(result == 1, "wide result", "%s: expected 1, got %d", wideCase.name, result);
        const struct {
            const char *what;
            DWORD expected, got;
        } numbers[] = {{"length", wideCase.durationMs, record.durationMs},
                       {"bitrate", wideCase.bitrate, record.bitrate},
                       {"rate", wideCase.sampleRate, record.sampleRate},
                       {"channels", wideCase.channels, record.channels}};
        for (const auto &number : numbers)
            host::check(result != 1 || number.expected == number.got, number.what, "%s: expected %lu, got %lu",
                        wideCase.name, (unsigned long)number.expected, (unsigned long)number.got);
    }
    DeleteFileA(path);
}

// 64 KiB of frame headers 4 bytes apart, each a 417-byte frame that no second header
// confirms: judging them all would take more than the call's 1 MiB of reads.
void checkTagsAheadOfCostlyAudio()
{
    Bytes falseSyncs;
    while (falseSyncs.size() < 64 * 1024)
        falseSyncs = join({falseSyncs, kFrameHeader});
    Path path = pathIn("false-syncs.mp3");
    host::check(writeFile(path, join({id3v2Title("Title"), falseSyncs})), "writing the file of false frame headers");

    TrackInfo ansi;
    memset(&ansi, tag_cases::kUntouched, sizeof ansi);
    const int ansiResult = ReadTrackInfo(path, &ansi);
    host::check(ansiResult == 1 && strcmp(ansi.title, "Title") == 0, "ReadTrackInfo ahead of false frames",
                "expected 1 and \"Title\", got %d and \"%.30s\"", ansiResult, ansiResult ? ansi.title : "");

    TrackInfoW record;
    const int result = readWide(path, &record);
    const WCHAR title[] = {'T', 'i', 't', 'l', 'e', 0};
    host::check(result == 1, "ReadTrackInfoW ahead of false frames", "expected 1, got %d", result);
    host::check(result != 1 || memcmp(record.title, title, sizeof title) == 0, "ReadTrackInfoW's title",
                "expected \"Title\", got \"%ls\"", record.title);
    checkClosedAfterwards("false frame headers", path);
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
    checkLengthsFromUnknownCounts();
    checkTagsAheadOfCostlyAudio();
    RemoveDirectoryA(scratch);
    return host::summary();
}
