// The numbers of ReplayGain as the tags write them: decimal texts read without the C runtime's
// locale, and RVA2's binary adjustment and peak of any width.
#include "trackinfo/records/gain_values.h"
#include "trackinfo/tags/rva2.h"

#include "tests/unit/row_name.h"

#include <locale.h>

#include <string>
#include <vector>

namespace {

struct DecimalRow {
    const char *name;
    const char *text;
    bool number;
    double value;
};

void PrintTo(const DecimalRow &row, std::ostream *out)
{
    *out << row.name;
}

const DecimalRow kDecimals[] = {
    {"NegativeDb", "-6.48 dB", true, -6.48},
    {"PlusSign", "+1.2 dB", true, 1.2},
    {"PlainPeak", "0.988547", true, 0.988547},
    {"Integer", "-2816", true, -2816},
    {"LowerCaseUnit", "-3.00 db", true, -3.0},
    {"UnitWithoutSpace", "-3.5dB", true, -3.5},
    {"SpacesAround", "  4.25 dB  ", true, 4.25},
    {"NoLeadingDigit", ".5", true, 0.5},
    {"NoDigitAfterPoint", "7.", true, 7.0},
    {"ManyDigits", "1.2345678901234567890123", true, 1.2345678901234567},
    {"Empty", "", false, 0},
    {"Spaces", "   ", false, 0},
    {"SignAlone", "-", false, 0},
    {"PointAlone", ".", false, 0},
    {"Word", "loud", false, 0},
    {"CommaAsDecimalMark", "-6,48 dB", false, 0},
    {"OtherUnit", "-6.48 LU", false, 0},
    {"TwoNumbers", "1.0 2.0", false, 0},
    {"UnitAlone", "dB", false, 0},
    {"TwoSigns", "+-1", false, 0},
    {"Exponent", "1e3", false, 0},
};

class DecimalTest : public ::testing::TestWithParam<DecimalRow> {};

TEST_P(DecimalTest, ReadsTheNumberOrNone)
{
    const DecimalRow &row = GetParam();
    double value = 12345;
    ASSERT_EQ(readDecimal(row.text, (DWORD)strlen(row.text), &value) != 0, row.number);
    if (row.number) {
        EXPECT_NEAR(value, row.value, 1e-9);
    } else {
        EXPECT_EQ(value, 12345) << "left as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, DecimalTest, ::testing::ValuesIn(kDecimals), rowName<DecimalRow>);

TEST(DecimalLocaleTest, AHostsCommaLocaleChangesNothing)
{
    const char *comma[] = {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "German_Germany.1252"};
    const char *set = NULL;
    for (const char *name : comma)
        if (!set)
            set = setlocale(LC_NUMERIC, name);
    if (!set)
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    double value = 0;
    const bool read = readDecimal("-6.48 dB", 8, &value);
    setlocale(LC_NUMERIC, "C");
    ASSERT_TRUE(read);
    EXPECT_NEAR(value, -6.48, 1e-9);
}

// RVA2 ------------------------------------------------------------------------------------------

typedef std::vector<BYTE> Bytes;

struct Channel {
    BYTE type;
    short adjustment;
    BYTE bits;
    Bytes peak;
};

Bytes rva2(const std::string &identification, std::initializer_list<Channel> channels)
{
    Bytes frame(identification.begin(), identification.end());
    frame.push_back(0);
    for (const Channel &channel : channels) {
        frame.push_back(channel.type);
        frame.push_back((BYTE)((unsigned short)channel.adjustment >> 8));
        frame.push_back((BYTE)channel.adjustment);
        frame.push_back(channel.bits);
        frame.insert(frame.end(), channel.peak.begin(), channel.peak.end());
    }
    return frame;
}

const BYTE kMaster = 1;
const BYTE kFrontRight = 3;
const DWORD kTrackGainBit = 1, kTrackPeakBit = 2, kAlbumGainBit = 4, kAlbumPeakBit = 8;

struct Rva2Row {
    const char *name;
    Bytes frame;
    DWORD held;
    float gain;
    float peak;
};

void PrintTo(const Rva2Row &row, std::ostream *out)
{
    *out << row.name;
}

// Adjustments count 1/512 dB: -1152 is -2.25 dB, 640 is 1.25 dB.
const Rva2Row kRva2[] = {
    {"NoPeakBits", rva2("track", {{kMaster, -1152, 0, {}}}), kTrackGainBit, -2.25f, 0},
    {"EightBits", rva2("track", {{kMaster, -1152, 8, {0x40}}}), kTrackGainBit | kTrackPeakBit, -2.25f, 0.5f},
    {"SixteenBits", rva2("track", {{kMaster, -1152, 16, {0x60, 0x00}}}), kTrackGainBit | kTrackPeakBit, -2.25f, 0.75f},
    {"ThirtyTwoBits", rva2("track", {{kMaster, 640, 32, {0x80, 0, 0, 0}}}), kTrackGainBit | kTrackPeakBit, 1.25f, 1.0f},
    {"TwelveBitsInTwoBytes", rva2("track", {{kMaster, 0, 12, {0x04, 0x00}}}), kTrackGainBit | kTrackPeakBit, 0, 0.5f},
    {"PeakRunsPastTheFrame", rva2("track", {{kMaster, -1152, 16, {0x40}}}), kTrackGainBit, -2.25f, 0},
    {"MasterAfterAnotherChannel", rva2("track", {{kFrontRight, -512, 8, {0x20}}, {kMaster, 640, 8, {0x40}}}),
     kTrackGainBit | kTrackPeakBit, 1.25f, 0.5f},
    {"FirstChannelWithoutMaster", rva2("track", {{kFrontRight, -512, 8, {0x20}}, {4, 640, 8, {0x40}}}),
     kTrackGainBit | kTrackPeakBit, -1.0f, 0.25f},
    {"AfterAPeakThatRunsPast", rva2("track", {{kFrontRight, -512, 64, {0x20}}, {kMaster, 640, 8, {0x40}}}),
     kTrackGainBit, -1.0f, 0},
    {"Album", rva2("Album", {{kMaster, 640, 16, {0x40, 0x00}}}), kAlbumGainBit | kAlbumPeakBit, 1.25f, 0.5f},
    {"OtherIdentification", rva2("normalize", {{kMaster, 640, 8, {0x40}}}), 0, 0, 0},
    {"NoChannel", rva2("track", {}), 0, 0, 0},
    {"ChannelHeaderCut", Bytes{'t', 'r', 'a', 'c', 'k', 0, kMaster, 0xFE}, 0, 0, 0},
    {"IdentificationUnended", Bytes{'t', 'r', 'a', 'c', 'k'}, 0, 0, 0},
};

class Rva2Test : public ::testing::TestWithParam<Rva2Row> {};

TEST_P(Rva2Test, OffersTheChosenChannelsGainAndPeak)
{
    const Rva2Row &row = GetParam();
    SecondaryGains gains = {};
    offerRva2(row.frame.data(), (DWORD)row.frame.size(), &gains);
    ASSERT_EQ(gains.held, row.held);
    const int gainAt = row.held & (kAlbumGainBit | kAlbumPeakBit) ? 2 : 0;
    if (row.held & (kTrackGainBit | kAlbumGainBit)) {
        EXPECT_FLOAT_EQ(gains.values[gainAt], row.gain);
    }
    if (row.held & (kTrackPeakBit | kAlbumPeakBit)) {
        EXPECT_FLOAT_EQ(gains.values[gainAt + 1], row.peak);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, Rva2Test, ::testing::ValuesIn(kRva2), rowName<Rva2Row>);

} // namespace
