// ReadTrackInfoW over files that independent encoders wrote at test time
// (tests/fixtures/make_audio_fixtures.py): MPEG-1, 2 and 2.5 layer III at constant, variable
// and average bitrates, layer II, FLAC, Ogg Vorbis, Ogg Opus, AAC and ALAC in MP4, WAV, WavPack,
// TrueAudio and Monkey's Audio.
// Each file's length, bitrate, rate, channels and codec agree with what mutagen, an
// independent tag library, reads: the length within 1 ms where the file says it and within
// 1 % for an estimate from the bytes, the bitrate within 1 kbit/s, the rest exactly. One file
// is read again under a name of Japanese, Cyrillic and emoji characters.
//
// AUDIO_FIXTURES names the folder of the files and their audio_expected.txt.
#include "host_check.h"

#include <readtrackinfo.h>

#include <math.h>

namespace {

struct Expected {
    char file[128];
    char codec[16];
    double durationMs, bitsPerSecond;
    unsigned sampleRate, channels;
    char exactness[16];
};

bool parseLine(const char *line, Expected *expected)
{
    return sscanf(line, "%127[^\t]\t%15[^\t]\t%lf\t%lf\t%u\t%u\t%15s", expected->file, expected->codec, &expected->durationMs,
                  &expected->bitsPerSecond, &expected->sampleRate, &expected->channels, expected->exactness) == 7;
}

void widen(const char *text, WCHAR *wide, int room)
{
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, room);
}

void checkFile(const WCHAR *path, const char *row, const Expected &expected)
{
    TrackInfoW record;
    memset(&record, 0xEE, sizeof record);
    record.size = sizeof record;
    const int result = ReadTrackInfoW(path, &record);
    host::check(result == 1, "result", "%s: expected 1, got %d", row, result);

    const double tolerance = strcmp(expected.exactness, "exact") == 0 ? 1.0 : expected.durationMs / 100;
    host::check(fabs(record.durationMs - expected.durationMs) <= tolerance, "length", "%s: expected %.3f ms, got %lu",
                row, expected.durationMs, (unsigned long)record.durationMs);
    host::check(fabs(record.bitrate - expected.bitsPerSecond / 1000) <= 1.0, "bitrate",
                "%s: expected %.3f kbit/s, got %lu", row, expected.bitsPerSecond / 1000, (unsigned long)record.bitrate);
    host::check(record.sampleRate == expected.sampleRate, "rate", "%s: expected %u Hz, got %lu", row,
                expected.sampleRate, (unsigned long)record.sampleRate);
    host::check(record.channels == expected.channels, "channels", "%s: expected %u, got %lu", row, expected.channels,
                (unsigned long)record.channels);
    WCHAR codec[16];
    widen(expected.codec, codec, 16);
    host::check(wcscmp(record.codec, codec) == 0, "codec", "%s: expected %s", row, expected.codec);
    printf("%-26s %12.3f %10lu %12.3f %10lu\n", row, expected.durationMs, (unsigned long)record.durationMs,
           expected.bitsPerSecond / 1000, (unsigned long)record.bitrate);
}

// The same file under a name that no ANSI code page holds whole.
void checkUnicodeName(const WCHAR *folder, const WCHAR *source, const Expected &expected)
{
    WCHAR path[MAX_PATH];
    _snwprintf(path, MAX_PATH, L"%ls\\\x6771\x4EAC-\x041A\x0438\x043D\x043E-\xD83C\xDFB5-%ls", folder, source);
    WCHAR from[MAX_PATH];
    _snwprintf(from, MAX_PATH, L"%ls\\%ls", folder, source);
    const BOOL copied = CopyFileW(from, path, FALSE);
    host::check(copied != FALSE, "copy under a Unicode name", "error %lu", GetLastError());
    if (copied) {
        checkFile(path, "under a Unicode name", expected);
        DeleteFileW(path);
    }
}

} // namespace

int main()
{
    const char *folder = getenv("AUDIO_FIXTURES");
    if (!folder) {
        host::check(false, "AUDIO_FIXTURES", "expected the fixture folder");
        return host::summary();
    }
    char manifest[MAX_PATH];
    snprintf(manifest, sizeof manifest, "%s\\audio_expected.txt", folder);
    FILE *lines = fopen(manifest, "r");
    if (!lines) {
        host::check(false, "audio_expected.txt", "cannot open %s", manifest);
        return host::summary();
    }
    WCHAR wideFolder[MAX_PATH];
    widen(folder, wideFolder, MAX_PATH);

    printf("%-26s %12s %10s %12s %10s\n", "file", "mutagen ms", "ms", "mutagen kb/s", "kb/s");
    int files = 0;
    char line[512];
    while (fgets(line, sizeof line, lines)) {
        Expected expected;
        if (!parseLine(line, &expected)) {
            host::check(false, "audio_expected.txt", "cannot read the line \"%.40s...\"", line);
            continue;
        }
        WCHAR name[128], path[MAX_PATH];
        widen(expected.file, name, 128);
        _snwprintf(path, MAX_PATH, L"%ls\\%ls", wideFolder, name);
        checkFile(path, expected.file, expected);
        if (files++ == 0)
            checkUnicodeName(wideFolder, name, expected);
    }
    fclose(lines);
    host::check(files > 0, "files", "audio_expected.txt lists no files");
    return host::summary();
}
