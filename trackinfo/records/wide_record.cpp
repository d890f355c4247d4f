#include "records/wide_record.h"

#include "formats.h"
#include "records/genre_names.h"
#include "records/genre_text.h"
#include "records/wide_text.h"

namespace {

// Enough units of a number's text for any number a field holds, "4294967295/4294967295".
const DWORD kNumberUnits = 24;
const DWORD kYearDigits = 4;

BOOL isDigit(WCHAR unit)
{
    return unit >= '0' && unit <= '9';
}

// The number the text begins with at *at, after any spaces; 0 when there is none or it is
// larger than a DWORD.
DWORD numberAt(const WCHAR *text, DWORD *at)
{
    while (text[*at] == ' ')
        ++*at;
    ULONGLONG value = 0;
    BOOL tooLarge = FALSE;
    for (; isDigit(text[*at]); ++*at) {
        value = value * 10 + (text[*at] - '0');
        if (value > 0xFFFFFFFFull) {
            tooLarge = TRUE;
            value = 0;
        }
    }
    return tooLarge ? 0 : (DWORD)value;
}

// "3" or "3/12"; the count after the slash only where one follows.
void readPair(const TagTexts *texts, TagField numberField, TagField countField, DWORD *number, DWORD *count)
{
    WCHAR text[kNumberUnits];
    writeWideText(&texts->fields[numberField], text, kNumberUnits);
    DWORD at = 0;
    *number = numberAt(text, &at);
    *count = 0;
    if (text[at] == '/') {
        ++at;
        *count = numberAt(text, &at);
    }
    if (*count == 0) {
        writeWideText(&texts->fields[countField], text, kNumberUnits);
        at = 0;
        *count = numberAt(text, &at);
    }
}

// The first four characters, when they are digits: "2004", "2004-05-01T07:00:00Z".
DWORD yearOf(const TagText *text)
{
    WCHAR units[kNumberUnits];
    writeWideText(text, units, kNumberUnits);
    DWORD year = 0;
    for (DWORD i = 0; i < kYearDigits; ++i) {
        if (!isDigit(units[i]))
            return 0;
        year = year * 10 + (units[i] - '0');
    }
    return year;
}

void writeGenreName(int code, WCHAR *field, DWORD fieldUnits)
{
    writeAsciiText(GenreNames[code > kUnknownGenre ? kUnknownGenre : code].bytes, field, fieldUnits);
}

// A genre given by number is the table's name; any other text is written as it stands.
void writeGenre(const TagTexts *texts, WCHAR *field, DWORD fieldUnits)
{
    const TagText *text = &texts->fields[kGenre];
    if (!text->carried) {
        if (texts->genreCode >= 0)
            writeGenreName(texts->genreCode, field, fieldUnits);
        else
            writeAsciiText("", field, fieldUnits);
        return;
    }
    const DWORD units = writeWideText(text, field, fieldUnits);
    const int code = genreCodeOf(field, (int)units);
    if (code >= 0)
        writeGenreName(code, field, fieldUnits);
}

template <DWORD N>
void writeText(const TagTexts *texts, TagField field, WCHAR (&units)[N])
{
    writeWideText(&texts->fields[field], units, N);
}

} // namespace

void fillWideRecord(const TagTexts *texts, const AudioProperties *properties, TrackInfoW *record)
{
    writeText(texts, kTitle, record->title);
    writeText(texts, kArtist, record->artist);
    writeText(texts, kAlbum, record->album);
    writeText(texts, kAlbumArtist, record->albumArtist);
    writeGenre(texts, record->genre, sizeof record->genre / sizeof record->genre[0]);
    writeText(texts, kComment, record->comment);

    record->year = yearOf(&texts->fields[kYear]);
    readPair(texts, kTrack, kTrackCount, &record->track, &record->trackCount);
    readPair(texts, kDisc, kDiscCount, &record->disc, &record->discCount);

    record->durationMs = properties->durationMs;
    record->bitrate = properties->bitrate;
    record->sampleRate = properties->sampleRate;
    record->channels = properties->channels;
    writeAsciiText(codecName(properties->codec), record->codec, sizeof record->codec / sizeof record->codec[0]);
}

void fillGrownWideRecord(const TagTexts *texts, TrackInfoW *record)
{
    writeText(texts, kComposer, record->composer);
    WCHAR flag[kNumberUnits];
    writeWideText(&texts->fields[kCompilation], flag, kNumberUnits);
    DWORD at = 0;
    record->compilation = numberAt(flag, &at) == 1 && flag[at] == 0 ? 1 : 0;

    // In the order of the kept gains, kTrackGain first.
    const struct {
        float *value;
        DWORD bit;
    } gains[kGainCount] = {{&record->trackGain, TRACKINFOW_TRACK_GAIN},
                           {&record->trackPeak, TRACKINFOW_TRACK_PEAK},
                           {&record->albumGain, TRACKINFOW_ALBUM_GAIN},
                           {&record->albumPeak, TRACKINFOW_ALBUM_PEAK}};
    record->gains = 0;
    for (int index = 0; index < kGainCount; ++index) {
        const BOOL held = texts->fields[kTrackGain + index].carried;
        *gains[index].value = held ? texts->gains[index] : 0.0f;
        if (held)
            record->gains |= gains[index].bit;
    }
}
