// ReadTrackInfoW over real files: the size rules (smaller refused, larger accepted and only
// this version's fields written, size never written), every field written on 1 so that a
// reused record shows nothing stale, the record untouched on 0, the exact open, names of any
// script, a cover picture sought past, a file cut anywhere, and tags past 4 GiB.
#include "trackinfo/field_search.h"

#include "wide_rows.h"

using doubles::arg;
using doubles::platformCalls;
using doubles::platformOperations;
using namespace tags;
using Ops = std::vector<std::string>;

namespace {

// Title is the one field this file can fill, so any other text or number found in a record after
// reading it was left there from before.
Bytes titledSong(const std::string &title)
{
    return join({id3v2(3, textFrame(3, "TIT2", title)), audio()});
}

TEST_F(TrackInfoTest, TheFileIsOpenedByItsWideNameSharingReading)
{
    std::string path = writeFile("song.mp3", titledSong("Opened"));
    // Kept in a variable of its own because the test later compares the address given to
    // CreateFileW with this buffer's; a temporary would be gone by then.
    const std::u16string name = wide::wideName(path);
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(ReadTrackInfoW(reinterpret_cast<const WCHAR *>(name.c_str()), &record), 1);

    const auto &calls = platformCalls();
    // Stops the test before calls[2] is read past the end of a shorter list.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].operation, "GlobalAlloc");
    // 0x42 is GMEM_MOVEABLE (0x02) with GMEM_ZEROINIT (0x40); such a block has to be locked before
    // use, hence the GlobalUnlock at the end.
    EXPECT_EQ(calls[0].arguments, (std::vector<uint64_t>{0x42, sizeof(FieldScratch)})) << "moveable, zero-filled";
    EXPECT_LT(sizeof(FieldScratch), 14u * 1024u) << "a few KiB of scratch";
    // The scratch is allocated before the file is opened, so the open comes third; the call
    // between the two is not checked here.
    const auto &open = calls[2];
    EXPECT_EQ(open.operation, "CreateFileW");
    EXPECT_EQ(open.arguments[0], arg(name.c_str())) << "the host's name, as it is";
    EXPECT_EQ(open.arguments[1], 0x80000000u) << "GENERIC_READ";
    EXPECT_EQ(open.arguments[2], 1u) << "FILE_SHARE_READ";
    EXPECT_EQ(open.arguments[4], 3u) << "OPEN_EXISTING";
    // FILE_FLAG_SEQUENTIAL_SCAN (0x08000000) together with FILE_ATTRIBUTE_NORMAL (0x80).
    EXPECT_EQ(open.arguments[5], 0x08000080u) << "normal, sequential scan";
    const Ops operations = platformOperations();
    // The order matters as well as the calls: the file is closed first, then the scratch is
    // unlocked, and only then freed.
    const Ops last(operations.end() - 3, operations.end());
    EXPECT_EQ(last, (Ops{"CloseHandle", "GlobalUnlock", "GlobalFree"}));
}

TEST_F(TrackInfoTest, NamesInAnyScriptAreOpened)
{
    // Three-byte, two-byte and four-byte UTF-8 in turn. The last begins with U+1F3B5, which
    // wideName makes the pair D83C DFB5, so the name handed over holds surrogates.
    const char *names[] = {"\xE6\x9D\xB1\xE4\xBA\xAC\xE4\xBA\x8B\xE5\xA4\x89.mp3", "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE.mp3",
                           "\xF0\x9F\x8E\xB5 song.mp3"};
    for (const char *name : names) {
        std::string path = writeFile(name, titledSong("Named"));
        TrackInfoW record = wide::patternedRecord();
        ASSERT_EQ(wide::readWide(path, &record), 1) << name;
        wide::expectFields(record, {u"Named", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0});
    }
}

// Ways to 0: the record stays as the host gave it, size included.
struct RefusedRow {
    // Printed by PrintTo and used to name the test.
    const char *name;
    // What the host puts into the record's size before the call.
    DWORD size;
    // Passes a null name although the file itself is there to be read.
    bool nullName;
    // When false nothing is written: make is not called and the path is one no file was given.
    bool existing;
    // Builds the file's bytes, an empty vector giving a file of no bytes.
    Bytes (*make)();
};

// GoogleTest finds this by the row's type and prints the name instead of dumping the struct's
// bytes.
void PrintTo(const RefusedRow &row, std::ostream *out)
{
    *out << row.name;
}

// The first three rows hold a song that reads well, so only the argument can be the reason for 0;
// the rest pass good arguments and differ in the file. TRACKINFOW_FIRST_SIZE - 1 is the largest
// size refused. TagOfNoField has a well-formed tag, but its one frame fills no field, which counts
// the same as no tag.
const RefusedRow kRefused[] = {
    {"SizeOneShort", TRACKINFOW_FIRST_SIZE - 1, false, true, [] { return titledSong("x"); }},
    {"SizeZero", 0, false, true, [] { return titledSong("x"); }},
    {"NullName", wide::kHostSize, true, true, [] { return titledSong("x"); }},
    {"Missing", wide::kHostSize, false, false, [] { return Bytes(); }},
    {"NoTagNoAudio", wide::kHostSize, false, true, [] { return audio(3000); }},
    {"Empty", wide::kHostSize, false, true, [] { return Bytes(); }},
    {"TagOfNoField", wide::kHostSize, false, true, [] { return join({id3v2(3, textFrame(3, "TXXX", "x")), audio()}); }},
};

class WideRefusedTest : public TrackInfoTest, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(WideRefusedTest, GivesZeroAndLeavesTheRecordUntouched)
{
    const RefusedRow &row = GetParam();
    std::string path = row.existing ? writeFile("refused", row.make()) : pathOf("absent.mp3");
    TrackInfoW record = wide::patternedRecord(row.size);
    const std::u16string name = wide::wideName(path);
    EXPECT_EQ(ReadTrackInfoW(row.nullName ? nullptr : reinterpret_cast<const WCHAR *>(name.c_str()), &record), 0);
    // Compared byte by byte with a fresh record of the same size, so padding and fields no other
    // check names are covered too.
    EXPECT_EQ(wide::recordBytes(record), wide::recordBytes(wide::patternedRecord(row.size)));
    // Bad arguments are judged before the scratch is allocated; the remaining rows have to reach
    // the file to fail, so nothing is claimed of their calls.
    if (row.size < TRACKINFOW_FIRST_SIZE || row.nullName) {
        EXPECT_TRUE(platformOperations().empty()) << "refused before any platform call";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, WideRefusedTest, ::testing::ValuesIn(kRefused), rowName<RefusedRow>);

TEST_F(TrackInfoTest, ANullRecordGivesZeroWithoutAnyPlatformCall)
{
    // The file is real and has a title, so the missing record alone explains the 0.
    std::string path = writeFile("song.mp3", titledSong("x"));
    const std::u16string name = wide::wideName(path);
    EXPECT_EQ(ReadTrackInfoW(reinterpret_cast<const WCHAR *>(name.c_str()), nullptr), 0);
    EXPECT_TRUE(platformOperations().empty());
}

TEST_F(TrackInfoTest, ALargerRecordOfALaterVersionGetsThisVersionsFieldsOnly)
{
    std::string path = writeFile("song.mp3", titledSong("Later"));
    // Stands for a header that grew by 64 bytes; the record is accepted, and those bytes belong to
    // fields this reader does not know.
    const size_t kLater = sizeof(TrackInfoW) + 64;
    // A plain byte buffer filled with the pattern, so that a write into the extra 64 bytes can be
    // seen.
    std::vector<BYTE> memory(kLater, kUntouched);
    TrackInfoW *record = reinterpret_cast<TrackInfoW *>(memory.data());
    record->size = (DWORD)kLater;
    ASSERT_EQ(wide::readWide(path, record), 1);
    EXPECT_EQ(record->size, kLater) << "never written";
    EXPECT_EQ(Bytes(memory.begin() + sizeof(TrackInfoW), memory.end()), Bytes(64, kUntouched));
}

TEST_F(TrackInfoTest, EveryFieldIsWrittenSoAReusedRecordShowsNothingStale)
{
    // Gives each of the eleven tag fields a value that is neither empty nor 0, so whatever the
    // second read fails to write stays visible. A number pair is split: "1/2" is track 1 of 2,
    // "3/4" disc 3 of 4.
    std::string full = writeFile("full.flac",
                                 flac({flacBlock(kVorbisComment,
                                                 vorbisComment({"TITLE=t", "ARTIST=a", "ALBUM=b", "ALBUMARTIST=c", "GENRE=g",
                                                                "COMMENT=m", "DATE=2000", "TRACKNUMBER=1/2", "DISCNUMBER=3/4"}),
                                                 true)}));
    std::string bare = writeFile("bare.mp3", titledSong("Only a title"));
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(full, &record), 1);
    wide::expectFields(record, {u"t", u"a", u"b", u"c", u"g", u"m", 2000, 1, 2, 3, 4});
    // Reads into the same record without patterning it again; what it held from the FLAC file is
    // the point of the test.
    ASSERT_EQ(wide::readWide(bare, &record), 1);
    wide::expectFields(record, {u"Only a title", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0});
    // No audio the reader knows: the properties are 0 and the codec empty.
    EXPECT_EQ(record.durationMs, 0u);
    EXPECT_EQ(record.bitrate, 0u);
    EXPECT_EQ(record.sampleRate, 0u);
    EXPECT_EQ(record.channels, 0u);
    EXPECT_EQ(record.codec[0], 0);
    // Looks at the whole field, as stale letters behind a leading zero would pass the check of
    // codec[0].
    EXPECT_EQ(Bytes((const BYTE *)record.codec, (const BYTE *)record.codec + sizeof record.codec),
              Bytes(sizeof record.codec, 0));
}

TEST_F(TrackInfoTest, ACoverPictureAheadOfTheTextsCostsAFewReads)
{
    // 2 MiB is 512 windows of 4 KiB, so a reader that walked through the picture could not stay
    // near eight reads.
    const size_t kCover = 2 * 1024 * 1024;
    std::string path = writeFile("cover.mp3", join({id3v2(3, join({frame(3, "APIC", Bytes(kCover, 0xD8)),
                                                                    textFrame(3, "TIT2", "Behind")})),
                                                     audio()}));
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    wide::expectFields(record, {u"Behind", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0});
    // The tags' reads and the audio's first frames after the tag: none of the picture's 512 windows.
    EXPECT_LE(doubles::fileReads(), 8);
}

TEST_F(TrackInfoTest, AudioThatWouldSpendTheBudgetLeavesTheTagsAsReadTrackInfoReadsThem)
{
    // MPEG-1 layer III headers 4 bytes apart: every one a frame 417 bytes long that no second
    // header confirms, and each near a window's end costs two windows to judge.
    Bytes falseSyncs;
    // One frame on from a header is 417 = 4 * 104 + 1 bytes, which lands on the 0xFB of a later
    // header and not on its 0xFF, so no header finds a second one there. 64 KiB hold 16384 of
    // them.
    while (falseSyncs.size() < 64 * 1024)
        falseSyncs.insert(falseSyncs.end(), {0xFF, 0xFB, 0x90, 0x00});
    std::string path = writeFile("false-syncs.mp3", join({id3v2(3, textFrame(3, "TIT2", "Title")), falseSyncs}));
    TrackInfo ansi = patternedRecord();
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &ansi), 1);
    EXPECT_STREQ(ansi.title, "Title");
    doubles::resetPlatform();
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    // The same title as the ANSI read gave, with the other fields empty: running out of budget in
    // the audio must not cost the tags already found.
    wide::expectFields(record, {u"Title", u"", u"", u"", u"", u"", 0, 0, 0, 0, 0});
}

// A file cut at any length gives 0, or each text either as the whole file gives it or empty.
Bytes (*const kWholeFiles[])() = {
    [] { return join({id3v2(4, join({textFrame(4, "TIT2", "Title"), textFrame(4, "TRCK", "3/9")})), audio(20),
                      apeTag(apeItem("Artist", "Ape"), 1), makeTag("", "", "Album", "1999", "", 3)}); },
    [] { return flac({flacBlock(kVorbisComment, vorbisComment({"TITLE=Title", "ALBUMARTIST=Band"}), true)}); },
    [] { return wav(join({riffChunk("id3 ", id3v2(3, textFrame(3, "TIT2", "Title"))), infoList({{"IART", "Art"}})})); },
    [] { return mp4(join({textItem(kName, "Title"), box("trkn", dataBox(0, {0, 0, 0, 2, 0, 5, 0, 0}))})); },
};

// Tries each length from an empty file to one byte short of the whole, for several containers,
// with the uncut file's record as the reference.
TEST_F(TrackInfoTest, AFileCutAnywhereGivesWholeWideTextsOrNone)
{
    for (Bytes (*make)() : kWholeFiles) {
        const Bytes whole = make();
        std::string path = writeFile("whole", whole);
        TrackInfoW full = wide::patternedRecord();
        ASSERT_EQ(wide::readWide(path, &full), 1);
        for (size_t length = 0; length < whole.size(); ++length) {
            // Names the length in a failure, since thousands of cuts share the same checks.
            SCOPED_TRACE("a file of " + std::to_string(whole.size()) + " bytes cut to " + std::to_string(length));
            path = writeFile("cut", Bytes(whole.begin(), whole.begin() + length));
            TrackInfoW record = wide::patternedRecord();
            if (wide::readWide(path, &record) == 0) {
                // A cut that yields nothing must not have begun to fill the record either.
                ASSERT_EQ(wide::recordBytes(record), wide::recordBytes(wide::patternedRecord()));
                // The texts still hold the pattern here, so the comparison below would fail for no
                // reason.
                continue;
            }
            const WCHAR *got[] = {record.title, record.artist, record.album, record.albumArtist};
            const WCHAR *want[] = {full.title, full.artist, full.album, full.albumArtist};
            // 512 bytes are the field's 256 units, zeros included. A text cut to "Tit" fails both
            // halves of the check: it differs from "Title" and its first unit is not 0.
            for (size_t f = 0; f < 4; ++f)
                ASSERT_TRUE(memcmp(got[f], want[f], 512) == 0 || got[f][0] == 0) << "field " << f;
        }
    }
}

TEST_F(TrackInfoTest, TagsAtTheEndOfFilesLargerThan4GiBAreFound)
{
    // 5 GiB needs more than 32 bits: an offset cut to its low half would come out as 1 GiB and
    // miss the tags at the end.
    const uint64_t kFiveGiB = 5ull << 30;
    // Each tag gives fields the others lack, so the empty field tells which tag was missed: title
    // and genre (9 is Metal) from the ID3v1 trailer, artist from the APE tag, album from the ID3v2
    // tag.
    std::string path = writeSparseFile("large.mp3", kFiveGiB,
                                       join({apeTag(apeItem("Artist", "Far ape"), 1), makeTag("Far trailer", "", "", "", "", 9)}),
                                       id3v2(3, textFrame(3, "TALB", "Near")));
    if (path.empty())
        GTEST_SKIP() << "the file system cannot hold a sparse file of 5 GiB";
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), 1);
    wide::expectFields(record, {u"Far trailer", u"Far ape", u"Near", u"", u"Metal", u"", 0, 0, 0, 0, 0});
}

} // namespace
