#include "file_rows.h"

TEST_P(TrackFileRowTest, GivesItsResultAndWholeRecord)
{
    const FileRow &row = GetParam();
    std::string path = writeFile("track", row.make());
    TrackInfo record = patternedRecord();
    EXPECT_EQ(ReadTrackInfo(path.c_str(), &record), row.result);
    const Bytes expected = row.result == 1 ? tags::recordOf(row.fields) : Bytes(sizeof record, kUntouched);
    EXPECT_EQ(recordBytes(record), expected);
}
