// ReadTrackInfo and ReadTrackInfoW over a real file whose contents (and so whose size) are the
// fuzzer's input, through the native doubles, under one of three ANSI code pages chosen by the
// input's size: Western (1252), a double-byte one and UTF-8. The seeds hold one file of each
// tag format and of each container. Every run checks of ReadTrackInfo:
// - a file ending in an ID3v1 trailer gives 1 and exactly the trailer's record;
// - any other 1 comes from a file that begins with ID3v2, FLAC, Ogg, MP4, AIFF, DSF, DSDIFF, EBML or ASF, carries a
//   tracker module's mark or ends in an APE footer, and its record has whole texts in the code page, each ending in a zero byte or
//   filling its field, or the genre's table slot; the bytes after a zero and the six
//   separator bytes are the host's;
// - a 0 leaves the record untouched;
// - the file and the scratch block are given back, no read asks past the file's end, and no
//   call reads more than its budget.
// and of ReadTrackInfoW, the same for its call, and:
// - a 0 leaves the record untouched; a 1 leaves its size, writes every text with a zero and
//   zeros after it, and names a codec of the list or none.
// and of ReadTrackPictureW, asked for one of the first pictures into a buffer with a guard past
// its capacity:
// - a 0 leaves the record and the buffer untouched; a 1 leaves its size, counts more pictures
//   than the index, writes its texts with a zero and zeros after them, and a picture no larger
//   than the file, copied only when it fits;
// - nothing is written past the capacity, everything is given back, no read asks past the
//   file's end, and the reads beside the picture's own bytes stay within a budget for each of
//   the call's two walks of the tag.
#include "trackinfo/records/genre_names.h"
#include "codepages_double.h"
#include "files_double.h"
#include "platform_calls.h"

#include <readtrackinfo.h>

#include <fcntl.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const size_t kTag = 128;
const size_t kRecord = sizeof(TrackInfo);
const size_t kGenreAt = 129;
const size_t kGenreBytes = 30;
const uint64_t kReadBudget = 1024 * 1024;
const UINT kDoubleByte = 932;

// Where each tag text lands in the record, and how long it is.
struct Field {
    size_t tagAt, recordAt, length;
};
const Field kFields[] = {{3, 0, 30}, {33, 31, 30}, {63, 62, 30}, {93, 93, 4}, {97, 98, 30}};
// Each record field's offset and width, genre included.
const Field kRecordFields[] = {{0, 0, 30}, {0, 31, 30}, {0, 62, 30}, {0, 93, 4}, {0, 98, 30}, {0, 129, 30}};
// The last byte of each record field: never written.
const size_t kKept[] = {30, 61, 92, 97, 128, 159};

std::string directory;
std::string filePath;
std::vector<doubles::CodePageCharacter> doubleByteCharacters;

[[noreturn]] void fail(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fprintf(stderr, "trackinfo_fuzz: ");
    vfprintf(stderr, format, args);
    fprintf(stderr, "\n");
    va_end(args);
    abort();
}

void removeDirectory()
{
    unlink(filePath.c_str());
    rmdir(directory.c_str());
}

void writeInput(const uint8_t *data, size_t size)
{
    int file = open(filePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0)
        fail("cannot write %s", filePath.c_str());
    for (size_t done = 0; done < size;) {
        ssize_t wrote = write(file, data + done, size - done);
        if (wrote <= 0)
            fail("short write to %s", filePath.c_str());
        done += (size_t)wrote;
    }
    close(file);
}

// What the host left in its record: differs from byte to byte and from input to input,
// so a stray write of any one value shows. Never zero, so a written terminator shows too.
void fillRecord(uint8_t *record, size_t size)
{
    for (size_t i = 0; i < kRecord; ++i) {
        record[i] = (uint8_t)(0xA7 ^ (i * 29) ^ size);
        if (record[i] == 0)
            record[i] = 0x5A;
    }
}

bool isSomeGenreSlot(const uint8_t *genre)
{
    for (int slot = 0; slot < kGenreSlotCount; ++slot)
        if (memcmp(genre, GenreNames[slot].bytes, kGenreBytes) == 0)
            return true;
    return false;
}

UINT codePageFor(size_t size)
{
    const UINT pages[] = {doubles::kWesternCodePage, kDoubleByte, CP_UTF8};
    return pages[size % 3];
}

// Two-byte characters for a block of CJK ideographs, lead bytes 0x81 and up.
void makeDoubleByteCharacters()
{
    for (int i = 0; i < 512; ++i)
        doubleByteCharacters.push_back({(WCHAR)(0x4E00 + i), std::string{(char)(0x81 + i / 188), (char)(0x40 + i % 188)}});
}

size_t characterLength(UINT codePage, uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    if (codePage == CP_UTF8)
        return (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (codePage == kDoubleByte)
        return lead >= 0x81 && lead < 0x81 + 512 / 188 + 1 ? 2 : 1;
    return 1;
}

// A text of whole characters: no zero byte inside, and no character cut at its end.
bool wholeText(UINT codePage, const uint8_t *text, size_t length)
{
    for (size_t at = 0; at < length;) {
        size_t bytes = characterLength(codePage, text[at]);
        if (bytes == 0 || at + bytes > length)
            return false;
        for (size_t i = 0; i < bytes; ++i)
            if (text[at + i] == 0)
                return false;
        at += bytes;
    }
    return true;
}

// The field holds a whole text that fills it, or a shorter one, a zero, and the host's bytes.
void checkTextField(UINT codePage, const Field &field, const uint8_t *record, const uint8_t *before)
{
    const uint8_t *bytes = record + field.recordAt;
    size_t length = 0;
    while (length < field.length && bytes[length] != 0)
        ++length;
    if (!wholeText(codePage, bytes, length))
        fail("record field at %zu: expected whole characters of code page %u, got a cut or broken one",
             field.recordAt, codePage);
    for (size_t i = length + 1; i < field.length; ++i)
        if (bytes[i] != before[field.recordAt + i])
            fail("record byte %zu after the text's zero: expected the host's %02X, got %02X", field.recordAt + i,
                 before[field.recordAt + i], bytes[i]);
}

// A MOD's mark: "M.K." and its kin, or the count of channels in digits before "CHN" or "CH".
bool modMark(const uint8_t *mark)
{
    const char *const fixed[] = {"M.K.", "M!K!", "FLT4", "FLT8"};
    for (const char *known : fixed)
        if (memcmp(mark, known, 4) == 0)
            return true;
    const auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
    return (digit(mark[0]) && memcmp(mark + 1, "CHN", 3) == 0) || (digit(mark[0]) && digit(mark[1]) && memcmp(mark + 2, "CH", 2) == 0);
}

bool carriesAnotherTag(const uint8_t *data, size_t size)
{
    const bool id3v2 = size >= 3 && memcmp(data, "ID3", 3) == 0;
    const bool ape = size >= 32 && memcmp(data + size - 32, "APETAGEX", 8) == 0;
    const bool flac = size >= 4 && memcmp(data, "fLaC", 4) == 0;
    const bool ogg = size >= 4 && memcmp(data, "OggS", 4) == 0;
    const bool mp4 = size >= 8 && memcmp(data + 4, "ftyp", 4) == 0;
    const bool aiff = size >= 12 && memcmp(data, "FORM", 4) == 0;
    const bool dsf = size >= 12 && memcmp(data, "DSD ", 4) == 0;
    const bool dsdiff = size >= 16 && memcmp(data, "FRM8", 4) == 0;
    const bool matroska = size >= 4 && memcmp(data, "\x1A\x45\xDF\xA3", 4) == 0;
    const bool asf = size >= 16 && memcmp(data, "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16) == 0;
    const bool module = (size >= 17 && memcmp(data, "Extended Module: ", 17) == 0) ||
                        (size >= 4 && memcmp(data, "IMPM", 4) == 0) || (size >= 48 && memcmp(data + 44, "SCRM", 4) == 0) ||
                        (size >= 1084 && modMark(data + 1080));
    return id3v2 || ape || flac || ogg || mp4 || aiff || dsf || dsdiff || matroska || asf || module;
}

void checkTrailerRecord(const uint8_t *trailer, const uint8_t *before, const uint8_t *record)
{
    uint8_t expected[kRecord];
    memcpy(expected, before, kRecord);
    for (const Field &field : kFields)
        memcpy(expected + field.recordAt, trailer + field.tagAt, field.length);
    const int slot = trailer[127] > kUnknownGenre ? kUnknownGenre : trailer[127];
    memcpy(expected + kGenreAt, GenreNames[slot].bytes, kGenreBytes);
    for (size_t i = 0; i < kRecord; ++i)
        if (record[i] != expected[i])
            fail("record byte %zu: expected %02X, got %02X (genre code %d)", i, expected[i], record[i], trailer[127]);
}


const char *const kCodecs[] = {"", "MP1", "MP2", "MP3", "FLAC", "Vorbis", "Opus", "AAC", "ALAC", "PCM", "MOD", "S3M", "XM", "IT", "DSD", "DST",
                               "Speex", "Musepack", "TAK", "OptimFROG",
                               "WMA", "WMA Pro", "WMA Lossless", "WMA Voice",
                               "WavPack", "Monkey's Audio", "TTA"};

void checkReleased(const char *exportName, size_t size)
{
    if (doubles::liveFileHandles() != 0 || doubles::liveGlobalBlocks() != 0 || doubles::heldGlobalLocks() != 0)
        fail("%s: expected nothing held after the call, got %d files, %d blocks, %d locks", exportName,
             doubles::liveFileHandles(), doubles::liveGlobalBlocks(), doubles::heldGlobalLocks());
    if (doubles::callsOnReleasedObjects() != 0)
        fail("%s: a call reached a closed handle or a freed block", exportName);
    if (doubles::readsPastTheEnd() != 0)
        fail("%s: expected no read past the end of a file of %zu bytes, got %d", exportName, size,
             doubles::readsPastTheEnd());
    if (doubles::bytesDelivered() > kReadBudget)
        fail("%s: expected at most %llu bytes read, got %llu", exportName, (unsigned long long)kReadBudget,
             (unsigned long long)doubles::bytesDelivered());
}

template <size_t N>
void checkWideText(const char *name, const WCHAR (&field)[N])
{
    size_t length = 0;
    while (length < N && field[length] != 0)
        ++length;
    if (length == N)
        fail("ReadTrackInfoW: expected %s to end with a zero", name);
    for (size_t i = length; i < N; ++i)
        if (field[i] != 0)
            fail("ReadTrackInfoW: expected zeros after %s's text, got unit %zu = %04X", name, i, field[i]);
}

void checkWideRecord(const uint8_t *before, const TrackInfoW &record, int result, size_t size)
{
    if (result != 0 && result != 1)
        fail("ReadTrackInfoW: expected 0 or 1, got %d for a file of %zu bytes", result, size);
    checkReleased("ReadTrackInfoW", size);
    if (result == 0) {
        if (memcmp(before, &record, sizeof record) != 0)
            fail("ReadTrackInfoW: expected the record untouched on 0");
        return;
    }
    if (record.size != sizeof record)
        fail("ReadTrackInfoW: expected the size kept, got %u", record.size);
    checkWideText("title", record.title);
    checkWideText("artist", record.artist);
    checkWideText("album", record.album);
    checkWideText("albumArtist", record.albumArtist);
    checkWideText("genre", record.genre);
    checkWideText("comment", record.comment);
    checkWideText("codec", record.codec);
    checkWideText("composer", record.composer);
    if (record.compilation > 1)
        fail("ReadTrackInfoW: expected a compilation flag of 0 or 1, got %u", record.compilation);
    if (record.gains > 15)
        fail("ReadTrackInfoW: expected gain bits below 16, got %u", record.gains);
    const float values[] = {record.trackGain, record.trackPeak, record.albumGain, record.albumPeak};
    for (int i = 0; i < 4; ++i)
        if (!(record.gains & (1u << i)) && values[i] != 0.0f)
            fail("ReadTrackInfoW: expected 0.0 for gain %d, which the tags lack", i);
    for (const char *codec : kCodecs) {
        size_t i = 0;
        while (codec[i] && record.codec[i] == (WCHAR)codec[i])
            ++i;
        if (!codec[i] && record.codec[i] == 0)
            return;
    }
    fail("ReadTrackInfoW: expected a codec of the list or none");
}

void readWide(size_t size)
{
    doubles::resetPlatform();
    const UINT codePage = codePageFor(size);
    if (codePage == kDoubleByte)
        doubles::defineDoubleByteCodePage(kDoubleByte, doubleByteCharacters);
    doubles::useAnsiCodePage(codePage);

    TrackInfoW record;
    uint8_t *bytes = reinterpret_cast<uint8_t *>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
        bytes[i] = (uint8_t)(0x3C ^ (i * 13) ^ size);
    record.size = sizeof record;
    std::vector<uint8_t> before(bytes, bytes + sizeof record);
    std::vector<WCHAR> name(filePath.begin(), filePath.end());
    name.push_back(0);
    checkWideRecord(before.data(), record, ReadTrackInfoW(name.data(), &record), size);
}

const DWORD kPictureCapacity = 256;
const size_t kGuard = 16;

void readPicture(size_t size)
{
    doubles::resetPlatform();
    const DWORD index = (DWORD)(size % 3);
    TrackPictureW picture;
    uint8_t *bytes = reinterpret_cast<uint8_t *>(&picture);
    for (size_t i = 0; i < sizeof picture; ++i)
        bytes[i] = (uint8_t)(0x5A ^ (i * 7) ^ size);
    picture.size = sizeof picture;
    std::vector<uint8_t> before(bytes, bytes + sizeof picture);
    std::vector<uint8_t> buffer(kPictureCapacity + kGuard, 0xA5);
    std::vector<WCHAR> name(filePath.begin(), filePath.end());
    name.push_back(0);
    const int result = ReadTrackPictureW(name.data(), index, &picture, buffer.data(), kPictureCapacity);

    if (result != 0 && result != 1)
        fail("ReadTrackPictureW: expected 0 or 1, got %d for a file of %zu bytes", result, size);
    if (doubles::liveFileHandles() != 0 || doubles::liveGlobalBlocks() != 0 || doubles::heldGlobalLocks() != 0 ||
        doubles::callsOnReleasedObjects() != 0 || doubles::readsPastTheEnd() != 0)
        fail("ReadTrackPictureW: expected everything given back and no read past the end");
    // Each walk has the budget; the picture's bytes are read at no cost, a few times at most.
    if (doubles::bytesDelivered() > 2 * kReadBudget + 8 * (uint64_t)size)
        fail("ReadTrackPictureW: expected bounded reads, got %llu for a file of %zu bytes",
             (unsigned long long)doubles::bytesDelivered(), size);
    for (size_t i = kPictureCapacity; i < buffer.size(); ++i)
        if (buffer[i] != 0xA5)
            fail("ReadTrackPictureW: expected nothing written past the capacity, got byte %zu", i);
    if (result == 0) {
        if (memcmp(before.data(), &picture, sizeof picture) != 0)
            fail("ReadTrackPictureW: expected the record untouched on 0");
        for (size_t i = 0; i < kPictureCapacity; ++i)
            if (buffer[i] != 0xA5)
                fail("ReadTrackPictureW: expected the buffer untouched on 0");
        return;
    }
    if (picture.size != sizeof picture || picture.count <= index || picture.dataSize > size)
        fail("ReadTrackPictureW: expected the size kept, more pictures than %u and no more bytes than the file's, got "
             "%u, %u, %u", index, picture.size, picture.count, picture.dataSize);
    checkWideText("mimeType", picture.mimeType);
    checkWideText("description", picture.description);
    if (picture.dataSize > kPictureCapacity)
        for (size_t i = 0; i < kPictureCapacity; ++i)
            if (buffer[i] != 0xA5)
                fail("ReadTrackPictureW: expected nothing copied of a picture larger than the capacity");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Shared memory keeps the file off the disk; any temp directory will do.
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
    std::string pattern = std::string(base) + "/trackinfo-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0]))
        fail("cannot make a directory under %s", base);
    directory = pattern;
    filePath = directory + "/track";
    atexit(removeDirectory);
    makeDoubleByteCharacters();
    return 0;
}

namespace {

void readAnsi(const uint8_t *data, size_t size)
{
    doubles::resetPlatform();
    const UINT codePage = codePageFor(size);
    if (codePage == kDoubleByte)
        doubles::defineDoubleByteCodePage(kDoubleByte, doubleByteCharacters);
    doubles::useAnsiCodePage(codePage);

    uint8_t before[kRecord], record[kRecord];
    fillRecord(before, size);
    memcpy(record, before, kRecord);
    int result = ReadTrackInfo(filePath.c_str(), reinterpret_cast<TrackInfo *>(record));

    if (result != 0 && result != 1)
        fail("expected 0 or 1, got %d for a file of %zu bytes", result, size);
    checkReleased("ReadTrackInfo", size);

    const uint8_t *trailer = size >= kTag ? data + size - kTag : nullptr;
    if (trailer && memcmp(trailer, "TAG", 3) == 0) {
        if (result != 1)
            fail("expected 1 for a file that ends in a trailer, got %d (%zu bytes)", result, size);
        checkTrailerRecord(trailer, before, record);
        return;
    }
    if (result == 0) {
        for (size_t i = 0; i < kRecord; ++i)
            if (record[i] != before[i])
                fail("expected the record untouched on 0, got byte %zu changed from %02X to %02X", i, before[i],
                     record[i]);
        return;
    }
    if (!carriesAnotherTag(data, size))
        fail("expected 0 for a file of %zu bytes that carries no tag, got 1", size);
    for (size_t kept : kKept)
        if (record[kept] != before[kept])
            fail("expected record byte %zu kept as %02X, got %02X", kept, before[kept], record[kept]);
    for (const Field &field : kRecordFields) {
        if (field.recordAt == kGenreAt && isSomeGenreSlot(record + kGenreAt))
            continue;
        checkTextField(codePage, field, record, before);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeInput(data, size);
    readAnsi(data, size);
    readWide(size);
    readPicture(size);
    return 0;
}
