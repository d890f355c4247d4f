// Every platform call the input library can make fails in turn (on every call, and on
// the first only) under every export in every state. A failure the library examines has
// the documented effect of kExamined; any other failure, and any failure of a call the
// export does not make, leaves the library on the path it takes without the fault. After
// each run DI_Release must release every object once.
#include "reliability.h"

#include "input/input_state.h"
#include "dinput_double.h"
#include "module_double.h"
#include "platform_calls.h"

#include <gtest/gtest.h>
#include <keypoll.h>

#include <ctype.h>
#include <string.h>

#include <algorithm>
#include <iostream>

namespace {

const HWND kWindow = reinterpret_cast<HWND>(0x1234);

// Release is left out: it answers a count, not a result, and cannot fail.
const char *const kOperations[] = {
    "GetSystemDirectoryA",
    "LoadLibraryA",
    "GetProcAddress",
    "DirectInputCreateA",
    "IDirectInput::CreateDevice",
    "IDirectInputDevice::SetDataFormat",
    "IDirectInputDevice::SetCooperativeLevel",
    "IDirectInputDevice::Acquire",
    "IDirectInputDevice::Unacquire",
    "IDirectInputDevice::GetDeviceState",
    "IDirectInputDevice::SetProperty",
    "IDirectInputDevice::GetDeviceData",
};
const int kModes[] = {doubles::kEveryCall, 1};

// The module state apart from addresses, which differ from run to run.
struct Shape {
    bool directInput, keyboard, mouse, joystick;
    bool sameDirectInput, sameKeyboard, sameMouse, sameJoystick;  // as before the export
    LONG lastKey;

    bool operator==(const Shape &o) const
    {
        return directInput == o.directInput && keyboard == o.keyboard && mouse == o.mouse &&
               joystick == o.joystick && sameDirectInput == o.sameDirectInput && sameKeyboard == o.sameKeyboard &&
               sameMouse == o.sameMouse && sameJoystick == o.sameJoystick && lastKey == o.lastKey;
    }
};

std::ostream &operator<<(std::ostream &out, const Shape &s)
{
    return out << "{object " << s.directInput << (s.sameDirectInput ? "=" : "*") << ", keyboard " << s.keyboard
               << (s.sameKeyboard ? "=" : "*") << ", mouse " << s.mouse << (s.sameMouse ? "=" : "*")
               << ", joystick " << s.joystick << (s.sameJoystick ? "=" : "*") << ", lastKey " << s.lastKey << "}";
}

Shape shapeNow(const InputState &before)
{
    const InputState &now = inputState;
    return Shape{now.directInput != NULL,  now.keyboard != NULL,           now.mouse != NULL,
                 now.joystick != NULL,     now.directInput == before.directInput, now.keyboard == before.keyboard,
                 now.mouse == before.mouse, now.joystick == before.joystick, now.lastKey};
}

bool sameBuffers(const InputState &a, const InputState &b)
{
    return memcmp(a.keyboardState, b.keyboardState, sizeof a.keyboardState) == 0 &&
           memcmp(&a.mouseState, &b.mouseState, sizeof a.mouseState) == 0 &&
           memcmp(&a.joystickState, &b.joystickState, sizeof a.joystickState) == 0;
}

struct State {
    const char *name;
    void (*reach)();
};

void PrintTo(const State &state, std::ostream *out)
{
    *out << state.name;
}

const State kStates[] = {
    {"uninitialised", [] {}},
    {"initialised", [] { DI_Init(kWindow); }},
    {"without a joystick",
     [] {
         doubles::directInputScript().devices[doubles::Joystick].create = DIERR_DEVICENOTREG;
         DI_Init(kWindow);
     }},
    {"input lost once",
     [] {
         DI_Init(kWindow);
         for (doubles::DeviceScript &device : doubles::directInputScript().devices)
             device.lostReads = 1;
     }},
    {"after a failed init",
     [] {
         doubles::moduleScript().directInputMissing = true;
         DI_Init(kWindow);
         doubles::moduleScript().directInputMissing = false;
     }},
    {"released",
     [] {
         DI_Init(kWindow);
         DI_GetKeyboard();
         DI_GetKey();
         DI_Release();
     }},
};

struct Export {
    const char *name;
    long long (*call)();
};

// Results as numbers: the mouse mask is checked against the mouse state instead, since a
// read the platform did not deliver leaves another state behind.
const Export kExports[] = {
    {"DI_Init", [] { return (long long)DI_Init(kWindow); }},
    {"DI_Synchronize", [] { return (DI_Synchronize(), 0LL); }},
    {"DI_Release", [] { return (DI_Release(), 0LL); }},
    {"DI_GetKeyboard", [] { return (DI_GetKeyboard(), 0LL); }},
    {"DI_GetMouse", [] { return (long long)(DI_GetMouse() == &inputState.mouseState); }},
    {"DI_GetMouseButtons",
     [] {
         int mask = DI_GetMouseButtons();
         return (long long)(mask == (inputState.mouse ? buttonMask(inputState.mouseState) : 0));
     }},
    {"DI_GetJoystick", [] { return (long long)(DI_GetJoystick() == &inputState.joystickState); }},
    {"DI_KeyDown", [] { return (long long)DI_KeyDown(30); }},
    {"DI_GetKey", [] { return (long long)DI_GetKey(); }},
};

// A failure the library examines, under the export that examines it: the result and the
// state it leaves, from the state the export left without the fault. The buffers stay as
// they were before the call: none of these failures delivers a state.
struct Examined {
    const char *exportName;
    const char *operation;
    long long result;
    void (*after)(Shape &expected, bool everyCall);
};

void uninitialised(Shape &s, bool)
{
    s.directInput = s.keyboard = s.mouse = s.joystick = false;
    s.sameDirectInput = s.sameKeyboard = s.sameMouse = s.sameJoystick = true;
}
void unchanged(Shape &, bool) {}

const Examined kExamined[] = {
    {"DI_Init", "GetSystemDirectoryA", 1, uninitialised},
    {"DI_Init", "LoadLibraryA", 1, uninitialised},
    {"DI_Init", "GetProcAddress", 1, uninitialised},
    {"DI_Init", "DirectInputCreateA", 1, uninitialised},
    // A device that cannot be created is only absent: the first one created is the keyboard.
    {"DI_Init", "IDirectInput::CreateDevice", 0,
     [](Shape &s, bool everyCall) {
         s.keyboard = false;
         s.sameKeyboard = true;
         if (everyCall) {
             s.mouse = s.joystick = false;
             s.sameMouse = s.sameJoystick = true;
         }
     }},
    {"DI_GetKeyboard", "IDirectInputDevice::GetDeviceState", 0, unchanged},
    {"DI_GetMouse", "IDirectInputDevice::GetDeviceState", 1, unchanged},
    {"DI_GetMouseButtons", "IDirectInputDevice::GetDeviceState", 1, unchanged},
    {"DI_GetJoystick", "IDirectInputDevice::GetDeviceState", 1, unchanged},
    // Lost input whose re-acquisition fails leaves the device unread, its buffered events too.
    {"DI_GetKeyboard", "IDirectInputDevice::Acquire", 0, unchanged},
    {"DI_GetMouse", "IDirectInputDevice::Acquire", 1, unchanged},
    {"DI_GetMouseButtons", "IDirectInputDevice::Acquire", 1, unchanged},
    {"DI_GetJoystick", "IDirectInputDevice::Acquire", 1, unchanged},
};

const Examined *examined(const char *exportName, const std::string &operation)
{
    for (const Examined &row : kExamined)
        if (row.exportName == std::string(exportName) && operation == row.operation)
            return &row;
    return nullptr;
}

struct Outcome {
    long long result;
    std::vector<std::string> operations;
    Shape after;
    bool buffersKept;
    InputState buffersAfter;
};

class InputFaultTest : public ::testing::TestWithParam<State> {
protected:
    static int injected, reached;

    static void TearDownTestSuite()
    {
        std::cout << "input: " << injected << " faults injected, " << reached << " of them on a call made\n";
    }

    // What the devices report, so that a read that delivers shows in the buffers.
    static void scriptReports()
    {
        doubles::DirectInputScript &script = doubles::directInputScript();
        script.keyboard[30] = script.keyboard[48] = 0x80;
        script.mouse.lX = 5;
        script.mouse.rgbButtons[0] = script.mouse.rgbButtons[1] = 0x80;
        script.joystick.lX = 100;
        script.joystick.rgbButtons[3] = 0x80;
    }

    Outcome run(const Export &call, const char *failing, int times)
    {
        resetInputState();
        doubles::resetPlatform();
        scriptReports();
        GetParam().reach();
        doubles::resetLogOnly();
        if (failing)
            doubles::failOperation(failing, times);

        const InputState before = inputState;
        Outcome outcome;
        outcome.result = call.call();
        outcome.after = shapeNow(before);
        outcome.buffersKept = sameBuffers(before, inputState);
        outcome.buffersAfter = inputState;
        outcome.operations = reliability::operations();
        doubles::stopFailing();

        EXPECT_EQ(doubles::callsOnReleasedObjects(), 0) << "no call reaches a released object";
        DI_Release();
        EXPECT_EQ(doubles::liveDirectInputObjects(), 0) << "DI_Release releases every object that is left";
        EXPECT_EQ(doubles::callsOnReleasedObjects(), 0) << "DI_Release releases each object once";
        EXPECT_TRUE(inputState.directInput == NULL && inputState.keyboard == NULL && inputState.mouse == NULL &&
                    inputState.joystick == NULL)
            << "DI_Release clears the slots";
        return outcome;
    }
};
int InputFaultTest::injected = 0;
int InputFaultTest::reached = 0;

TEST_P(InputFaultTest, EachFailingCallHasItsDocumentedEffectOrNone)
{
    for (const Export &call : kExports) {
        const Outcome baseline = run(call, nullptr, 0);
        for (const char *operation : kOperations) {
            for (int times : kModes) {
                const bool everyCall = times == doubles::kEveryCall;
                SCOPED_TRACE(std::string(GetParam().name) + ", " + call.name + ", " + operation + " failing " +
                             (everyCall ? "on every call" : "once"));
                ++injected;
                const Outcome got = run(call, operation, times);
                const bool reachesIt = std::find(baseline.operations.begin(), baseline.operations.end(),
                                                 operation) != baseline.operations.end();
                if (!reachesIt) {
                    EXPECT_EQ(got.operations, baseline.operations);
                    EXPECT_EQ(got.result, baseline.result);
                    EXPECT_EQ(got.after, baseline.after);
                    EXPECT_TRUE(sameBuffers(got.buffersAfter, baseline.buffersAfter));
                    continue;
                }
                ++reached;
                const Examined *row = examined(call.name, operation);
                if (!row) {
                    // Ignored by the library; what the platform then delivers may differ.
                    EXPECT_EQ(got.operations, baseline.operations) << "the library goes on as without the fault";
                    EXPECT_EQ(got.result, baseline.result);
                    EXPECT_EQ(got.after, baseline.after);
                    continue;
                }
                Shape expected = baseline.after;
                row->after(expected, everyCall);
                EXPECT_EQ(got.result, row->result);
                EXPECT_EQ(got.after, expected) << "without the fault: " << baseline.after;
                EXPECT_TRUE(got.buffersKept) << "a failure that delivers no state leaves the buffers as they were";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(States, InputFaultTest, ::testing::ValuesIn(kStates),
                         rowName<State>);

} // namespace
