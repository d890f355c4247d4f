// Table rows of whole audio files and the properties each gives; each format's table
// instantiates the test of audio_rows_test.cpp.
#pragma once

#include "audio_builders.h"
#include "tests/unit/row_name.h"

#include <ostream>

struct AudioRow {
    const char *name;
    Bytes (*make)();
    BOOL known;
    AudioContainer container;
    AudioCodec codec;
    DWORD durationMs, bitrate, sampleRate, channels;
};

inline void PrintTo(const AudioRow &row, std::ostream *out)
{
    *out << row.name;
}

class AudioRowTest : public TrackInfoTest, public ::testing::WithParamInterface<AudioRow> {};

#define AUDIO_ROWS(group, rows) \
    INSTANTIATE_TEST_SUITE_P(group, AudioRowTest, ::testing::ValuesIn(rows), rowName<AudioRow>)
