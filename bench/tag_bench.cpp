// The installed ReadTrackInfo.dll on one file of each tag format that mutagen wrote
// (tests/fixtures/make_tag_fixtures.py), in the folder TAG_FIXTURES names: for each of its two
// exports, the median time of a call, and the ReadFile calls and bytes one call makes, counted
// by putting a counter in the DLL's import table. Prints Markdown table rows; scripts/bench-tags
// puts them in docs/performance.md.
#include <windows.h>

#include <readtrackinfo.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace {

const int kCalls = 301;

struct Sample {
    const char *file;
    const char *what;
};

const Sample kSamples[] = {
    {"trailer-wins.mp3", "ID3v1 trailer (beside an ID3v2 tag)"},
    {"id3v23.mp3", "ID3v2.3, Latin-1 and UTF-16"},
    {"id3v24.mp3", "ID3v2.4, UTF-8 and UTF-16BE"},
    {"cover-2mb.mp3", "ID3v2.3, 2 MB cover picture ahead of the texts"},
    {"apev2.mp3", "APEv2"},
    {"vorbis.flac", "FLAC, picture block ahead of the comment"},
    {"vorbis.ogg", "Ogg Vorbis, comment over 3 pages"},
    {"opus.opus", "Ogg Opus"},
    {"itunes.m4a", "MP4"},
    {"info-and-id3.wav", "WAV, id3 chunk and INFO list"},
};

struct Cost {
    int result;
    double medianMicroseconds;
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

// The reads of one call, then the median time of kCalls.
template <typename Call>
Cost measure(Call call)
{
    Cost cost;
    readCalls = 0;
    bytesRead = 0;
    cost.result = call();
    cost.reads = readCalls;
    cost.bytes = bytesRead;

    const double tick = microsecondsPerTick();
    std::vector<double> times;
    for (int i = 0; i < kCalls; ++i) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        call();
        QueryPerformanceCounter(&end);
        times.push_back((double)(end.QuadPart - start.QuadPart) * tick);
    }
    std::nth_element(times.begin(), times.begin() + kCalls / 2, times.end());
    cost.medianMicroseconds = times[kCalls / 2];
    return cost;
}

// The floor of a picture's read: opening the file, reading as many bytes as the picture has
// in one call, closing it.
int readFloor(const WCHAR *path, BYTE *buffer, DWORD size)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD got = 0;
    const BOOL read = ReadFile(file, buffer, size, &got, NULL);
    CloseHandle(file);
    return read && got == size ? 1 : 0;
}

const char kLargeCover[] = "cover-2mb.mp3";

// The cover of the file with the large picture, read whole into the host's buffer.
void measurePicture(const char *directory)
{
    WCHAR path[MAX_PATH];
    _snwprintf(path, MAX_PATH, L"%hs\\%hs", directory, kLargeCover);
    TrackPictureW picture;
    picture.size = sizeof picture;
    if (!ReadTrackPictureW(path, 0, &picture, NULL, 0))
        return;
    std::vector<BYTE> buffer(picture.dataSize);
    const Cost read = measure([&] { return ReadTrackPictureW(path, 0, &picture, buffer.data(), picture.dataSize); });
    const Cost floor = measure([&] { return readFloor(path, buffer.data(), picture.dataSize); });
    printf("\n| file | picture | ReadTrackPictureW µs | reads | bytes | floor µs | ratio |\n");
    printf("|---|---:|---:|---:|---:|---:|---:|\n");
    printf("| %s | %lu | %.1f | %d | %llu | %.1f | %.2f |\n", kLargeCover, picture.dataSize, read.medianMicroseconds,
           read.reads, read.bytes, floor.medianMicroseconds, read.medianMicroseconds / floor.medianMicroseconds);
}

} // namespace

int main()
{
    const char *directory = getenv("TAG_FIXTURES");
    if (!directory || !countReadsOf(GetModuleHandleA("ReadTrackInfo.dll"))) {
        printf("tag_bench: needs TAG_FIXTURES and the DLL's import of ReadFile\n");
        return 1;
    }
    printf("| file | tag | size | ReadTrackInfo µs | reads | bytes | ReadTrackInfoW µs | reads | bytes |\n");
    printf("|---|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Sample &sample : kSamples) {
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%s\\%s", directory, sample.file);
        WIN32_FILE_ATTRIBUTE_DATA attributes;
        if (!GetFileAttributesExA(path, GetFileExInfoStandard, &attributes)) {
            printf("| %s | missing | | | | |\n", sample.file);
            continue;
        }

        WCHAR widePath[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH);
        TrackInfo record;
        TrackInfoW wideRecord;
        wideRecord.size = sizeof wideRecord;
        const Cost ansi = measure([&] { return ReadTrackInfo(path, &record); });
        const Cost wide = measure([&] { return ReadTrackInfoW(widePath, &wideRecord); });
        printf("| %s | %s | %lu | %.1f%s | %d | %llu | %.1f%s | %d | %llu |\n", sample.file, sample.what,
               attributes.nFileSizeLow, ansi.medianMicroseconds, ansi.result == 1 ? "" : " (no tag)", ansi.reads,
               ansi.bytes, wide.medianMicroseconds, wide.result == 1 ? "" : " (no tag!)", wide.reads, wide.bytes);
    }
    measurePicture(directory);
    return 0;
}
