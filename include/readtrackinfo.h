/* ReadTrackInfo: reads the tag of an audio file into the host's TrackInfo record,
 * with the genre named: the ID3v1 trailer when the file ends in one, else its
 * ID3v2, APE, Vorbis comment (FLAC, Ogg) or MP4 tag, texts in the ANSI code page.
 * The export is __stdcall with an undecorated name and returns 1 when a tag was
 * read, else 0 with the record untouched. Each text field is one byte longer than
 * the text it receives; that last byte keeps what the host put there, so a
 * zero-filled record yields six C strings. */
#ifndef READTRACKINFO_H
#define READTRACKINFO_H

#include <windows.h>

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

#ifdef __cplusplus
extern "C" {
#endif

int WINAPI ReadTrackInfo(const char *name, TrackInfo *record);

#ifdef __cplusplus
}
#endif

#endif
