// ReadTrackInfo over a real file whose contents (and so whose size) are the fuzzer's
// input, through the native files double. Every run checks the result against the
// trailer, the whole 160-byte record against one built here, and that the file and
// the scratch block are given back.
#include "trackinfo/genre_names.h"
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

namespace {

const size_t kTag = 128;
const size_t kRecord = sizeof(TrackInfo);
const size_t kGenreAt = 129;
const size_t kGenreBytes = 30;

// Where each tag text lands in the record, and how long it is.
struct Field {
    size_t tagAt, recordAt, length;
};
const Field kFields[] = {{3, 0, 30}, {33, 31, 30}, {63, 62, 30}, {93, 93, 4}, {97, 98, 30}};
// The last byte of each record field: never written.
const size_t kKept[] = {30, 61, 92, 97, 128, 159};

std::string directory;
std::string filePath;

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
// so a stray write of any one value shows.
void fillRecord(uint8_t *record, size_t size)
{
    for (size_t i = 0; i < kRecord; ++i)
        record[i] = (uint8_t)(0xA7 ^ (i * 29) ^ size);
}

bool isSomeGenreSlot(const uint8_t *genre)
{
    for (int slot = 0; slot < kGenreSlotCount; ++slot)
        if (memcmp(genre, GenreNames[slot].bytes, kGenreBytes) == 0)
            return true;
    return false;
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
    filePath = directory + "/track.mp3";
    atexit(removeDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeInput(data, size);
    doubles::resetPlatform();

    uint8_t before[kRecord], record[kRecord];
    fillRecord(before, size);
    memcpy(record, before, kRecord);
    int result = ReadTrackInfo(filePath.c_str(), reinterpret_cast<TrackInfo *>(record));

    if (result != 0 && result != 1)
        fail("expected 0 or 1, got %d for a file of %zu bytes", result, size);
    const uint8_t *trailer = size >= kTag ? data + size - kTag : nullptr;
    const bool tagged = trailer && memcmp(trailer, "TAG", 3) == 0;
    if (result != (tagged ? 1 : 0))
        fail("expected %d, got %d for a file of %zu bytes", tagged ? 1 : 0, result, size);

    if (doubles::liveFileHandles() != 0 || doubles::liveGlobalBlocks() != 0 || doubles::heldGlobalLocks() != 0)
        fail("expected nothing held after the call, got %d files, %d blocks, %d locks", doubles::liveFileHandles(),
             doubles::liveGlobalBlocks(), doubles::heldGlobalLocks());
    if (doubles::callsOnReleasedObjects() != 0)
        fail("a call reached a closed handle or a freed block");

    if (result == 0) {
        for (size_t i = 0; i < kRecord; ++i)
            if (record[i] != before[i])
                fail("expected the record untouched on 0, got byte %zu changed from %02X to %02X", i, before[i],
                     record[i]);
        return 0;
    }

    uint8_t expected[kRecord];
    memcpy(expected, before, kRecord);
    for (const Field &field : kFields)
        memcpy(expected + field.recordAt, trailer + field.tagAt, field.length);
    const int slot = trailer[127] > kUnknownGenre ? kUnknownGenre : trailer[127];
    memcpy(expected + kGenreAt, GenreNames[slot].bytes, kGenreBytes);

    for (size_t kept : kKept)
        if (record[kept] != before[kept])
            fail("expected record byte %zu kept as %02X, got %02X", kept, before[kept], record[kept]);
    if (!isSomeGenreSlot(record + kGenreAt))
        fail("the genre bytes match none of the %d slots (code %d)", kGenreSlotCount, trailer[127]);
    for (size_t i = 0; i < kRecord; ++i)
        if (record[i] != expected[i])
            fail("record byte %zu: expected %02X, got %02X (genre code %d)", i, expected[i], record[i], trailer[127]);
    return 0;
}
