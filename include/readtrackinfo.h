/* ReadTrackInfo: reads the tag of an audio file into the host's TrackInfo record,
 * with the genre named: the ID3v1 trailer when the file ends in one, else its
 * ID3v2 or APE tag, else its format's own (Vorbis comment, MP4, ASF, Matroska,
 * RIFF INFO, a module's title, ...), texts in the ANSI code page.
 * It returns 1 when a tag was read, else 0 with the record untouched. Each text
 * field is one byte longer than the text it receives; that last byte keeps what
 * the host put there, so a zero-filled record yields six C strings.
 *
 * ReadTrackInfoW: any file name (a wide path, also \\?\ ones), each field from the
 * first of the file's tags that has it, texts in UTF-16, album artist, track and
 * disc numbers, the audio's length, bitrate, rate, channels and codec, composer,
 * compilation flag and ReplayGain values, into the host's TrackInfoW. The host
 * sets size to sizeof(TrackInfoW) first; the reader never writes it. It returns 1 when the file is audio it knows (a tag or the
 * audio's properties found) with every other field written (empty texts and 0
 * where the file lacks them), else 0 with the record untouched.
 *
 * The record's size is its version, and says how much of it the reader writes: a
 * host built with the first version of this header sets TRACKINFOW_FIRST_SIZE
 * (4680: the fields up to codec) and gets exactly those bytes written, nothing
 * past them, so it keeps working unchanged; a size between that and
 * sizeof(TrackInfoW) gets the same. A size of sizeof(TrackInfoW) or more gets
 * every field, 5216 bytes, and nothing past them; a smaller one is refused.
 *
 * ReadTrackPictureW: the picture at index among those the file's first tag that
 * holds any carries (front covers first, so index 0 is the cover a player shows),
 * into the host's TrackPictureW, and its bytes into data when capacity holds
 * them (else nothing is copied: ask with capacity 0 for dataSize, then again with
 * a buffer). The host sets size to sizeof(TrackPictureW) first; the reader never
 * writes it, nor past capacity. It returns 1 with every other field written when
 * index < count, else 0 with the record and the buffer untouched.
 *
 * All three exports are __stdcall with undecorated names. */
#ifndef READTRACKINFO_H
#define READTRACKINFO_H

#include <windows.h>
#include <stddef.h>

typedef struct TrackInfo {
    char title[31];
    char artist[31];
    char album[31];
    char year[5];
    char comment[31];
    char genre[31];
} TrackInfo;

/* Visual C++ reports __cplusplus as 199711L unless /Zc:__cplusplus is given, yet has
 * static_assert since Visual Studio 2010. */
#if defined(__cplusplus) && (__cplusplus >= 201103L || (defined(_MSC_VER) && _MSC_VER >= 1600))
static_assert(sizeof(TrackInfo) == 160, "TrackInfo is the host's fixed 160-byte record");
#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(sizeof(TrackInfo) == 160, "TrackInfo is the host's fixed 160-byte record");
#endif

typedef struct TrackInfoW {
    DWORD size;              /* set by the host to sizeof(TrackInfoW) before the call */
    WCHAR title[256];
    WCHAR artist[256];
    WCHAR album[256];
    WCHAR albumArtist[256];
    WCHAR genre[256];
    WCHAR comment[1024];
    DWORD year;              /* 0 when absent */
    DWORD track;             /* 0 when absent */
    DWORD trackCount;
    DWORD disc;
    DWORD discCount;
    DWORD durationMs;        /* playing time in milliseconds, rounded to the nearest; 0 when unknown */
    DWORD bitrate;           /* average, kbit/s, rounded to the nearest; 0 when unknown */
    DWORD sampleRate;        /* Hz; 0 when unknown */
    DWORD channels;          /* 0 when unknown */
    WCHAR codec[16];         /* "MP1", "MP2", "MP3", "FLAC", "Vorbis", "Opus", "Speex", "AAC", "ALAC", "PCM",
                                "WMA", "WMA Pro", "WMA Lossless", "WMA Voice", "WavPack", "Monkey's Audio",
                                "TTA", "TAK", "OptimFROG", "Musepack", "DSD", "DST", "MOD", "S3M", "XM", "IT",
                                or "" */
    /* The first version ends here: TRACKINFOW_FIRST_SIZE bytes. */
    WCHAR composer[256];     /* ID3v2 TCOM/TCM, Vorbis COMPOSER, APE Composer, MP4 "\251wrt" */
    DWORD compilation;       /* 1 when the tags mark the album a compilation (ID3v2 TCMP/TCP "1", MP4 cpil,
                                Vorbis/APE COMPILATION "1"), else 0 */
    DWORD gains;             /* which of the four below the tags hold: TRACKINFOW_TRACK_GAIN, ... */
    float trackGain;         /* ReplayGain, dB; 0.0 when absent */
    float trackPeak;         /* linear, 1.0 full scale; 0.0 when absent */
    float albumGain;
    float albumPeak;
} TrackInfoW;                /* 5216 bytes on x86 and x64 */

/* The size a host built with the first version of this header sets. */
#define TRACKINFOW_FIRST_SIZE 4680

/* The bits of gains. */
#define TRACKINFOW_TRACK_GAIN 1
#define TRACKINFOW_TRACK_PEAK 2
#define TRACKINFOW_ALBUM_GAIN 4
#define TRACKINFOW_ALBUM_PEAK 8

#if defined(__cplusplus) && (__cplusplus >= 201103L || (defined(_MSC_VER) && _MSC_VER >= 1600))
static_assert(sizeof(TrackInfoW) == 5216, "TrackInfoW is 5216 bytes on x86 and x64");
static_assert(offsetof(TrackInfoW, composer) == TRACKINFOW_FIRST_SIZE, "the first version's fields keep their places");
#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(sizeof(TrackInfoW) == 5216, "TrackInfoW is 5216 bytes on x86 and x64");
_Static_assert(offsetof(TrackInfoW, composer) == TRACKINFOW_FIRST_SIZE, "the first version's fields keep their places");
#endif

typedef struct TrackPictureW {
    DWORD size;              /* set by the host to sizeof(TrackPictureW) before the call */
    DWORD type;              /* as ID3v2 numbers pictures: 3 front cover, 4 back cover, 0 other, ... */
    WCHAR mimeType[64];      /* e.g. "image/jpeg"; from the bytes where the tag names no image type */
    WCHAR description[256];
    DWORD width;             /* pixels, from the image's own header (PNG, JPEG, GIF, BMP, WebP); 0 when unknown */
    DWORD height;
    DWORD dataSize;          /* bytes of the picture */
    DWORD count;             /* how many pictures the file holds */
} TrackPictureW;

#if defined(__cplusplus) && (__cplusplus >= 201103L || (defined(_MSC_VER) && _MSC_VER >= 1600))
static_assert(sizeof(TrackPictureW) == 664, "TrackPictureW is 664 bytes on x86 and x64");
#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
_Static_assert(sizeof(TrackPictureW) == 664, "TrackPictureW is 664 bytes on x86 and x64");
#endif

#ifdef __cplusplus
extern "C" {
#endif

int WINAPI ReadTrackInfo(const char *name, TrackInfo *record);
int WINAPI ReadTrackInfoW(const WCHAR *name, TrackInfoW *record);
int WINAPI ReadTrackPictureW(const WCHAR *name, DWORD index, TrackPictureW *picture, void *data, DWORD capacity);

#ifdef __cplusplus
}
#endif

#endif
