// The devices: how DI_Init loads DirectInput and what it passes, its failures, each
// device's identifier, format, level and read, missing devices, re-acquisition of lost
// input, DI_Synchronize, and the order and aftermath of DI_Release.
#include "input_fixture.h"

#include <string.h>

using doubles::arg;
using doubles::createdDevice;
using doubles::directInputScript;
using doubles::moduleScript;
using doubles::platformCalls;
using doubles::platformOperations;
using Ops = std::vector<std::string>;

namespace {

const HRESULT kFailure = (HRESULT)0x80004005u;
// What CreateDevice answers under Wine when there is no joystick.
const HRESULT kNoSuchDevice = (HRESULT)0x80040154u;
// What Acquire answers for a foreground device while the window is in the background.
const HRESULT kOtherAppHasPriority = (HRESULT)0x80070005u;

const char kSystemDirectory[] = "C:\\windows\\system32";

void readKeyboard() { DI_GetKeyboard(); }
void readMouse() { DI_GetMouse(); }
void readJoystick() { DI_GetJoystick(); }

struct DeviceRow {
    const char *name;
    doubles::DeviceKind kind;
    const char *id;
    const DIDATAFORMAT *format;
    DWORD level;
    IDirectInputDeviceA *InputState::*slot;
    void (*read)();
    DWORD size;
    void *buffer;
};

// In the order DI_Init creates them.
const DeviceRow kDevices[] = {
    {"keyboard", doubles::Keyboard, "6F1D2B61-D5A0-11CF-BFC7-444553540000", &keyboardDataFormat, 6,
     &InputState::keyboard, readKeyboard, 256, inputState.keyboardState},
    {"mouse", doubles::Mouse, "6F1D2B60-D5A0-11CF-BFC7-444553540000", &mouseDataFormat, 5, &InputState::mouse,
     readMouse, 16, &inputState.mouseState},
    {"joystick", doubles::Joystick, "6F1D2B70-D5A0-11CF-BFC7-444553540000", &joystickDataFormat, 5,
     &InputState::joystick, readJoystick, 80, &inputState.joystickState},
};

// Distinct states for the three devices to report.
void scriptStates()
{
    doubles::DirectInputScript &script = directInputScript();
    script.keyboard[0x30] = 0x80;
    script.keyboard[0xFF] = 0x80;
    script.mouse = DIMOUSESTATE{5, -3, 120, {0x80, 0x00, 0x80, 0x00}};
    script.joystick.lX = 1000;
    script.joystick.lRz = -1000;
    script.joystick.rgdwPOV[0] = 9000;
    script.joystick.rgbButtons[31] = 0x80;
}

// What a device of the row's kind reports as the script stands.
std::vector<BYTE> report(const DeviceRow &row)
{
    const doubles::DirectInputScript &script = directInputScript();
    const void *source = row.kind == doubles::Keyboard ? (const void *)script.keyboard
                         : row.kind == doubles::Mouse  ? (const void *)&script.mouse
                                                       : (const void *)&script.joystick;
    const BYTE *bytes = static_cast<const BYTE *>(source);
    return std::vector<BYTE>(bytes, bytes + row.size);
}

std::vector<BYTE> buffer(const DeviceRow &row)
{
    const BYTE *bytes = static_cast<const BYTE *>(row.buffer);
    return std::vector<BYTE>(bytes, bytes + row.size);
}

TEST_F(InputTest, InitLoadsDinputByItsFullSystemPathAndCreatesTheObjectForVersion3)
{
    ASSERT_EQ(DI_Init(window), 0);

    Ops operations = platformOperations();
    ASSERT_GE(operations.size(), 4u);
    EXPECT_EQ(Ops(operations.begin(), operations.begin() + 4),
              (Ops{"GetSystemDirectoryA", "LoadLibraryA", "GetProcAddress", "DirectInputCreateA"}));
    EXPECT_EQ(platformCalls()[0].arguments[1], (uint64_t)MAX_PATH);
    EXPECT_EQ(doubles::loadedLibraryNames(), (Ops{std::string(kSystemDirectory) + "\\dinput.dll"}))
        << "never through the search path";
    EXPECT_EQ(platformCalls()[2].arguments[0], arg(doubles::directInputModule()));
    EXPECT_EQ(doubles::lookedUpEntryNames(), (Ops{"DirectInputCreateA"}));

    const auto &create = platformCalls()[3].arguments;
    EXPECT_EQ(create[0], arg(&__ImageBase)) << "our own module handle, never null";
    EXPECT_EQ(create[1], 0x0300u);
    EXPECT_EQ(create[2], arg(&inputState.directInput));
    EXPECT_EQ(create[3], 0u) << "no outer object";
    EXPECT_NE(inputState.directInput, nullptr);
}

TEST_F(InputTest, InitSetsUpKeyboardThenMouseThenJoystick)
{
    ASSERT_EQ(DI_Init(window), 0);

    Ops setUp = {"IDirectInput::CreateDevice", "IDirectInputDevice::SetDataFormat",
                 "IDirectInputDevice::SetCooperativeLevel", "IDirectInputDevice::SetProperty",
                 "IDirectInputDevice::Acquire"};
    Ops expected = {"GetSystemDirectoryA", "LoadLibraryA", "GetProcAddress", "DirectInputCreateA"};
    for (int device = 0; device < 3; ++device)
        expected.insert(expected.end(), setUp.begin(), setUp.end());
    EXPECT_EQ(platformOperations(), expected);
}

TEST_F(InputTest, EachDeviceGetsItsIdentifierFormatAndLevelAndReadsIntoItsBuffer)
{
    scriptStates();
    ASSERT_EQ(DI_Init(window), 0);

    std::vector<doubles::PlatformCall> creates = callsOn(inputState.directInput);
    ASSERT_EQ(creates.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const DeviceRow &row = kDevices[i];
        IDirectInputDeviceA *device = inputState.*row.slot;
        ASSERT_NE(device, nullptr) << row.name;
        EXPECT_EQ(device, createdDevice(row.kind)) << row.name;

        const auto &create = creates[i].arguments;
        EXPECT_EQ(guidText(reinterpret_cast<const GUID *>(create[1])), row.id) << row.name;
        EXPECT_EQ(create[2], arg(&(inputState.*row.slot))) << row.name;
        EXPECT_EQ(create[3], 0u) << row.name << ": no outer object";

        std::vector<doubles::PlatformCall> calls = callsOn(device);
        ASSERT_EQ(operationsOn(device), (Ops{"IDirectInputDevice::SetDataFormat",
                                             "IDirectInputDevice::SetCooperativeLevel",
                                             "IDirectInputDevice::SetProperty", "IDirectInputDevice::Acquire"}))
            << row.name;
        EXPECT_EQ(calls[0].arguments[1], arg(row.format)) << row.name;
        EXPECT_EQ(calls[1].arguments[1], arg(window)) << row.name;
        EXPECT_EQ(calls[1].arguments[2], row.level) << row.name;
    }

    for (const DeviceRow &row : kDevices) {
        doubles::resetLogOnly();
        std::vector<BYTE> expected = report(row);
        row.read();
        ASSERT_EQ(operationsOn(inputState.*row.slot),
                  (Ops{"IDirectInputDevice::GetDeviceState", "IDirectInputDevice::GetDeviceData"}))
            << row.name;
        EXPECT_EQ(platformCalls()[0].arguments[1], row.size) << row.name;
        EXPECT_EQ(platformCalls()[0].arguments[2], arg(row.buffer)) << row.name;
        EXPECT_EQ(buffer(row), expected) << row.name;
    }
}

TEST_F(InputTest, ReadsHandOutTheSameRecordsEveryTime)
{
    init();
    KeypollMouseState *mouse = DI_GetMouse();
    KeypollJoystickState *joystick = DI_GetJoystick();
    EXPECT_EQ(mouse, &inputState.mouseState);
    EXPECT_EQ(joystick, &inputState.joystickState);
    EXPECT_EQ(DI_GetMouse(), mouse);
    EXPECT_EQ(DI_GetJoystick(), joystick);
}

// Each way DI_Init can fail, and the calls it makes up to the failure.
struct InitFailureRow {
    const char *name;
    void (*fail)();
    void (*heal)();
    Ops calls;
};

const InitFailureRow kInitFailures[] = {
    {"dinput.dll missing", [] { moduleScript().directInputMissing = true; },
     [] { moduleScript().directInputMissing = false; }, {"GetSystemDirectoryA", "LoadLibraryA"}},
    {"no DirectInputCreateA", [] { moduleScript().createEntryMissing = true; },
     [] { moduleScript().createEntryMissing = false; }, {"GetSystemDirectoryA", "LoadLibraryA", "GetProcAddress"}},
    {"object not created", [] { directInputScript().create = kFailure; }, [] { directInputScript().create = DI_OK; },
     {"GetSystemDirectoryA", "LoadLibraryA", "GetProcAddress", "DirectInputCreateA"}},
};

TEST_F(InputTest, InitFailingAtEachStepStaysUninitialisedAndTheNextInitStartsOver)
{
    for (const InitFailureRow &row : kInitFailures) {
        SetUp();
        row.fail();
        EXPECT_EQ(DI_Init(window), 1) << row.name;
        EXPECT_EQ(platformOperations(), row.calls) << row.name;
        EXPECT_EQ(inputState.directInput, nullptr) << row.name;
        EXPECT_EQ(doubles::createdDirectInputObjects(), 0) << row.name;

        doubles::resetLogOnly();
        DI_Release();
        DI_Synchronize();
        EXPECT_TRUE(platformOperations().empty()) << row.name << ": nothing to release or acquire";

        row.heal();
        EXPECT_EQ(DI_Init(window), 0) << row.name;
        ASSERT_FALSE(platformOperations().empty()) << row.name;
        EXPECT_EQ(platformOperations()[0], "GetSystemDirectoryA") << row.name;
        EXPECT_NE(inputState.directInput, nullptr) << row.name;
        EXPECT_NE(inputState.keyboard, nullptr) << row.name;
        DI_Release();
        EXPECT_EQ(doubles::liveDirectInputObjects(), 0) << row.name;
    }
}

struct DirectoryRow {
    const char *name;
    size_t length;  // 0: GetSystemDirectoryA fails
    int result;
};

// The path buffer holds MAX_PATH bytes; "\dinput.dll" and its terminator take 12 of them.
const DirectoryRow kDirectories[] = {
    {"the path fills the buffer exactly", MAX_PATH - 12, 0},
    {"one byte too long for the path", MAX_PATH - 11, 1},
    {"the directory alone overflows the buffer", MAX_PATH + 40, 1},
    {"no system directory", 0, 1},
};

TEST_F(InputTest, InitFailsWhenTheFullPathOfDinputWouldNotFit)
{
    for (const DirectoryRow &row : kDirectories) {
        SetUp();
        moduleScript().systemDirectory = row.length ? "C:\\" + std::string(row.length - 3, 'd') : "";
        EXPECT_EQ(DI_Init(window), row.result) << row.name;
        if (row.result == 0) {
            ASSERT_EQ(doubles::loadedLibraryNames().size(), 1u) << row.name;
            EXPECT_EQ(doubles::loadedLibraryNames()[0], moduleScript().systemDirectory + "\\dinput.dll") << row.name;
        } else {
            EXPECT_EQ(platformOperations(), (Ops{"GetSystemDirectoryA"})) << row.name << ": nothing loaded";
            EXPECT_EQ(inputState.directInput, nullptr) << row.name;
        }
        DI_Release();
    }
}

TEST_F(InputTest, ADeviceThatCannotBeCreatedLeavesItsSlotEmptyAndItsReadsSilent)
{
    for (const DeviceRow &row : kDevices) {
        SetUp();
        scriptStates();
        directInputScript().devices[row.kind].create = kNoSuchDevice;
        inputState.mouseState.rgbButtons[0] = 0x80;

        EXPECT_EQ(DI_Init(window), 0) << row.name;
        EXPECT_EQ(inputState.*row.slot, nullptr) << row.name;
        EXPECT_EQ(count("IDirectInput::CreateDevice"), 3) << row.name;
        EXPECT_EQ(count("IDirectInputDevice::SetDataFormat"), 2) << row.name;
        EXPECT_EQ(count("IDirectInputDevice::SetCooperativeLevel"), 2) << row.name;
        EXPECT_EQ(count("IDirectInputDevice::Acquire"), 2) << row.name;

        doubles::resetLogOnly();
        std::vector<BYTE> before = buffer(row);
        row.read();
        EXPECT_TRUE(platformOperations().empty()) << row.name << ": no platform call";
        EXPECT_EQ(buffer(row), before) << row.name << ": buffer unchanged";
        EXPECT_EQ(DI_GetMouse(), &inputState.mouseState) << row.name;
        EXPECT_EQ(DI_GetJoystick(), &inputState.joystickState) << row.name;
        if (row.kind == doubles::Mouse) {
            doubles::resetLogOnly();
            EXPECT_EQ(DI_GetMouseButtons(), 0) << "whatever mouseState holds";
            EXPECT_TRUE(platformOperations().empty());
        }
        if (row.kind == doubles::Joystick) {
            EXPECT_EQ(buffer(row), std::vector<BYTE>(80, 0)) << "never read";
        }

        doubles::resetLogOnly();
        DI_Synchronize();
        EXPECT_EQ(count("IDirectInputDevice::Acquire"), 2) << row.name;
        doubles::resetLogOnly();
        DI_Release();
        EXPECT_EQ(count("IDirectInputDevice::Unacquire"), 2) << row.name;
        EXPECT_EQ(count("IDirectInputDevice::Release"), 2) << row.name;
        EXPECT_EQ(doubles::liveDirectInputObjects(), 0) << row.name;
    }
}

TEST_F(InputTest, InitWhileInitialisedDoesNothingAndKeepsTheFirstWindow)
{
    init();
    int created = doubles::createdDirectInputObjects();

    EXPECT_EQ(DI_Init(window), 0);
    EXPECT_EQ(DI_Init(reinterpret_cast<HWND>(0x5678)), 0);
    EXPECT_TRUE(platformOperations().empty());
    EXPECT_EQ(doubles::createdDirectInputObjects(), created);
}

TEST_F(InputTest, ReleaseUnacquiresAndReleasesMouseKeyboardJoystickThenTheObject)
{
    init();
    IDirectInputA *directInput = inputState.directInput;
    IDirectInputDeviceA *keyboard = inputState.keyboard;
    IDirectInputDeviceA *mouse = inputState.mouse;
    IDirectInputDeviceA *joystick = inputState.joystick;

    DI_Release();

    ASSERT_EQ(platformOperations(),
              (Ops{"IDirectInputDevice::Unacquire", "IDirectInputDevice::Release", "IDirectInputDevice::Unacquire",
                   "IDirectInputDevice::Release", "IDirectInputDevice::Unacquire", "IDirectInputDevice::Release",
                   "IDirectInput::Release"}));
    const void *expected[] = {mouse, mouse, keyboard, keyboard, joystick, joystick, directInput};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(platformCalls()[i].arguments[0], arg(expected[i])) << "call " << i + 1;
    EXPECT_EQ(inputState.directInput, nullptr);
    EXPECT_EQ(inputState.keyboard, nullptr);
    EXPECT_EQ(inputState.mouse, nullptr);
    EXPECT_EQ(inputState.joystick, nullptr);
    EXPECT_EQ(doubles::liveDirectInputObjects(), 0);

    doubles::resetLogOnly();
    DI_Release();
    EXPECT_TRUE(platformOperations().empty()) << "a second release does nothing";
}

TEST_F(InputTest, ReleaseWhenNeverInitialisedDoesNothing)
{
    DI_Release();
    EXPECT_TRUE(platformOperations().empty());
}

TEST_F(InputTest, InitAndReleaseLeaveLastKeyAlone)
{
    inputState.lastKey = 30;
    moduleScript().directInputMissing = true;
    EXPECT_EQ(DI_Init(window), 1);
    EXPECT_EQ(inputState.lastKey, 30);
    moduleScript().directInputMissing = false;
    ASSERT_EQ(DI_Init(window), 0);
    EXPECT_EQ(inputState.lastKey, 30);
    DI_Release();
    EXPECT_EQ(inputState.lastKey, 30);
}

TEST_F(InputTest, AfterReleaseReadsMakeNoCallAndTheBuffersKeepTheirContents)
{
    scriptStates();
    directInputScript().mouse.rgbButtons[1] = 0x80;
    init();
    DI_GetKeyboard();
    KeypollMouseState *mouse = DI_GetMouse();
    KeypollJoystickState *joystick = DI_GetJoystick();
    KeypollMouseState mouseBefore = *mouse;
    KeypollJoystickState joystickBefore = *joystick;
    DI_Release();
    doubles::resetLogOnly();

    DI_GetKeyboard();
    EXPECT_EQ(DI_KeyDown(0x30), 128) << "still answers from the last read";
    EXPECT_EQ(DI_GetKey(), 0x30);
    EXPECT_EQ(DI_GetMouseButtons(), 0) << "no mouse, whatever mouseState still holds";
    EXPECT_EQ(buttonMask(inputState.mouseState), 3);
    EXPECT_EQ(DI_GetMouse(), mouse);
    EXPECT_EQ(memcmp(mouse, &mouseBefore, sizeof mouseBefore), 0);
    EXPECT_EQ(DI_GetJoystick(), joystick);
    EXPECT_EQ(memcmp(joystick, &joystickBefore, sizeof joystickBefore), 0);
    EXPECT_TRUE(platformOperations().empty());
}

TEST_F(InputTest, InitAfterReleaseLoadsDinputAgainAndCreatesAFreshObject)
{
    init();
    IDirectInputA *first = inputState.directInput;
    DI_Release();
    doubles::resetLogOnly();

    ASSERT_EQ(DI_Init(window), 0);
    EXPECT_EQ(count("LoadLibraryA"), 1);
    EXPECT_EQ(count("DirectInputCreateA"), 1);
    EXPECT_EQ(count("IDirectInput::CreateDevice"), 3);
    EXPECT_NE(inputState.directInput, nullptr);
    EXPECT_NE(inputState.directInput, first);
}

TEST_F(InputTest, EveryMouseReadYieldsTheMovementSinceThePreviousOne)
{
    directInputScript().mouse = DIMOUSESTATE{5, -3, 120, {0x80, 0x00, 0x00, 0x00}};
    init();

    KeypollMouseState *mouse = DI_GetMouse();
    EXPECT_EQ(mouse->lX, 5);
    EXPECT_EQ(mouse->lZ, 120);

    directInputScript().mouse.lX = 2;
    EXPECT_EQ(DI_GetMouseButtons(), 1);
    EXPECT_EQ(mouse->lX, 2) << "only the movement since DI_GetMouse";
    EXPECT_EQ(mouse->lY, 0);
    EXPECT_EQ(mouse->lZ, 0);
    EXPECT_EQ(count("IDirectInputDevice::GetDeviceState"), 2);
}

TEST_F(InputTest, MouseButtonsAnswerTheMaskWhateverTheReadAnswered)
{
    directInputScript().devices[doubles::Mouse].acquire = kOtherAppHasPriority;
    init();
    inputState.mouseState.rgbButtons[1] = 0x80;

    EXPECT_EQ(DI_GetMouseButtons(), 2);
    EXPECT_EQ(platformOperations(), (Ops{"IDirectInputDevice::GetDeviceState"}));
}

TEST_F(InputTest, LostInputIsAcquiredAgainAndReadAgain)
{
    for (const DeviceRow &row : kDevices) {
        SetUp();
        scriptStates();
        init();
        directInputScript().devices[row.kind].lostReads = 2;
        std::vector<BYTE> expected = report(row);

        row.read();
        EXPECT_EQ(operationsOn(inputState.*row.slot),
                  (Ops{"IDirectInputDevice::GetDeviceState", "IDirectInputDevice::Acquire",
                       "IDirectInputDevice::GetDeviceState", "IDirectInputDevice::Acquire",
                       "IDirectInputDevice::GetDeviceState", "IDirectInputDevice::GetDeviceData"}))
            << row.name;
        EXPECT_EQ(buffer(row), expected) << row.name;
        DI_Release();
    }
}

TEST_F(InputTest, ARepeatedlyLostReadGivesUpAndDISynchronizeBringsTheDeviceBack)
{
    scriptStates();
    init();
    directInputScript().devices[doubles::Keyboard].lostReads = 1000;

    DI_GetKeyboard();
    int reads = count("IDirectInputDevice::GetDeviceState");
    EXPECT_GT(reads, 1);
    EXPECT_LE(reads, 16) << "the repetition is bounded";
    EXPECT_EQ(count("IDirectInputDevice::Acquire"), reads - 1);
    EXPECT_EQ(DI_KeyDown(0x30), 0) << "the buffer is untouched";

    directInputScript().devices[doubles::Keyboard].lostReads = 0;
    DI_Synchronize();
    DI_GetKeyboard();
    EXPECT_EQ(DI_KeyDown(0x30), 128);
}

TEST_F(InputTest, AReadOfADeviceThatIsNotAcquiredReturnsAfterOneAttempt)
{
    scriptStates();
    directInputScript().devices[doubles::Keyboard].acquire = kOtherAppHasPriority;
    init();

    DI_GetKeyboard();
    EXPECT_EQ(platformOperations(), (Ops{"IDirectInputDevice::GetDeviceState"}));
    EXPECT_EQ(DI_KeyDown(0x30), 0);

    // Back in the foreground, the host acquires again and the reads work.
    directInputScript().devices[doubles::Keyboard].acquire = DI_OK;
    DI_Synchronize();
    DI_GetKeyboard();
    EXPECT_EQ(DI_KeyDown(0x30), 128);
}

TEST_F(InputTest, SynchronizeAcquiresMouseKeyboardJoystickInThatOrder)
{
    DI_Synchronize();
    EXPECT_TRUE(platformOperations().empty()) << "nothing to acquire before DI_Init";

    init();
    DI_Synchronize();
    ASSERT_EQ(platformOperations(),
              (Ops{"IDirectInputDevice::Acquire", "IDirectInputDevice::Acquire", "IDirectInputDevice::Acquire"}));
    EXPECT_EQ(platformCalls()[0].arguments[0], arg(inputState.mouse));
    EXPECT_EQ(platformCalls()[1].arguments[0], arg(inputState.keyboard));
    EXPECT_EQ(platformCalls()[2].arguments[0], arg(inputState.joystick));
}

} // namespace
