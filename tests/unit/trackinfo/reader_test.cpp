// The export over real files: the exact platform calls, every way to 0 with the
// record untouched and everything released, and tags at the end of files of any size.
#include "trackinfo/tags/id3v1.h"
#include "trackinfo/tag_search.h"

#include "trackinfo_fixture.h"
#include "tests/unit/row_name.h"

using doubles::arg;
using doubles::filesScript;
using doubles::platformCalls;
using doubles::platformOperations;
using Ops = std::vector<std::string>;

namespace {

// The size, then the trailer from where it begins.
const Ops kTrailerRead = {"GlobalAlloc",      "GlobalLock", "CreateFileA",  "SetFilePointerEx", "SetFilePointerEx",
                          "ReadFile",         "CloseHandle", "GlobalUnlock", "GlobalFree"};
const Ops kSizeOnly = {"GlobalAlloc", "GlobalLock", "CreateFileA", "SetFilePointerEx",
                       "CloseHandle", "GlobalUnlock", "GlobalFree"};
const Ops kOpenFails = {"GlobalAlloc", "GlobalLock", "CreateFileA", "GlobalUnlock", "GlobalFree"};
// The trailer, then the file's first bytes for the tags that begin a file.
const Ops kTrailerThenHead = {"GlobalAlloc",      "GlobalLock",       "CreateFileA", "SetFilePointerEx",
                              "SetFilePointerEx", "ReadFile",         "SetFilePointerEx", "ReadFile",
                              "CloseHandle",      "GlobalUnlock",     "GlobalFree"};

TEST_F(TrackInfoTest, AFileOfExactlyOneTagIsReadWithTheseCalls)
{
    std::string path = writeFile("song.mp3", makeTag("Title", "Artist", "Album", "2001", "Comment", 0));
    TrackInfo record = {};
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &record), 1);
    EXPECT_STREQ(record.title, "Title");
    EXPECT_STREQ(record.genre, "Blues");

    ASSERT_EQ(platformOperations(), kTrailerRead);
    const auto &calls = platformCalls();
    EXPECT_EQ(calls[0].arguments, (std::vector<uint64_t>{0x42, sizeof(TagScratch)})) << "moveable, zero-filled";
    const uint64_t block = calls[1].arguments[0];

    const auto &open = calls[2].arguments;
    EXPECT_EQ(open[0], arg(path.c_str())) << "the host's name, as it is";
    EXPECT_EQ(open[1], 0x80000000u) << "GENERIC_READ";
    EXPECT_EQ(open[2], 1u) << "FILE_SHARE_READ: shares with readers only";
    EXPECT_EQ(open[3], 0u) << "no security attributes";
    EXPECT_EQ(open[4], 3u) << "OPEN_EXISTING";
    EXPECT_EQ(open[5], 0x08000080u) << "normal, sequential scan";
    EXPECT_EQ(open[6], 0u) << "no template";

    const auto &size = calls[3].arguments;
    const uint64_t file = size[0];
    EXPECT_NE(file, arg(INVALID_HANDLE_VALUE));
    EXPECT_EQ(size[1], 0u) << "no move";
    EXPECT_NE(size[2], 0u) << "the new position is the size";
    EXPECT_EQ(size[3], 2u) << "FILE_END";

    const auto &seek = calls[4].arguments;
    EXPECT_EQ(seek[0], file);
    EXPECT_EQ(seek[1], 0u) << "the trailer of a 128-byte file begins at 0";
    EXPECT_EQ(seek[3], 0u) << "FILE_BEGIN";

    const auto &read = calls[5].arguments;
    EXPECT_EQ(read[0], file);
    EXPECT_NE(read[1], 0u) << "the locked scratch block";
    EXPECT_EQ(read[2], 128u);
    EXPECT_NE(read[3], 0u) << "a count";
    EXPECT_EQ(read[4], 0u) << "no overlap";

    EXPECT_EQ(calls[6].arguments[0], file) << "closes what it opened";
    EXPECT_EQ(calls[7].arguments[0], block) << "unlocks the block it locked";
    EXPECT_EQ(calls[8].arguments[0], block) << "frees that block";
}

TEST_F(TrackInfoTest, TheRecordFromAFileIsTheRecordFromItsLast128Bytes)
{
    Bytes tag = makeTag(std::string(30, 'T'), std::string(30, 'A'), std::string(30, 'L'), "1987",
                        std::string(30, 'C'), 255);
    Bytes file(1000 + tag.size(), 0x55);
    memcpy(file.data() + 1000, tag.data(), tag.size());
    std::string path = writeFile("prefixed.mp3", file);

    TrackInfo fromFile = patternedRecord();
    TrackInfo fromBytes = patternedRecord();
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &fromFile), 1);
    ASSERT_TRUE(fillTrackInfo(tag.data(), &fromBytes));
    EXPECT_EQ(recordBytes(fromFile), recordBytes(fromBytes));
    EXPECT_EQ(platformOperations(), kTrailerRead) << "the trailer decides before anything else is read";
}

// Files the reader must turn down: each answers 0 after these calls, and the
// record stays as the host gave it.
struct RefusedRow {
    const char *name;
    std::string (*make)(TrackInfoTest &test);
    Ops calls;
};

const RefusedRow kRefused[] = {
    {"Missing", [](TrackInfoTest &t) { return t.pathOf("absent.mp3"); }, kOpenFails},
    {"Directory",
     [](TrackInfoTest &t) {
         std::filesystem::create_directory(t.pathOf("folder.mp3"));
         return t.pathOf("folder.mp3");
     },
     kOpenFails},
    {"HeldOpenElsewhere",
     [](TrackInfoTest &t) {
         std::string path = t.writeFile("busy.mp3", makeTag());
         doubles::holdOpenElsewhere(path);
         return path;
     },
     kOpenFails},
    {"Empty", [](TrackInfoTest &t) { return t.writeFile("empty.mp3", Bytes()); }, kSizeOnly},
    {"OneByteShort",
     [](TrackInfoTest &t) {
         Bytes tag = makeTag();
         tag.pop_back();
         return t.writeFile("short.mp3", tag);
     },
     kTrailerRead},
    {"ReadDeliversLess",
     [](TrackInfoTest &t) {
         filesScript().readLimit = 127;
         return t.writeFile("song.mp3", makeTag());
     },
     kTrailerRead},
    {"LowerCaseMarker",
     [](TrackInfoTest &t) {
         Bytes tag = makeTag();
         memcpy(tag.data(), "tag", 3);
         return t.writeFile("lower.mp3", tag);
     },
     kTrailerRead},
    {"ThirdMarkerByteNotG",
     [](TrackInfoTest &t) {
         Bytes tag = makeTag();
         tag[2] = 'X';
         return t.writeFile("tax.mp3", tag);
     },
     kTrailerRead},
    {"TagNotAtTheVeryEnd",
     [](TrackInfoTest &t) {
         Bytes file = makeTag();
         file.push_back(0);
         return t.writeFile("trailing.mp3", file);
     },
     kTrailerThenHead},
};

class TrackRefusedFileTest : public TrackInfoTest, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(TrackRefusedFileTest, GivesZeroAndLeavesTheRecordUntouched)
{
    std::string path = GetParam().make(*this);
    TrackInfo record = patternedRecord();
    EXPECT_EQ(ReadTrackInfo(path.c_str(), &record), 0);
    EXPECT_TRUE(untouched(record));
    EXPECT_EQ(platformOperations(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Files, TrackRefusedFileTest, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedRow> &info) { return std::string(info.param.name); });

// Another program has the file open while the host asks for its tag.
struct HolderRow {
    const char *name;
    DWORD access;
    DWORD shareMode;
    int result;
};

const DWORD kRead = GENERIC_READ;
const DWORD kWrite = doubles::kGenericWrite;
const DWORD kShareRead = FILE_SHARE_READ;
const DWORD kShareWrite = doubles::kShareWrite;

const HolderRow kHolders[] = {
    {"PlayerReadingSharingReaders", kRead, kShareRead, 1},
    {"ReaderSharingEverything", kRead, kShareRead | kShareWrite, 1},
    {"ReaderSharingNothing", kRead, 0, 0},
    {"WriterSharingReadersAndWriters", kRead | kWrite, kShareRead | kShareWrite, 0},
    {"WriterSharingReaders", kWrite, kShareRead, 0},
};

class TrackHeldFileTest : public TrackInfoTest, public ::testing::WithParamInterface<HolderRow> {};

TEST_P(TrackHeldFileTest, ReadsBesideReadersButNotBesideAWriter)
{
    std::string path = writeFile("playing.mp3", makeTag("Now Playing"));
    doubles::holdOpenElsewhere(path, GetParam().access, GetParam().shareMode);
    TrackInfo record = patternedRecord();
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &record), GetParam().result);
    if (GetParam().result == 1)
        EXPECT_STREQ(std::string(record.title, 11).c_str(), "Now Playing");
    else
        EXPECT_TRUE(untouched(record));
}

INSTANTIATE_TEST_SUITE_P(Holders, TrackHeldFileTest, ::testing::ValuesIn(kHolders), rowName<HolderRow>);

TEST_F(TrackInfoTest, NoScratchMemoryGivesZeroBeforeTouchingTheFile)
{
    std::string path = writeFile("song.mp3", makeTag());
    filesScript().allocFails = true;
    TrackInfo record = patternedRecord();
    EXPECT_EQ(ReadTrackInfo(path.c_str(), &record), 0);
    EXPECT_TRUE(untouched(record));
    EXPECT_EQ(platformOperations(), (Ops{"GlobalAlloc"}));
}

TEST_F(TrackInfoTest, ALockWithoutAnAddressFreesTheBlockAndGivesZero)
{
    std::string path = writeFile("song.mp3", makeTag());
    filesScript().lockYieldsNull = true;
    TrackInfo record = patternedRecord();
    EXPECT_EQ(ReadTrackInfo(path.c_str(), &record), 0);
    EXPECT_TRUE(untouched(record));
    EXPECT_EQ(platformOperations(), (Ops{"GlobalAlloc", "GlobalLock", "GlobalFree"})) << "nothing to unlock";
}

TEST_F(TrackInfoTest, ANullNameOrRecordGivesZeroWithoutAnyPlatformCall)
{
    std::string path = writeFile("song.mp3", makeTag());
    TrackInfo record = patternedRecord();
    EXPECT_EQ(ReadTrackInfo(nullptr, &record), 0);
    EXPECT_TRUE(untouched(record));
    EXPECT_EQ(ReadTrackInfo(path.c_str(), nullptr), 0);
    EXPECT_TRUE(platformOperations().empty());
}

// Sizes around the 4 GiB line; the holes take no disk.
struct LargeRow {
    const char *name;
    uint64_t size;
};

const LargeRow kLarge[] = {
    // The tag begins at 0xFFFFFFFF, the one low half a 32-bit move reports as failure.
    {"TagAtFFFFFFFF", 0xFFFFFFFFull + 128},
    {"TagAt4GiB", 0x100000000ull + 128},
    {"FiveGiBAndABit", 5ull * 1024 * 1024 * 1024 + 3},
};

class TrackLargeFileTest : public TrackInfoTest, public ::testing::WithParamInterface<LargeRow> {};

TEST_P(TrackLargeFileTest, ATagAtTheEndIsRead)
{
    std::string path = writeSparseFile("large.mp3", GetParam().size, makeTag("Far Away", "Artist", "Album", "2024",
                                                                             "Comment", 79));
    if (path.empty())
        GTEST_SKIP() << "the file system cannot hold a sparse file of " << GetParam().size << " bytes";

    TrackInfo record = {};
    ASSERT_EQ(ReadTrackInfo(path.c_str(), &record), 1);
    EXPECT_STREQ(record.title, "Far Away");
    EXPECT_STREQ(record.genre, "Hard Rock");
}

INSTANTIATE_TEST_SUITE_P(Sizes, TrackLargeFileTest, ::testing::ValuesIn(kLarge),
                         [](const ::testing::TestParamInfo<LargeRow> &info) { return std::string(info.param.name); });

} // namespace
