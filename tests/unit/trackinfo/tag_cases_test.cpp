// The shared table of tag files over the stand-in: each file gives its result and
// the whole record, untouched bytes included, that the Wine host expects as well.
#include "tests/fixtures/tag_cases.h"

#include "trackinfo_fixture.h"

#include <ostream>

namespace tag_cases {

// Names the row in test names and failure messages instead of dumping its bytes.
void PrintTo(const TagCase &tagCase, std::ostream *out)
{
    *out << tagCase.name;
}

} // namespace tag_cases

namespace {

using tag_cases::TagCase;

class TrackTagCaseTest : public TrackInfoTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(TrackTagCaseTest, GivesTheTablesResultAndWholeRecord)
{
    const TagCase &tagCase = GetParam();
    tag_cases::Bytes file = tag_cases::fileOf(tagCase);
    std::string path = writeFile("case.mp3", Bytes(file.begin(), file.end()));

    TrackInfo record;
    memset(&record, tag_cases::kUntouched, sizeof record);
    EXPECT_EQ(ReadTrackInfo(path.c_str(), &record), tagCase.result);
    EXPECT_EQ(recordBytes(record), tag_cases::expectedRecord(tagCase));
}

INSTANTIATE_TEST_SUITE_P(Files, TrackTagCaseTest, ::testing::ValuesIn(tag_cases::kTagCases),
                         [](const ::testing::TestParamInfo<TagCase> &info) { return std::string(info.param.name); });

} // namespace
