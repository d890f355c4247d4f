// Key reporting over the keyboard buffer as the last read left it:
// - DI_KeyDown tests bit 7 of the byte at the low 8 bits of the code;
// - DI_GetKey never answers the same key twice in a row and forgets it once nothing is down;
// - buttonMask reports buttons 0 and 1 only.
#include "input_fixture.h"

#include <string.h>

namespace {

// The tests write bytes straight into inputState.keyboardState and then call DI_KeyDown or
// DI_GetKey, with no device read in between; buttonMask gets a mouse state built on the spot.
// Between DI_GetKey calls only the buffer and inputState.lastKey carry over, so the sequence test
// resets and seeds them before its first step. A Key without a value counts as down: {30} stores
// kDownBit at code 30, while {30, 0x7F} stores a byte that reads as up.
struct Key {
    int code;
    BYTE value = kDownBit;
};

// Clears the whole buffer first, so a key from an earlier row or step cannot linger. The code is
// used as an index without masking and must lie inside the buffer. lastKey is left alone, which
// lets a sequence carry its memory from one step to the next.
void holdOnly(const std::vector<Key> &keys)
{
    for (BYTE &key : inputState.keyboardState)
        key = 0;
    for (const Key &key : keys)
        inputState.keyboardState[key.code] = key.value;
}

TEST_F(InputTest, BeforeAnyReadNoKeyIsDown)
{
    for (int code = 0; code < 512; ++code)
        EXPECT_EQ(DI_KeyDown(code), 0) << "code " << code;
    EXPECT_EQ(DI_GetKey(), -1);
    EXPECT_EQ(inputState.lastKey, kNoKey);
}

struct KeyDownRow {
    const char *name;
    // The byte that is set, kept apart from the code asked for so that wrapping shows: 0x11E &
    // 0xFF is 0x1E, and -0xE2 has the low byte 0x100 - 0xE2 = 0x1E.
    int index;
    BYTE value;
    int code;
    // A down key answers the bit itself, 128, not 1.
    int expected;
};

const KeyDownRow kKeyDownRows[] = {
    {"the key itself", 0x1E, 0x80, 0x1E, 128},
    {"a code above 255", 0x1E, 0x80, 0x11E, 128},
    {"a code far above 255", 0x1E, 0x80, 0x7FFFFF1E, 128},
    {"a negative code", 0x1E, 0x80, -0xE2, 128},
    {"its neighbour", 0x1E, 0x80, 0x1F, 0},
    {"0x100 wraps to code 0", 0x00, 0x80, 0x100, 128},
    {"0x1FF wraps to code 255", 0xFF, 0x80, 0x1FF, 128},
    {"0x7F is up", 0x1E, 0x7F, 0x1E, 0},
    {"0xFF answers bit 7 only", 0x1E, 0xFF, 0x1E, 128},
};

TEST_F(InputTest, KeyDownAnswersBit7OfTheByteAtTheLow8BitsOfTheCode)
{
    for (const KeyDownRow &row : kKeyDownRows) {
        holdOnly({{row.index, row.value}});
        EXPECT_EQ(DI_KeyDown(row.code), row.expected) << row.name;
    }
}

struct Step {
    std::vector<Key> down;
    int expected;
    // Stays at the held key while the answer is -1, and turns to kNoKey only when no key is down.
    LONG lastKeyAfter;
};

struct KeySequence {
    const char *name;
    LONG lastKeyBefore;
    std::vector<Step> steps;
};

// With 10, 20 and 30 held, the first call answers 10 and the second skips 10 and answers 20. The
// third skips only 20, so it finds 10 again and 30 is never reached.
const KeySequence kSequences[] = {
    {"one key held, released and pressed again", kNoKey,
     {{{{30}}, 30, 30}, {{{30}}, -1, 30}, {{{30}}, -1, 30}, {{}, -1, kNoKey}, {{{30}}, 30, 30}}},
    {"two keys held alternate", 30,
     {{{{30}, {48}}, 48, 48}, {{{30}, {48}}, 30, 30}, {{{30}, {48}}, 48, 48}, {{{30}, {48}}, 30, 30}}},
    {"a lower key pressed while a higher one is held comes first", kNoKey,
     {{{{30}}, 30, 30}, {{{30}, {20}}, 20, 20}, {{{30}, {20}}, 30, 30}}},
    {"three keys held: the two lowest alternate and -1 never comes", kNoKey,
     {{{{10}, {20}, {30}}, 10, 10},
      {{{10}, {20}, {30}}, 20, 20},
      {{{10}, {20}, {30}}, 10, 10},
      {{{10}, {20}, {30}}, 20, 20},
      {{{10}, {20}, {30}}, 10, 10}}},
    {"the one key left down is not repeated and is forgotten once up", kNoKey,
     {{{{30}, {48}}, 30, 30},
      {{{30}, {48}}, 48, 48},
      {{{48}}, -1, 48},
      {{{48}}, -1, 48},
      {{}, -1, kNoKey},
      {{{48}}, 48, 48}}},
    {"0x7F counts as up and clears the memory", 30, {{{{30, 0x7F}}, -1, kNoKey}}},
    {"0xFF counts as down", kNoKey, {{{{30, 0xFF}}, 30, 30}, {{{30, 0xFF}}, -1, 30}}},
    {"the scan reaches both ends of the code range", kNoKey,
     {{{{0}, {255}}, 0, 0}, {{{0}, {255}}, 255, 255}, {{{0}, {255}}, 0, 0}}},
    {"nothing down", kNoKey, {{{}, -1, kNoKey}, {{}, -1, kNoKey}}},
};

TEST_F(InputTest, GetKeyAnswersTheLowestDownKeyOtherThanTheLastOne)
{
    for (const KeySequence &sequence : kSequences) {
        // The reset has to come before the seeding, or it would wipe lastKeyBefore.
        resetInputState();
        inputState.lastKey = sequence.lastKeyBefore;
        for (size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step &step = sequence.steps[i];
            holdOnly(step.down);
            EXPECT_EQ(DI_GetKey(), step.expected) << sequence.name << ", call " << i + 1;
            EXPECT_EQ(inputState.lastKey, step.lastKeyAfter) << sequence.name << ", call " << i + 1;
        }
    }
}

TEST_F(InputTest, GetKeyNeverChangesTheKeyboardBuffer)
{
    holdOnly({{10}, {20, 0xFF}, {30, 0x7F}});
    BYTE before[kKeyCount];
    memcpy(before, inputState.keyboardState, sizeof before);
    for (int call = 0; call < 4; ++call)
        DI_GetKey();
    EXPECT_EQ(memcmp(before, inputState.keyboardState, sizeof before), 0);
}

struct MaskRow {
    BYTE buttons[4];
    int expected;
};

// In {0x7F, 0xFF} button 0 has every bit but bit 7 and adds nothing, while button 1 adds 2.
const MaskRow kMaskRows[] = {
    {{0x80, 0x00, 0x80, 0x80}, 1},
    {{0x00, 0x80, 0x00, 0x00}, 2},
    {{0x80, 0x80, 0x00, 0x00}, 3},
    {{0x00, 0x00, 0x80, 0x80}, 0},
    {{0x7F, 0xFF, 0x00, 0x00}, 2},
    {{0xFF, 0x7F, 0xFF, 0xFF}, 1},
};

TEST_F(InputTest, ButtonMaskReportsBit7OfTheFirstTwoButtons)
{
    for (const MaskRow &row : kMaskRows) {
        KeypollMouseState state = {-5, 7, 120, {row.buttons[0], row.buttons[1], row.buttons[2], row.buttons[3]}};
        // The casts make the bytes print as hexadecimal numbers; a BYTE would stream as a
        // character.
        EXPECT_EQ(buttonMask(state), row.expected)
            << "buttons " << std::hex << (int)row.buttons[0] << " " << (int)row.buttons[1] << " "
            << (int)row.buttons[2] << " " << (int)row.buttons[3];
    }
}

} // namespace
