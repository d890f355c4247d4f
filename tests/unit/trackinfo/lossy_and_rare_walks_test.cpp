// The walks of SV8's packets and TAK's metadata blocks are bounded by the read budget: a file
// of more tiny packets or empty blocks ahead of its header than the budget holds ends the walk
// within it, refused.
#include "audio_rows.h"
#include "lossy_and_rare_builders.h"

using namespace audio;

namespace {

const size_t kTinyParts = 700000;

struct WalkRow {
    const char *name;
    Bytes (*make)();
    AudioContainer container;
};

void PrintTo(const WalkRow &row, std::ostream *out)
{
    *out << row.name;
}

Bytes repeated(const Bytes &part, size_t count)
{
    Bytes all;
    all.reserve(part.size() * count);
    for (size_t i = 0; i < count; ++i)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const WalkRow kWalks[] = {
    {"Sv8EmptyPackets",
     [] { return mpck(join({repeated(sv8Packet("EI", Bytes()), kTinyParts), sv8StreamHeader(44100, 0, 0, 2)})); },
     kMusepackStream},
    {"TakEmptyBlocks", [] { return tak(join({repeated({5, 0, 0, 0}, kTinyParts), takStreamInfo(44100, 44100, 2)}), 0); },
     kTakStream},
};

class WalkTest : public TrackInfoTest, public ::testing::WithParamInterface<WalkRow> {};

TEST_P(WalkTest, EndsWithinTheBudget)
{
    std::string path = writeFile("walk", GetParam().make());
    AudioProperties got;
    EXPECT_FALSE(readPropertiesOf(path, &got));
    EXPECT_EQ(got.container, GetParam().container);
    // The walk went on as far as the budget let it; the fixture checks it went no further.
    EXPECT_GT(doubles::bytesDelivered(), kReadLimit - kWindowSize);
}

INSTANTIATE_TEST_SUITE_P(Formats, WalkTest, ::testing::ValuesIn(kWalks), rowName<WalkRow>);

} // namespace
