// The tag reader called over and over on files that change between calls (their size, an
// ID3v2 tag at their start, the trailer's marker and genre) while the platform now and then
// fails a call or delivers short reads. Each call answers 0 or 1 as the file's tags say (the
// trailer first), a 0 leaves the record untouched, and nothing stays open or allocated from
// one call to the next.
#include "reliability.h"

#include "files_double.h"
#include "platform_calls.h"
#include "tests/unit/trackinfo/tag_builders.h"

#include <gtest/gtest.h>
#include <readtrackinfo.h>

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>

using reliability::Random;

namespace {

// The failures the reader examines: each gives 0. The others would leave a handle or
// block behind in the double, which the fault table covers.
const char *const kFailable[] = {"GlobalAlloc", "GlobalLock", "CreateFileA", "SetFilePointerEx", "ReadFile"};
const BYTE kUntouched = 0xEE;
const size_t kSizes[] = {0, 3, 127, 128, 129, 500};
const DWORD kShortReads[] = {0, 1, 127};

class TrackInfoSequenceTest : public ::testing::TestWithParam<uint64_t> {
protected:
    std::string directory, path;
    reliability::Trail trail;
    std::vector<BYTE> contents;
    std::string headTitle; // the title of the ID3v2 tag the file begins with, if any
    bool exists = false;
    bool platformFails = false;

    void SetUp() override
    {
        doubles::resetPlatform();
        std::string pattern = ::testing::TempDir() + "trackinfo-sequence-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        directory = pattern;
        path = directory + "/track.mp3";
    }

    void TearDown() override
    {
        doubles::resetPlatform();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    void rewrite(Random &random)
    {
        contents.assign(random.pick(kSizes), 0);
        for (BYTE &byte : contents)
            byte = (BYTE)random.below(256);
        if (contents.size() >= 128 && random.percent(70))
            memcpy(contents.data() + contents.size() - 128, random.percent(90) ? "TAG" : "TAg", 3);
        // Ahead of the bytes that hold the trailer, so it does not touch them.
        headTitle.clear();
        if (random.percent(40)) {
            headTitle = "Head " + std::to_string(random.below(1000));
            Bytes head = tags::id3v2(3, tags::textFrame(3, "TIT2", headTitle));
            contents.insert(contents.begin(), head.begin(), head.end());
        }
        exists = random.percent(90);
        unlink(path.c_str());
        if (exists) {
            int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(file, 0);
            ASSERT_EQ(write(file, contents.data(), contents.size()), (ssize_t)contents.size());
            close(file);
        }
        trail.add("file of " + std::to_string(contents.size()) + " bytes" + (headTitle.empty() ? "" : ", ID3v2 first") +
                  (exists ? "" : ", removed"));
    }
};

TEST_P(TrackInfoSequenceTest, EveryCallAnswersFromTheFileAndGivesEverythingBack)
{
    Random random(GetParam());
    const int steps = reliability::sequenceSteps();
    for (int i = 0; i < steps; ++i) {
        SCOPED_TRACE("seed " + std::to_string(GetParam()) + ", step " + std::to_string(i));
        doubles::resetLogOnly();
        switch (random.below(4)) {
        case 0:
            rewrite(random);
            break;
        case 1:
            doubles::stopFailing();
            doubles::filesScript().readLimit = 0xFFFFFFFFu;
            platformFails = random.percent(60);
            if (platformFails && random.percent(50))
                doubles::failOperation(random.pick(kFailable), doubles::kEveryCall);
            else if (platformFails)
                doubles::filesScript().readLimit = random.pick(kShortReads);
            trail.add(platformFails ? "platform: a call fails or reads fall short" : "platform: works");
            break;
        default: {
            TrackInfo record;
            memset(&record, kUntouched, sizeof record);
            const int result = ReadTrackInfo(path.c_str(), &record);
            trail.add("ReadTrackInfo -> " + std::to_string(result));
            const bool trailer = exists && contents.size() >= 128 &&
                                 memcmp(contents.data() + contents.size() - 128, "TAG", 3) == 0;
            const bool tagged = trailer || (exists && !headTitle.empty());
            ASSERT_TRUE(result == 0 || result == 1) << trail.text();
            ASSERT_TRUE(result == 0 || tagged) << "a 1 only for a tagged file" << trail.text();
            ASSERT_TRUE(platformFails || result == (int)tagged) << "a working platform reads every tag"
                                                                << trail.text();
            const BYTE *bytes = reinterpret_cast<const BYTE *>(&record);
            for (size_t b = 0; b < sizeof record && result == 0; ++b)
                ASSERT_EQ(bytes[b], kUntouched) << "a 0 leaves byte " << b << " untouched" << trail.text();
            ASSERT_TRUE(result == 0 || !trailer || memcmp(record.title, contents.data() + contents.size() - 125, 30) == 0)
                << trail.text();
            ASSERT_TRUE(result == 0 || trailer || std::string(record.title) == headTitle)
                << trail.text();
            ASSERT_EQ(doubles::liveFileHandles(), 0) << trail.text();
            ASSERT_EQ(doubles::liveGlobalBlocks(), 0) << trail.text();
            ASSERT_EQ(doubles::callsOnReleasedObjects(), 0) << trail.text();

            // The wide export on the same file: a tag at either end gives 1, the ID3v2 title first.
            TrackInfoW wide;
            memset(&wide, kUntouched, sizeof wide);
            wide.size = sizeof wide;
            const std::vector<WCHAR> name(path.begin(), path.end() + 1);
            const int wideResult = ReadTrackInfoW(name.data(), &wide);
            trail.add("ReadTrackInfoW -> " + std::to_string(wideResult));
            ASSERT_TRUE(wideResult == 0 || wideResult == 1) << trail.text();
            ASSERT_TRUE(platformFails || !tagged || wideResult == 1) << "a working platform reads every tag"
                                                                     << trail.text();
            const BYTE *wideBytes = reinterpret_cast<const BYTE *>(&wide);
            for (size_t b = sizeof(DWORD); b < sizeof wide && wideResult == 0; ++b)
                ASSERT_EQ(wideBytes[b], kUntouched) << "a 0 leaves byte " << b << " untouched" << trail.text();
            ASSERT_EQ(wide.size, sizeof wide) << trail.text();
            if (wideResult == 1 && !headTitle.empty()) {
                const std::u16string title(reinterpret_cast<const char16_t *>(wide.title));
                ASSERT_EQ(title, std::u16string(headTitle.begin(), headTitle.end())) << trail.text();
            }
            ASSERT_EQ(doubles::liveFileHandles(), 0) << trail.text();
            ASSERT_EQ(doubles::liveGlobalBlocks(), 0) << trail.text();
            ASSERT_EQ(doubles::callsOnReleasedObjects(), 0) << trail.text();
            break;
        }
        }
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, TrackInfoSequenceTest, ::testing::ValuesIn(reliability::sequenceSeeds()),
                         reliability::seedName);

} // namespace
