// Table rows of whole files: each gives its result and the whole record, the bytes the host
// left included. The test runs in file_rows_test.cpp; each format's table instantiates it.
#pragma once

#include "tag_builders.h"
#include "tests/unit/row_name.h"

#include <ostream>

struct FileRow {
    const char *name;
    Bytes (*make)();
    int result;
    tags::Fields fields; // what a result of 1 fills in
};

// Names the row in test names and failure messages instead of dumping its bytes.
inline void PrintTo(const FileRow &row, std::ostream *out)
{
    *out << row.name;
}

class TrackFileRowTest : public TrackInfoTest, public ::testing::WithParamInterface<FileRow> {};

#define TRACK_FILE_ROWS(group, rows) \
    INSTANTIATE_TEST_SUITE_P(group, TrackFileRowTest, ::testing::ValuesIn(rows), rowName<FileRow>)
