// Table rows of whole files for ReadTrackInfoW: each gives its result and, on 1, the record's
// tag fields (texts to the end of their fields, numbers). The audio's properties are left to
// their own tests: these files hold no audio a reader would know.
#pragma once

#include "tag_builders.h"
#include "tests/unit/row_name.h"

#include <ostream>
#include <string>

namespace wide {

const DWORD kHostSize = sizeof(TrackInfoW);

// What the host left in its record: every byte but the size.
inline TrackInfoW patternedRecord(DWORD size = kHostSize)
{
    TrackInfoW record;
    memset(&record, kUntouched, sizeof record);
    record.size = size;
    return record;
}

inline Bytes recordBytes(const TrackInfoW &record)
{
    const BYTE *first = reinterpret_cast<const BYTE *>(&record);
    return Bytes(first, first + sizeof record);
}

// The UTF-16 name of a path the tests made, which is UTF-8.
inline std::u16string wideName(const std::string &utf8)
{
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const BYTE lead = (BYTE)utf8[i];
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        uint32_t point = extra == 0 ? lead : extra == 1 ? (lead & 0x1Fu) : extra == 2 ? (lead & 0x0Fu) : (lead & 0x07u);
        for (int k = 1; k <= extra; ++k)
            point = point << 6 | ((BYTE)utf8[i + k] & 0x3Fu);
        i += extra + 1;
        if (point >= 0x10000) {
            out += (char16_t)(0xD800 + ((point - 0x10000) >> 10));
            out += (char16_t)(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            out += (char16_t)point;
        }
    }
    return out;
}

inline int readWide(const std::string &path, TrackInfoW *record)
{
    const std::u16string name = wideName(path);
    return ReadTrackInfoW(reinterpret_cast<const WCHAR *>(name.c_str()), record);
}

struct Fields {
    std::u16string title, artist, album, albumArtist, genre, comment;
    DWORD year, track, trackCount, disc, discCount;
};

inline std::string utf8(const std::u16string &text)
{
    std::string out;
    for (char16_t unit : text) {
        if (unit < 0x80)
            out += (char)unit;
        else {
            char hex[12];
            snprintf(hex, sizeof hex, "\\u%04X", (unsigned)unit);
            out += hex;
        }
    }
    return out;
}

// Every tag field as expected, every text zero-filled to its field's end.
inline void expectFields(const TrackInfoW &record, const Fields &expected)
{
    const struct {
        const char *name;
        const WCHAR *units;
        size_t length;
        const std::u16string *text;
    } texts[] = {
        {"title", record.title, 256, &expected.title},          {"artist", record.artist, 256, &expected.artist},
        {"album", record.album, 256, &expected.album},          {"albumArtist", record.albumArtist, 256, &expected.albumArtist},
        {"genre", record.genre, 256, &expected.genre},          {"comment", record.comment, 1024, &expected.comment},
    };
    for (const auto &text : texts) {
        size_t length = 0;
        while (length < text.length && text.units[length])
            ++length;
        const std::u16string got(reinterpret_cast<const char16_t *>(text.units), length);
        EXPECT_EQ(utf8(got), utf8(*text.text)) << text.name;
        for (size_t i = length; i < text.length; ++i)
            if (text.units[i] != 0) {
                ADD_FAILURE() << text.name << ": expected zeros after the text, got unit " << i << " = " << text.units[i];
                break;
            }
    }
    EXPECT_EQ(record.year, expected.year) << "year";
    EXPECT_EQ(record.track, expected.track) << "track";
    EXPECT_EQ(record.trackCount, expected.trackCount) << "trackCount";
    EXPECT_EQ(record.disc, expected.disc) << "disc";
    EXPECT_EQ(record.discCount, expected.discCount) << "discCount";
    EXPECT_EQ(record.size, kHostSize) << "the size is the host's";
}

struct Row {
    const char *name;
    Bytes (*make)();
    int result;
    Fields fields; // what a result of 1 fills in
};

inline void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

} // namespace wide

class WideFileRowTest : public TrackInfoTest, public ::testing::WithParamInterface<wide::Row> {};

#define WIDE_FILE_ROWS(group, rows) \
    INSTANTIATE_TEST_SUITE_P(group, WideFileRowTest, ::testing::ValuesIn(rows), rowName<wide::Row>)
