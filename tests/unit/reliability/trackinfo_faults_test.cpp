// Every platform call the tag reader makes fails in turn (on every call, and on the first
// only) for files of each kind, the ID3v1 trailer and every other tag, through both exports.
// A failure it examines gives 0 with the record untouched;
// any other leaves the result and record of the run without the fault. Either way the
// file it opened is closed once and the block it took is unlocked and freed once.
#include "reliability.h"

#include "files_double.h"
#include "platform_calls.h"
#include "tests/unit/trackinfo/tag_builders.h"

#include <gtest/gtest.h>
#include <readtrackinfo.h>

#include <ctype.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace {

const char *const kOperations[] = {"GlobalAlloc",         "GlobalLock",          "CreateFileA", "CreateFileW",
                                   "SetFilePointerEx",    "ReadFile",            "MultiByteToWideChar",
                                   "WideCharToMultiByte", "CloseHandle",         "GlobalUnlock", "GlobalFree"};
// The reader gives 0 when one of these fails; it does not look at the others.
const char *const kExamined[] = {"GlobalAlloc", "GlobalLock",          "CreateFileA",        "CreateFileW",
                                 "SetFilePointerEx", "ReadFile", "MultiByteToWideChar", "WideCharToMultiByte"};
const int kModes[] = {doubles::kEveryCall, 1};

Bytes tagged(size_t before)
{
    Bytes file(before + 128, 0x55);
    BYTE *tag = file.data() + before;
    memcpy(tag, "TAG", 3);
    memcpy(tag + 3, "Title", 5);
    memcpy(tag + 93, "1999", 4);
    tag[127] = 17;
    return file;
}

Bytes oneByteShort()
{
    Bytes file = tagged(0);
    file.pop_back();
    return file;
}

struct FileKind {
    const char *name;
    bool exists;
    Bytes contents;
};

void PrintTo(const FileKind &kind, std::ostream *out)
{
    *out << kind.name;
}

const FileKind kFiles[] = {
    {"one tag", true, tagged(0)},
    {"audio then tag", true, tagged(1000)},
    {"one byte short", true, oneByteShort()},
    {"no tag", true, Bytes(300, 0x41)},
    {"missing", false, {}},
    {"ID3v2 tag", true,
     tags::join({tags::id3v2(4, tags::join({tags::textFrame(4, "TIT2", "Title"),
                                           tags::frame(4, "TPE1", tags::textBody(tags::kUtf8, tags::bytes("Artist")))})),
                 tags::audio(5000)})},
    {"APE tag", true, tags::join({tags::audio(), tags::apeTag(tags::apeItem("Title", "Title"), 1)})},
    {"FLAC", true, tags::flac({tags::flacBlock(tags::kVorbisComment, tags::vorbisComment({"TITLE=Title"}), true)})},
    {"Ogg Vorbis", true,
     tags::oggStream(1, {tags::vorbisIdentification(), tags::vorbisCommentPacket(tags::vorbisComment({"TITLE=Title"}))})},
    {"MP4", true, tags::mp4(tags::textItem(tags::kName, "Title"))},
    {"WAV", true, tags::wav(tags::join({tags::riffChunk("id3 ", tags::id3v2(3, tags::textFrame(3, "TIT2", "T"))),
                                        tags::infoList({{"IART", "Artist"}})}))},
    {"ID3v2, APE and trailer", true,
     tags::join({tags::id3v2(3, tags::textFrame(3, "TIT2", "T")), tags::audio(),
                 tags::apeTag(tags::apeItem("Artist", "A"), 1), tagged(0)})},
};

struct Outcome {
    int result;
    Bytes record;
    std::vector<std::string> operations;
};

class TrackInfoFaultTest : public ::testing::TestWithParam<FileKind> {
protected:
    static int injected, reached;
    std::string directory, path;

    static void TearDownTestSuite()
    {
        std::cout << "trackinfo: " << injected << " faults injected, " << reached << " of them on a call made\n";
    }

    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "trackinfo-faults-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        directory = pattern;
        path = directory + "/track.mp3";
        if (GetParam().exists) {
            int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(file, 0);
            ASSERT_EQ(write(file, GetParam().contents.data(), GetParam().contents.size()),
                      (ssize_t)GetParam().contents.size());
            close(file);
        }
    }

    void TearDown() override
    {
        doubles::resetPlatform();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    // How often the calls named take the handle as their first argument.
    static int callsWith(const char *operation, uint64_t handle)
    {
        int count = 0;
        for (const doubles::PlatformCall &call : doubles::platformCalls())
            count += call.operation == operation && !call.arguments.empty() && call.arguments[0] == handle;
        return count;
    }

    Outcome run(const char *failing, int times, bool wide)
    {
        doubles::resetPlatform();
        if (failing)
            doubles::failOperation(failing, times);
        Outcome outcome;
        if (wide) {
            TrackInfoW record;
            memset(&record, kUntouched, sizeof record);
            record.size = sizeof record;
            const std::vector<WCHAR> name(path.begin(), path.end() + 1);
            outcome.result = ReadTrackInfoW(name.data(), &record);
            const BYTE *bytes = reinterpret_cast<const BYTE *>(&record);
            outcome.record.assign(bytes, bytes + sizeof record);
        } else {
            TrackInfo record;
            memset(&record, kUntouched, sizeof record);
            outcome.result = ReadTrackInfo(path.c_str(), &record);
            const BYTE *bytes = reinterpret_cast<const BYTE *>(&record);
            outcome.record.assign(bytes, bytes + sizeof record);
        }
        outcome.operations = reliability::operations();

        // The handles are not logged as results, so they are taken from the calls that use them.
        const std::vector<doubles::PlatformCall> &calls = doubles::platformCalls();
        auto firstUse = [&](const char *operation) -> const doubles::PlatformCall * {
            for (const doubles::PlatformCall &call : calls)
                if (call.operation == operation)
                    return &call;
            return nullptr;
        };
        if (const doubles::PlatformCall *lock = firstUse("GlobalLock")) {
            const uint64_t block = lock->arguments[0];
            const bool locked = !(failing && std::string(failing) == "GlobalLock");
            EXPECT_EQ(callsWith("GlobalUnlock", block), locked ? 1 : 0) << "the block is unlocked once if locked";
            EXPECT_EQ(callsWith("GlobalFree", block), 1) << "the block is freed once";
        }
        if (const doubles::PlatformCall *seek = firstUse("SetFilePointerEx"))
            EXPECT_EQ(callsWith("CloseHandle", seek->arguments[0]), 1) << "the file is closed once";
        else
            EXPECT_EQ(std::count(outcome.operations.begin(), outcome.operations.end(), "CloseHandle"), 0)
                << "nothing was opened, so nothing is closed";
        EXPECT_EQ(doubles::callsOnReleasedObjects(), 0) << "no call reaches a closed handle or freed block";
        return outcome;
    }
};
int TrackInfoFaultTest::injected = 0;
int TrackInfoFaultTest::reached = 0;

TEST_P(TrackInfoFaultTest, EachFailingCallGivesZeroOrIsIgnoredAndEverythingIsGivenBack)
{
    for (bool wide : {false, true}) {
        const Outcome baseline = run(nullptr, 0, wide);
        for (const char *operation : kOperations) {
            for (int times : kModes) {
                SCOPED_TRACE(std::string(GetParam().name) + ", " + operation + " failing " +
                             (times == doubles::kEveryCall ? "on every call" : "once") +
                             (wide ? ", ReadTrackInfoW" : ", ReadTrackInfo"));
                ++injected;
                const Outcome got = run(operation, times, wide);
                const bool reachesIt = std::find(baseline.operations.begin(), baseline.operations.end(), operation) !=
                                       baseline.operations.end();
                reached += reachesIt;
                const bool isExamined =
                    std::find_if(std::begin(kExamined), std::end(kExamined), [&](const char *name) {
                        return std::string(name) == operation;
                    }) != std::end(kExamined);
                if (reachesIt && isExamined) {
                    EXPECT_EQ(got.result, 0);
                    Bytes untouched(got.record.size(), kUntouched);
                    if (wide)
                        memcpy(untouched.data(), &baseline.record[0], sizeof(DWORD));
                    EXPECT_EQ(got.record, untouched) << "a 0 leaves the record untouched";
                    continue;
                }
                EXPECT_EQ(got.operations, baseline.operations) << "the reader goes on as without the fault";
                EXPECT_EQ(got.result, baseline.result);
                EXPECT_EQ(got.record, baseline.record);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, TrackInfoFaultTest, ::testing::ValuesIn(kFiles),
                         rowName<FileKind>);

} // namespace
