/*
 * Writes each row's file, reads it into a patterned record and checks the result, then the tag
 * fields on 1 or, otherwise, that no byte changed.
 */
#include "wide_rows.h"

TEST_P(WideFileRowTest, GivesItsResultAndTagFields)
{
    const wide::Row &row = GetParam();
    std::string path = writeFile("track", row.make());
    TrackInfoW record = wide::patternedRecord();
    ASSERT_EQ(wide::readWide(path, &record), row.result);
    if (row.result == 1)
        wide::expectFields(record, row.fields);
    else
        EXPECT_EQ(wide::recordBytes(record), wide::recordBytes(wide::patternedRecord()));
}
