// The test every table of audio files runs: the answer and all six properties.
#include "audio_rows.h"

TEST_P(AudioRowTest, GivesTheRowsProperties)
{
    const AudioRow &row = GetParam();
    std::string path = writeFile("audio", row.make());
    AudioProperties got;
    EXPECT_EQ(readPropertiesOf(path, &got), row.known);
    EXPECT_EQ(got.container, row.container);
    EXPECT_EQ(got.codec, row.codec);
    EXPECT_EQ(got.durationMs, row.durationMs);
    EXPECT_EQ(got.bitrate, row.bitrate);
    EXPECT_EQ(got.sampleRate, row.sampleRate);
    EXPECT_EQ(got.channels, row.channels);
}
