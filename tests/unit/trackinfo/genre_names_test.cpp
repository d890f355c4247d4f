// The genre table: every slot's shape, and the names whose spelling a copy from memory gets
// wrong; the list itself is written once, in the table.
#include "trackinfo/records/genre_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const int kSlots = 81;
const size_t kSlotBytes = 32;

// The list's own spellings, its punctuation, and its first and last slots.
const struct {
    int code;
    const char *name;
} kSpellings[] = {
    {0, "Blues"},        {7, "Hip-Hop"},       {14, "R&B"},       {25, "Euro-Techno"},
    {27, "Trip-Hop"},    {29, "Jazz+Funk"},    {40, "AlternRock"}, {60, "Top 40"},
    {62, "Pop/Funk"},    {67, "Psychadelic"},  {71, "Lo-Fi"},     {78, "Rock & Roll"},
    {80, "Unknown"},
};

TEST(TrackGenreNames, HoldsEightyOneSlotsOfThirtyTwoBytes)
{
    EXPECT_EQ(sizeof(GenreNames), kSlots * kSlotBytes);
}

TEST(TrackGenreNames, EverySlotHoldsANameOneZeroAndSpacesToTheEnd)
{
    for (int code = 0; code < kSlots; ++code) {
        const std::string slot(GenreNames[code].bytes, kSlotBytes);
        const size_t end = slot.find('\0');
        ASSERT_NE(end, std::string::npos) << "slot " << code;
        EXPECT_TRUE(end > 0 && slot[0] != ' ' && slot[end - 1] != ' ') << "slot " << code << ": a name, unpadded";
        EXPECT_EQ(slot.substr(end + 1), std::string(kSlotBytes - end - 1, ' ')) << "slot " << code;
    }
}

TEST(TrackGenreNames, SpellsTheNamesAsTheListDoes)
{
    for (const auto &spelling : kSpellings)
        EXPECT_STREQ(GenreNames[spelling.code].bytes, spelling.name) << "slot " << spelling.code;
}

} // namespace
