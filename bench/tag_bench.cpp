// The installed ReadTrackInfo.dll on one file of each audio format and tag format it reads, in
// the folder BENCH_FIXTURES names (scripts/bench-tags fills it: tags/ from
// tests/fixtures/make_tag_fixtures.py, audio/ from make_audio_fixtures.py, modules/ from the
// hand-made modules among the fuzz seeds). For each file: the median time of a call of each
// export and of the floor, a CreateFileW of the same file, one read of 64 KiB and the close; and
// the ReadFile calls and bytes one call of each export makes, counted by putting a counter in
// the DLL's import table. Prints Markdown table rows, then the rows short of the targets;
// scripts/bench-tags puts them in docs/performance.md.
#include <windows.h>

#include <readtrackinfo.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

const int kCalls = 301;
const DWORD kFloorReadBytes = 64 * 1024;
// What each format's ReadTrackInfoW should cost at most.
const double kTargetRatio = 1.5;
const int kTargetReads = 8;

struct Sample {
    const char *file; // under BENCH_FIXTURES
    const char *format;
    const char *what;
};

// One row a file; adding a format is one line here. A row whose file is not there says so.
const Sample kSamples[] = {
    {"tags\\trailer-wins.mp3", "MP3", "ID3v1 trailer (beside an ID3v2 tag)"},
    {"tags\\id3v23.mp3", "MP3", "ID3v2.3, Latin-1 and UTF-16"},
    {"tags\\id3v24.mp3", "MP3", "ID3v2.4, UTF-8 and UTF-16BE"},
    {"tags\\cover-2mb.mp3", "MP3", "ID3v2.3, 2 MB cover picture ahead of the texts"},
    {"tags\\apev2.mp3", "MP3", "APEv2"},
    {"tags\\vorbis.flac", "FLAC", "picture block ahead of the comment"},
    {"tags\\vorbis.ogg", "Ogg Vorbis", "comment over 3 pages"},
    {"tags\\opus.opus", "Opus", "comment"},
    {"tags\\speex.spx", "Ogg Speex", "comment"},
    {"tags\\flac.oga", "Ogg FLAC", "comment block"},
    {"audio\\flac-ogg.oga", "Ogg FLAC", "flac --ogg, 5.3 s, no tag"},
    {"tags\\itunes.m4a", "MP4", "iTunes metadata"},
    {"tags\\info-and-id3.wav", "WAV", "id3 chunk and INFO list"},
    {"audio\\pcm16.aiff", "AIFF", "ID3 chunk after the sound"},
    {"audio\\dsd64.dsf", "DSF", "ID3v2 tag at the end, 5.3 s"},
    {"audio\\dsd64.dff", "DSDIFF", "ID3 chunk and DIIN title, 5.3 s"},
    {"tags\\wm-attributes.wma", "ASF", "Content Description and four attribute objects"},
    {"audio\\wmav2.wma", "WMA", "ffmpeg's own, 5.3 s"},
    {"tags\\ffmpeg.webm", "WebM", "untargeted tags ahead of the audio"},
    {"tags\\levels.mka", "Matroska", "tags by level after the audio, through the SeekHead"},
    {"tags\\apev2.wv", "WavPack", "APEv2"},
    {"tags\\apev2.ape", "Monkey's Audio", "APEv2"},
    {"tags\\id3v2.tta", "TrueAudio", "ID3v2"},
    {"tags\\apev2.mpc", "Musepack", "APEv2"},
    {"audio\\sv7.mpc", "Musepack SV7", "APEv2, 5.3 s"},
    {"audio\\stereo.tak", "TAK", "APEv2, 5.3 s"},
    {"audio\\stereo.ofr", "OptimFROG", "APEv2, 5.3 s"},
    {"modules\\handmade-module.mod", "MOD", "title and sample names"},
    {"modules\\handmade-module.s3m", "S3M", "title and sample names"},
    {"modules\\handmade-module.xm", "XM", "title and instrument names"},
    {"modules\\handmade-module.it", "IT", "title and sample names"},
};

struct Cost {
    int result;
    int reads;
    unsigned long long bytes;
};

typedef BOOL(WINAPI *ReadFileFunction)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
ReadFileFunction platformReadFile;
int readCalls;
unsigned long long bytesRead;

BOOL WINAPI countingReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD got, LPOVERLAPPED overlapped)
{
    BOOL result = platformReadFile(file, buffer, count, got, overlapped);
    ++readCalls;
    bytesRead += got ? *got : 0;
    return result;
}

// Points the DLL's import of kernel32's ReadFile at the counter.
bool countReadsOf(HMODULE module)
{
    BYTE *base = (BYTE *)module;
    IMAGE_NT_HEADERS *headers = (IMAGE_NT_HEADERS *)(base + ((IMAGE_DOS_HEADER *)base)->e_lfanew);
    IMAGE_DATA_DIRECTORY imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (IMAGE_IMPORT_DESCRIPTOR *dll = (IMAGE_IMPORT_DESCRIPTOR *)(base + imports.VirtualAddress); dll->Name; ++dll) {
        if (_stricmp((const char *)(base + dll->Name), "KERNEL32.dll") != 0)
            continue;
        IMAGE_THUNK_DATA *names = (IMAGE_THUNK_DATA *)(base + dll->OriginalFirstThunk);
        IMAGE_THUNK_DATA *slots = (IMAGE_THUNK_DATA *)(base + dll->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            IMAGE_IMPORT_BY_NAME *name = (IMAGE_IMPORT_BY_NAME *)(base + names->u1.AddressOfData);
            if (strcmp((const char *)name->Name, "ReadFile") != 0)
                continue;
            DWORD old;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            platformReadFile = (ReadFileFunction)slots->u1.Function;
            slots->u1.Function = (ULONG_PTR)countingReadFile;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            return true;
        }
    }
    return false;
}

double microsecondsPerTick()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1e6 / (double)frequency.QuadPart;
}

const char *fileName(const char *path)
{
    const char *separator = strrchr(path, '\\');
    return separator ? separator + 1 : path;
}

double median(std::vector<double> &times)
{
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// The answer and the reads of one call.
template <typename Call>
Cost countReads(Call call)
{
    Cost cost;
    readCalls = 0;
    bytesRead = 0;
    cost.result = call();
    cost.reads = readCalls;
    cost.bytes = bytesRead;
    return cost;
}

template <typename Call>
double timed(Call call, double microsecondsEachTick)
{
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    call();
    QueryPerformanceCounter(&end);
    return (double)(end.QuadPart - start.QuadPart) * microsecondsEachTick;
}

BYTE floorBuffer[kFloorReadBytes];

// The least any reader of the file pays: the open, one read and the close.
BOOL readFloor(const WCHAR *path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD got;
    const BOOL read = ReadFile(file, floorBuffer, kFloorReadBytes, &got, NULL);
    CloseHandle(file);
    return read;
}

// The floor of a picture's read: opening the file, reading as many bytes as the picture has
// in one call, closing it.
int readPictureFloor(const WCHAR *path, BYTE *buffer, DWORD size)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD got = 0;
    const BOOL read = ReadFile(file, buffer, size, &got, NULL);
    CloseHandle(file);
    return read && got == size ? 1 : 0;
}

const char kLargeCover[] = "tags\\cover-2mb.mp3";

// The cover of the file with the large picture, read whole into the host's buffer, in turn
// with the floor of reading as many bytes.
void measurePicture(const char *directory, double tick)
{
    WCHAR path[MAX_PATH];
    _snwprintf(path, MAX_PATH, L"%hs\\%hs", directory, kLargeCover);
    TrackPictureW picture;
    picture.size = sizeof picture;
    if (!ReadTrackPictureW(path, 0, &picture, NULL, 0)) {
        printf("\n%s: no picture read\n", kLargeCover);
        return;
    }
    std::vector<BYTE> buffer(picture.dataSize);
    auto read = [&] { return ReadTrackPictureW(path, 0, &picture, buffer.data(), picture.dataSize); };
    auto floor = [&] { return readPictureFloor(path, buffer.data(), picture.dataSize); };
    const Cost cost = countReads(read);
    std::vector<double> readTimes, floorTimes;
    for (int i = 0; i < kCalls; ++i) {
        floorTimes.push_back(timed(floor, tick));
        readTimes.push_back(timed(read, tick));
    }
    const double readMedian = median(readTimes), floorMedian = median(floorTimes);
    printf("\n| file | picture bytes | ReadTrackPictureW µs | reads | bytes | floor µs | ratio |\n");
    printf("|---|---:|---:|---:|---:|---:|---:|\n");
    printf("| %s | %lu | %.1f | %d | %llu | %.1f | %.2f |\n", fileName(kLargeCover), picture.dataSize, readMedian,
           cost.reads, cost.bytes, floorMedian, readMedian / floorMedian);
}

} // namespace

int main()
{
    const char *directory = getenv("BENCH_FIXTURES");
    if (!directory || !countReadsOf(GetModuleHandleA("ReadTrackInfo.dll"))) {
        printf("tag_bench: needs BENCH_FIXTURES and the DLL's import of ReadFile\n");
        return 1;
    }
    printf("| format | file | what | size | floor µs | ReadTrackInfo µs | reads | bytes | ReadTrackInfoW µs | reads | "
           "bytes | W ÷ floor |\n");
    printf("|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    const double tick = microsecondsPerTick();
    std::vector<const Sample *> missed;
    for (const Sample &sample : kSamples) {
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%s\\%s", directory, sample.file);
        const char *name = fileName(sample.file);
        WIN32_FILE_ATTRIBUTE_DATA attributes;
        if (!GetFileAttributesExA(path, GetFileExInfoStandard, &attributes)) {
            printf("| %s | %s | fixture missing | | | | | | | | | |\n", sample.format, name);
            continue;
        }

        WCHAR widePath[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH);
        TrackInfo record;
        TrackInfoW wideRecord;
        wideRecord.size = sizeof wideRecord;
        auto floor = [&] { return readFloor(widePath); };
        auto ansi = [&] { return ReadTrackInfo(path, &record); };
        auto wide = [&] { return ReadTrackInfoW(widePath, &wideRecord); };
        const Cost ansiCost = countReads(ansi);
        const Cost wideCost = countReads(wide);
        // In turn, so that the machine's load weighs on the three alike.
        std::vector<double> floorTimes, ansiTimes, wideTimes;
        for (int i = 0; i < kCalls; ++i) {
            floorTimes.push_back(timed(floor, tick));
            ansiTimes.push_back(timed(ansi, tick));
            wideTimes.push_back(timed(wide, tick));
        }
        const double floorMedian = median(floorTimes);
        const double wideMedian = median(wideTimes);
        const double ratio = wideMedian / floorMedian;
        printf("| %s | %s | %s | %lu | %.1f | %.1f%s | %d | %llu | %.1f%s | %d | %llu | %.2f |\n", sample.format, name,
               sample.what, attributes.nFileSizeLow, floorMedian, median(ansiTimes),
               ansiCost.result == 1 ? "" : " (no tag)", ansiCost.reads, ansiCost.bytes, wideMedian,
               wideCost.result == 1 ? "" : " (not read!)", wideCost.reads, wideCost.bytes, ratio);
        if (ratio > kTargetRatio || ansiCost.reads > kTargetReads || wideCost.reads > kTargetReads)
            missed.push_back(&sample);
    }
    printf("\nShort of the targets (ReadTrackInfoW at most %.1f times the floor, at most %d reads an export):",
           kTargetRatio, kTargetReads);
    if (missed.empty())
        printf(" none.");
    for (size_t i = 0; i < missed.size(); ++i)
        printf("%s %s (%s)", i ? "," : "", missed[i]->format, fileName(missed[i]->file));
    printf("\n");
    measurePicture(directory, tick);
    return 0;
}
