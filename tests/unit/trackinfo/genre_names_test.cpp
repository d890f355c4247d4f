// The genre table: every slot against the ID3v1 list, its terminating zero and its spaces.
#include "trackinfo/records/genre_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char *const kExpectedNames[] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal",
    "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip",
    "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk",
    "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Unknown",
};

TEST(TrackGenreNames, HoldsEightyOneSlotsOfThirtyTwoBytes)
{
    EXPECT_EQ(sizeof(GenreNames), 81u * 32u);
    EXPECT_EQ(sizeof(kExpectedNames) / sizeof(kExpectedNames[0]), 81u);
}

TEST(TrackGenreNames, EverySlotHoldsItsNameOneZeroAndSpacesToTheEnd)
{
    for (int code = 0; code < 81; ++code) {
        std::string expected = std::string(kExpectedNames[code]) + '\0';
        expected += std::string(32 - expected.size(), ' ');
        EXPECT_EQ(std::string(GenreNames[code].bytes, 32), expected) << "slot " << code;
    }
}

} // namespace
