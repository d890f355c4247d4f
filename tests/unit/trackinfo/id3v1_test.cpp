// Filling the record from trailer bytes: where each field lands, the bytes left to
// the host, byte-for-byte copies, the genre names by code and the marker check.
#include "trackinfo/tags/id3v1.h"

#include "trackinfo_fixture.h"

namespace {

struct FieldRow {
    const char *field;
    size_t tagAt;
    size_t recordAt;
    size_t length;
};

const FieldRow kFields[] = {
    {"title", 3, 0, 30}, {"artist", 33, 31, 30}, {"album", 63, 62, 30}, {"year", 93, 93, 4}, {"comment", 97, 98, 30},
};

// Distinct, never zero and half of them above 0x7F, so any shift, trim or conversion shows.
Bytes everyByteDistinct()
{
    Bytes tag(kTag);
    for (size_t i = 0; i < kTag; ++i)
        tag[i] = (BYTE)(i ^ 0xA5);
    memcpy(tag.data(), "TAG", 3);
    tag[127] = 17;
    return tag;
}

TEST(TrackTagRecord, FullFieldsLandAtTheirOffsetsAndTheByteAfterEachIsLeftAlone)
{
    Bytes tag = everyByteDistinct();
    TrackInfo record = patternedRecord();
    ASSERT_TRUE(fillTrackInfo(tag.data(), &record));

    Bytes got = recordBytes(record);
    for (const FieldRow &row : kFields) {
        for (size_t i = 0; i < row.length; ++i)
            EXPECT_EQ(got[row.recordAt + i], tag[row.tagAt + i]) << row.field << " byte " << i;
        EXPECT_EQ(got[row.recordAt + row.length], kUntouched) << "byte after the " << row.field;
    }
    EXPECT_EQ(got[159], kUntouched) << "byte after the genre";
}

TEST(TrackTagRecord, ZeroPaddedFieldsReadAsShorterTextsInAZeroFilledRecord)
{
    Bytes tag = makeTag("Hey Jude", "The Beatles", "Single", "1968", "B-side: Revolution", 17);
    TrackInfo record = {};
    ASSERT_TRUE(fillTrackInfo(tag.data(), &record));

    EXPECT_STREQ(record.title, "Hey Jude");
    EXPECT_STREQ(record.artist, "The Beatles");
    EXPECT_STREQ(record.album, "Single");
    EXPECT_STREQ(record.year, "1968");
    EXPECT_STREQ(record.comment, "B-side: Revolution");
    EXPECT_STREQ(record.genre, "Rock");
}

TEST(TrackTagRecord, TextsAreCopiedAsTheyAreWithoutTrimmingOrConversion)
{
    const std::string title = "Caf\xE9" + std::string(26, ' ');
    Bytes tag = makeTag(title);
    TrackInfo record = {};
    ASSERT_TRUE(fillTrackInfo(tag.data(), &record));

    EXPECT_EQ(std::string(record.title), title);
}

TEST(TrackTagRecord, TheCommentsLastTwoBytesAreCopiedWhole)
{
    // Some tags keep a zero and a track number in the comment's last two bytes.
    Bytes tag = makeTag("Title", "Artist", "Album", "1999", "Short comment");
    tag[97 + 28] = 0;
    tag[97 + 29] = 7;
    TrackInfo record = patternedRecord();
    ASSERT_TRUE(fillTrackInfo(tag.data(), &record));

    EXPECT_EQ(record.comment[28], 0) << "expected 0, got " << (int)(BYTE)record.comment[28];
    EXPECT_EQ(record.comment[29], 7) << "expected the track number 7, got " << (int)(BYTE)record.comment[29];
    EXPECT_EQ((BYTE)record.comment[30], kUntouched);
}

struct GenreRow {
    BYTE code;
    const char *name;
};

const GenreRow kGenres[] = {
    {0, "Blues"}, {17, "Rock"}, {79, "Hard Rock"}, {80, "Unknown"}, {81, "Unknown"}, {255, "Unknown"},
};

TEST(TrackTagRecord, TheGenreFieldGetsTheNameItsZeroAndSpacesAndCodesPast79ReadAsUnknown)
{
    for (const GenreRow &row : kGenres) {
        Bytes tag = makeTag("Title", "Artist", "Album", "1999", "Comment", row.code);
        TrackInfo record = patternedRecord();
        ASSERT_TRUE(fillTrackInfo(tag.data(), &record)) << "code " << (int)row.code;

        std::string expected = std::string(row.name) + '\0';
        expected += std::string(30 - expected.size(), ' ');
        EXPECT_EQ(std::string(record.genre, 30), expected) << "code " << (int)row.code;
        EXPECT_EQ((BYTE)record.genre[30], kUntouched) << "code " << (int)row.code;
    }
}

TEST(TrackTagRecord, Genre17FillsRecordBytes129To158ExactlyWithRockAZeroAnd25Spaces)
{
    Bytes tag = makeTag("Title", "Artist", "Album", "1999", "Comment", 17);
    TrackInfo record = patternedRecord();
    ASSERT_TRUE(fillTrackInfo(tag.data(), &record));

    Bytes got = recordBytes(record);
    Bytes expected = {'R', 'o', 'c', 'k', 0};
    expected.resize(30, ' ');
    EXPECT_EQ(Bytes(got.begin() + 129, got.begin() + 159), expected);
}

TEST(TrackTagRecord, AnyOtherMarkerThanTAGLeavesTheRecordUntouched)
{
    const char *const markers[] = {"tag", "TAX", "TAg", "tAG", "TaG", "AGT", "\0AG", "   "};
    for (const char *marker : markers) {
        Bytes tag = makeTag();
        memcpy(tag.data(), marker, 3);
        TrackInfo record = patternedRecord();
        EXPECT_FALSE(fillTrackInfo(tag.data(), &record)) << "marker '" << std::string(marker, 3) << "'";
        EXPECT_TRUE(untouched(record)) << "marker '" << std::string(marker, 3) << "'";
    }
}

} // namespace
