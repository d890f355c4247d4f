// Presses between two reads, from the devices' buffered events beside their states:
// - every device asks for a buffer of 64 events before it is acquired; one that refuses works
//   on its state alone;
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
    for (doubles::DeviceKind kind : {doubles::Keyboard, doubles::Mouse, doubles::Joystick}) {
        EXPECT_EQ(doubles::bufferSizeOf(kind), kEventBuffer) << "device " << kind;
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
