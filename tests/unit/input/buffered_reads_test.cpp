// Presses between two reads, from the devices' buffered events beside their states:
// - every device asks for a buffer before it is acquired, the mouse for two seconds of a
//   1000 Hz mouse, the others for 64 events; one that refuses works on its state alone;
// - a read drains the buffer in batches, so a click after hundreds of moves is still seen, and
//   an overflow empties it without marking anything;
// - a key pressed and released between two reads is down for exactly the read after, DI_GetKey
//   reports it there as it would a held key; held keys read exactly as the state has them;
// - an overflow, a failed buffered read or lost input leaves the state alone;
// - mouse buttons 0-3 and joystick buttons likewise, movement and axes untouched.
#include "input_fixture.h"

#include "input/pressed_between_reads.h"
#include "tests/unit/row_name.h"

using doubles::directInputScript;
using doubles::queueEvent;

namespace {

const HRESULT kFailure = (HRESULT)0x80004005u;
const DWORD kEventBuffer = 64;
const DWORD kMouseEventBuffer = 4096;
const DWORD kLeftButton = offsetof(DIMOUSESTATE, rgbButtons);

struct Event {
    DWORD key;
    bool down;
};

// One keyboard read: the events since the previous read, the keys down at the read, and what
// the host then sees: the keys DI_KeyDown answers 128 for and DI_GetKey's answers up to -1.
struct KeyboardRead {
    std::vector<Event> events;
    std::vector<int> held;
    std::vector<int> down;
    std::vector<int> reported;
};

struct TapRow {
    const char *name;
    void (*before)();  // scripts the platform before DI_Init
    std::vector<KeyboardRead> reads;
};

void nothing() {}
void overflowing() { directInputScript().devices[doubles::Keyboard].dataRead = DI_BUFFEROVERFLOW; }
void failingBufferedRead() { directInputScript().devices[doubles::Keyboard].dataRead = kFailure; }
void refusingTheBuffer() { directInputScript().devices[doubles::Keyboard].bufferSize = DIERR_INVALIDPARAM; }

const int A = KEYPOLL_KEY_A, B = KEYPOLL_KEY_B;

const TapRow kTapRows[] = {
    {"tap between reads", nothing,
     {{{}, {}, {}, {-1}}, {{{A, true}, {A, false}}, {}, {A}, {A, -1}}, {{}, {}, {}, {-1}}}},
    {"two taps of different keys, lowest first",
     nothing,
     {{{{B, true}, {B, false}, {A, true}, {A, false}}, {}, {A, B}, {A, B, A}}, {{}, {}, {}, {-1}}}},
    {"a held key reads as the state has it", nothing,
     {{{{A, true}}, {A}, {A}, {A, -1}}, {{}, {A}, {A}, {-1}}, {{{A, false}}, {}, {}, {-1}}}},
    {"a tap of a held key between reads", nothing,
     {{{{A, true}}, {A}, {A}, {A, -1}}, {{{A, false}, {A, true}, {A, false}}, {}, {A}, {-1}}, {{}, {}, {}, {-1}}}},
    {"a tap of another key beside a held one", nothing,
     {{{{A, true}}, {A}, {A}, {A, -1}}, {{{B, true}, {B, false}}, {A}, {A, B}, {B, A, B}}, {{}, {A}, {A}, {A, -1}}}},
    {"a press over two reads", nothing,
     {{{{A, true}}, {A}, {A}, {A, -1}}, {{}, {A}, {A}, {-1}}, {{{A, false}}, {}, {}, {-1}}, {{}, {}, {}, {-1}}}},
    {"a release alone marks nothing", nothing, {{{{A, false}}, {}, {}, {-1}}}},
    {"an overflow leaves the state alone", overflowing, {{{{A, true}, {A, false}}, {}, {}, {-1}}}},
    {"a failed buffered read leaves the state alone", failingBufferedRead, {{{{A, true}, {A, false}}, {}, {}, {-1}}}},
    {"a device refusing the buffer reads its state alone", refusingTheBuffer,
     {{{{A, true}, {A, false}}, {}, {}, {-1}}, {{}, {B}, {B}, {B, -1}}}},
};

class TapTest : public InputTest, public ::testing::WithParamInterface<TapRow> {};

TEST_P(TapTest, KeysPressedBetweenReadsAreDownForOneRead)
{
    const TapRow &row = GetParam();
    row.before();
    init();
    for (size_t i = 0; i < row.reads.size(); ++i) {
        const KeyboardRead &read = row.reads[i];
        SCOPED_TRACE("read " + std::to_string(i + 1));
        for (const Event &event : read.events)
            queueEvent(doubles::Keyboard, event.key, event.down);
        for (BYTE &key : directInputScript().keyboard)
            key = 0;
        for (int key : read.held)
            directInputScript().keyboard[key] = 0x80;

        DI_GetKeyboard();
        std::vector<int> down;
        for (int key = 0; key < 256; ++key)
            if (DI_KeyDown(key) == 128)
                down.push_back(key);
        EXPECT_EQ(down, read.down) << "keys DI_KeyDown answers 128 for";
        std::vector<int> reported;
        for (size_t call = 0; call < read.reported.size(); ++call)
            reported.push_back(DI_GetKey());
        EXPECT_EQ(reported, read.reported) << "DI_GetKey's answers";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TapTest, ::testing::ValuesIn(kTapRows), rowName<TapRow>);

TEST_F(InputTest, EveryDeviceAsksForAnEventBufferBeforeItIsAcquired)
{
    ASSERT_EQ(DI_Init(window), 0);
    const struct {
        doubles::DeviceKind kind;
        DWORD events;
    } kBuffers[] = {{doubles::Keyboard, kEventBuffer}, {doubles::Mouse, kMouseEventBuffer},
                    {doubles::Joystick, kEventBuffer}};
    for (const auto &buffer : kBuffers) {
        const doubles::DeviceKind kind = buffer.kind;
        EXPECT_EQ(doubles::bufferSizeOf(kind), buffer.events) << "device " << kind;
        const std::vector<doubles::PlatformCall> calls = callsOn(doubles::createdDevice(kind));
        ASSERT_GE(calls.size(), 4u);
        EXPECT_EQ(calls[2].operation, "IDirectInputDevice::SetProperty") << "before the first Acquire";
        EXPECT_EQ(calls[3].operation, "IDirectInputDevice::Acquire");
    }
}

TEST_F(InputTest, TheBufferedReadTakesUpTo64RecordsOfDirectInput3)
{
    init();
    DI_GetKeyboard();
    const std::vector<doubles::PlatformCall> calls = callsOn(inputState.keyboard);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].operation, "IDirectInputDevice::GetDeviceData");
    EXPECT_EQ(calls[1].arguments[1], sizeof(DIDEVICEOBJECTDATA_DX3)) << "the record every version takes";
    EXPECT_EQ(calls[1].arguments[4], 0u) << "events are taken out, not peeked at";
}

TEST_F(InputTest, AStateReadThatFailsAsksForNoEvents)
{
    directInputScript().devices[doubles::Keyboard].acquire = (HRESULT)0x80070005u;
    init();
    queueEvent(doubles::Keyboard, A, true);
    DI_GetKeyboard();
    EXPECT_EQ(operationsOn(inputState.keyboard), (std::vector<std::string>{"IDirectInputDevice::GetDeviceState"}));
    EXPECT_EQ(DI_KeyDown(A), 0);
}

TEST_F(InputTest, LostInputIsReadAfreshWithTheEventsSinceTheNewAcquire)
{
    init();
    queueEvent(doubles::Keyboard, A, true);
    queueEvent(doubles::Keyboard, A, false);
    directInputScript().devices[doubles::Keyboard].lostReads = 1;
    DI_GetKeyboard();
    EXPECT_EQ(DI_KeyDown(A), 0) << "the platform empties the buffer of a device acquired again";
    queueEvent(doubles::Keyboard, B, true);
    queueEvent(doubles::Keyboard, B, false);
    DI_GetKeyboard();
    EXPECT_EQ(DI_KeyDown(B), 128);
}

TEST_F(InputTest, AfterReleaseAndInitAgainTapsAreSeenAgain)
{
    init();
    DI_Release();
    queueEvent(doubles::Keyboard, A, true);
    DI_GetKeyboard();
    EXPECT_EQ(DI_KeyDown(A), 0) << "nothing is read without devices";
    init();
    queueEvent(doubles::Keyboard, A, true);
    queueEvent(doubles::Keyboard, A, false);
    DI_GetKeyboard();
    EXPECT_EQ(DI_KeyDown(A), 128);
}

// A mouse button or joystick button clicked between two reads.
struct ButtonRow {
    const char *name;
    doubles::DeviceKind kind;
    DWORD offset;       // of the button in the device's record
    int mask;           // DI_GetMouseButtons' answer in the read that sees the click
};

const ButtonRow kButtonRows[] = {
    {"mouse button 0", doubles::Mouse, offsetof(DIMOUSESTATE, rgbButtons) + 0, 1},
    {"mouse button 1", doubles::Mouse, offsetof(DIMOUSESTATE, rgbButtons) + 1, 2},
    {"mouse button 2", doubles::Mouse, offsetof(DIMOUSESTATE, rgbButtons) + 2, 0},
    {"mouse button 3", doubles::Mouse, offsetof(DIMOUSESTATE, rgbButtons) + 3, 0},
    {"joystick button 0", doubles::Joystick, offsetof(DIJOYSTATE, rgbButtons) + 0, 0},
    {"joystick button 31", doubles::Joystick, offsetof(DIJOYSTATE, rgbButtons) + 31, 0},
};

class ButtonTapTest : public InputTest, public ::testing::WithParamInterface<ButtonRow> {};

TEST_P(ButtonTapTest, AClickBetweenReadsIsDownForOneRead)
{
    const ButtonRow &row = GetParam();
    init();
    queueEvent(row.kind, row.offset, true);
    queueEvent(row.kind, row.offset, false);
    const BYTE *record = row.kind == doubles::Mouse ? (const BYTE *)&inputState.mouseState
                                                   : (const BYTE *)&inputState.joystickState;
    if (row.kind == doubles::Mouse) {
        EXPECT_EQ(DI_GetMouseButtons(), row.mask);
        EXPECT_EQ(record[row.offset], 0x80);
        EXPECT_EQ(DI_GetMouseButtons(), 0) << "up at the next read";
    } else {
        DI_GetJoystick();
        EXPECT_EQ(record[row.offset], 0x80);
        DI_GetJoystick();
        EXPECT_EQ(record[row.offset], 0) << "up at the next read";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ButtonTapTest, ::testing::ValuesIn(kButtonRows), rowName<ButtonRow>);

TEST_F(InputTest, MovementAndAxesAreTheStatesWhateverTheirEventsSay)
{
    init();
    directInputScript().mouse = DIMOUSESTATE{7, -2, 120, {0, 0, 0, 0}};
    directInputScript().joystick.lX = 500;
    for (DWORD axis : {0u, 4u, 8u}) {
        queueEvent(doubles::Mouse, axis, true);
        queueEvent(doubles::Joystick, axis, true);
    }
    const KeypollMouseState *mouse = DI_GetMouse();
    EXPECT_EQ(mouse->lX, 7);
    EXPECT_EQ(mouse->lY, -2);
    EXPECT_EQ(mouse->lZ, 120);
    const KeypollJoystickState *joystick = DI_GetJoystick();
    EXPECT_EQ(joystick->lX, 500);
    EXPECT_EQ(joystick->lY, 0);
    EXPECT_EQ(joystick->lZ, 0);
}

// A fast mouse between two reads: `moves` reports of (1, -1) on the mouse, each an X and a Y
// event, with a click somewhere among them.
struct FloodRow {
    const char *name;
    int movesBefore, movesAfter;  // around the click
    int clicksSeen;               // reads of the two after the flood that see the button down
    int dataReads;                // GetDeviceData calls of the read after the flood
};

const FloodRow kFloodRows[] = {
    // 170 reports between two reads of a 64-event buffer lost the click under Wine.
    {"a click after 170 moves", 170, 0, 1, 6},
    {"a click after 300 moves", 300, 0, 1, 10},
    {"a click between 150 moves and 150 more", 150, 150, 1, 10},
    {"a click after one second of a 1000 Hz mouse", 1000, 0, 1, 32},
    // The click's release is the buffer's last event: every batch is full, and the read asks
    // once more to find it empty.
    {"a click filling the buffer", 2047, 0, 1, 65},
    // The newest events are the ones dropped, the click among them; what the buffer held is
    // read all the same and marks nothing.
    {"a click past a full buffer is lost", 2048, 0, 0, 65},
    {"a click before a buffer's worth of moves", 0, 2100, 0, 65},
};

class FloodTest : public InputTest, public ::testing::WithParamInterface<FloodRow> {};

TEST_P(FloodTest, TheClickAmongTheMovesIsSeenAndTheMovementSumsAreExact)
{
    const FloodRow &row = GetParam();
    init();
    DI_GetMouse();
    for (int i = 0; i < row.movesBefore; ++i)
        doubles::queueMouseMove(1, -1);
    queueEvent(doubles::Mouse, kLeftButton, true);
    queueEvent(doubles::Mouse, kLeftButton, false);
    for (int i = 0; i < row.movesAfter; ++i)
        doubles::queueMouseMove(1, -1);
    doubles::resetLogOnly();

    const KeypollMouseState *state = DI_GetMouse();
    const int moves = row.movesBefore + row.movesAfter;
    EXPECT_EQ(state->lX, moves);
    EXPECT_EQ(state->lY, -moves);
    int seen = (state->rgbButtons[0] & 0x80) ? 1 : 0;
    EXPECT_EQ(count("IDirectInputDevice::GetDeviceData"), row.dataReads);

    doubles::queueMouseMove(2, 3);
    state = DI_GetMouse();
    EXPECT_EQ(state->lX, 2) << "the next read hands over only its own movement";
    EXPECT_EQ(state->lY, 3);
    seen += (state->rgbButtons[0] & 0x80) ? 1 : 0;
    EXPECT_EQ(seen, row.clicksSeen) << "reads that see the button down";

    queueEvent(doubles::Mouse, kLeftButton, true);
    queueEvent(doubles::Mouse, kLeftButton, false);
    EXPECT_EQ(DI_GetMouseButtons(), 1) << "after the flood, a click is seen again";
    EXPECT_EQ(DI_GetMouseButtons(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, FloodTest, ::testing::ValuesIn(kFloodRows), rowName<FloodRow>);

TEST_F(InputTest, ABufferSetToLessThanAskedIsStillUsed)
{
    directInputScript().devices[doubles::Mouse].bufferSize = DI_PROPNOEFFECT;
    init();
    queueEvent(doubles::Mouse, kLeftButton, true);
    queueEvent(doubles::Mouse, kLeftButton, false);
    EXPECT_EQ(DI_GetMouseButtons(), 1);
}

struct MarkRow {
    const char *name;
    DIDEVICEOBJECTDATA_DX3 event;
    int marked;  // the byte set, or -1
};

const MarkRow kMarkRows[] = {
    {"press of the first button", {12, 0x80, 0, 0}, 12},
    {"press of the last button", {15, 0x80, 0, 0}, 15},
    {"press below the buttons", {11, 0x80, 0, 0}, -1},
    {"press past the buttons", {16, 0x80, 0, 0}, -1},
    {"release", {13, 0x00, 0, 0}, -1},
    {"only bit 7 is a press", {13, 0x7F, 0, 0}, -1},
};

class MarkTest : public ::testing::TestWithParam<MarkRow> {};

TEST_P(MarkTest, MarksPressesOfTheButtonsOnly)
{
    const MarkRow &row = GetParam();
    BYTE state[20] = {};
    markPresses(&row.event, 1, ButtonBytes{12, 4}, state);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(state[i], i == row.marked ? 0x80 : 0) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Rows, MarkTest, ::testing::ValuesIn(kMarkRows), rowName<MarkRow>);

} // namespace
