// The input library driven through long seeded random sequences of its exports, in any
// order and any state, while keys, buttons and axes change and the platform now and then
// loses input, refuses a device, misses dinput.dll or fails a call. After every step the
// state is one the library documents, exactly the objects it holds are alive, and the key
// reader never answers the same key twice in a row.
#include "reliability.h"

#include "input/input_state.h"
#include "dinput_double.h"
#include "module_double.h"
#include "platform_calls.h"

#include <gtest/gtest.h>
#include <keypoll.h>

#include <string.h>

using reliability::Random;

namespace {

// Two handles, so that a repeated DI_Init may be given another window than the first one.
const HWND kWindows[] = {reinterpret_cast<HWND>(0x1234), reinterpret_cast<HWND>(0x5678)};
// A few keys, so that several are often down together, the lowest and highest among them.
const int kKeys[] = {0, 1, 20, 30, 48, 200, 255};
// Only bit 7 tells a key down: 0x7F is up.
const BYTE kKeyBytes[] = {0x80, 0xFF, 0x7F};
// DI_KeyDown is expected to use only the low byte of its code, so the values beyond 255 and the
// negative ones land on real keys: 0x11E on 30, -1 and 0x7FFFFFFF on 255, 0x80000000 on 0.
const int kKeyCodes[] = {0, 30, 48, 255, 0x11E, -1, 0x7FFFFFFF, (int)0x80000000};
const char *const kFailable[] = {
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
};
// DI_OK stands twice so that two draws in three succeed; the same holds for the acquire answers
// below.
const HRESULT kCreateAnswers[] = {DI_OK, DI_OK, DIERR_DEVICENOTREG};
const HRESULT kAcquireAnswers[] = {DI_OK, DI_OK, DIERR_INVALIDPARAM};
const int kLostReads[] = {0, 1, 2, 10};

// One test for each seed. A step either calls one export or changes what the platform doubles
// answer, then the state is checked against what the library documents. The trail collects the
// steps for the failure messages.
class InputSequenceTest : public ::testing::TestWithParam<uint64_t> {
protected:
    reliability::Trail trail;

    void SetUp() override
    {
        // The library state and the doubles are global, so both are reset; otherwise a seed would
        // start from whatever the test before it left and would not replay.
        resetInputState();
        doubles::resetPlatform();
    }

    static int devicesHeld()
    {
        // Each comparison counts as 0 or 1, so the sum runs from 0 to 3.
        return (inputState.keyboard != NULL) + (inputState.mouse != NULL) + (inputState.joystick != NULL);
    }

    // Checks what must hold after any step, whichever export ran, and reports the first rule
    // broken. The read check goes through the call log, which step() empties first, so it covers
    // the current step only.
    static ::testing::AssertionResult documentedState()
    {
        const InputState &s = inputState;
        if (doubles::callsOnReleasedObjects() != 0)
            return ::testing::AssertionFailure() << "a call reached a released object";
        // The reverse is allowed: a DirectInput object may be held with no device, since a device
        // that cannot be created is only absent.
        if (!s.directInput && devicesHeld() != 0)
            return ::testing::AssertionFailure() << "a device without its DirectInput object";
        // One for the DirectInput object and one for each device: with a keyboard and a mouse but
        // no joystick, 3 objects must be alive. More means a leak, fewer a slot that points to a
        // released object.
        const int expected = (s.directInput != NULL) + devicesHeld();
        if (doubles::liveDirectInputObjects() != expected)
            return ::testing::AssertionFailure()
                   << "expected " << expected << " live objects, got " << doubles::liveDirectInputObjects();
        if (s.lastKey != kNoKey && (s.lastKey < 0 || s.lastKey > 255))
            return ::testing::AssertionFailure() << "lastKey " << s.lastKey << " is neither a key nor 500";
        // Each read hands its own buffer size to its own device.
        for (const doubles::PlatformCall &call : doubles::platformCalls()) {
            if (call.operation != "IDirectInputDevice::GetDeviceState")
                continue;
            const uint64_t device = call.arguments[0], size = call.arguments[1];
            // The sizes are those of the 256 key bytes, DIMOUSESTATE and DIJOYSTATE. A larger size
            // given to the wrong device would write past its buffer.
            const bool matches = (device == doubles::arg(s.keyboard) && size == 256) ||
                                 (device == doubles::arg(s.mouse) && size == 16) ||
                                 (device == doubles::arg(s.joystick) && size == 80);
            if (!matches)
                return ::testing::AssertionFailure() << "a read of " << size << " bytes from the wrong device";
        }
        return ::testing::AssertionSuccess();
    }

    // The documented answer of DI_GetKey from the keyboard state and the key it answered last.
    static ::testing::AssertionResult keyAnswer(int answer, LONG lastBefore)
    {
        const BYTE *keys = inputState.keyboardState;
        // The answer is the lowest key that is down and was not answered last. With 30 and 48 down
        // and 30 answered last it is 48, and on the next call 30 again.
        for (int key = 0; key < 256; ++key) {
            if (!(keys[key] & 0x80) || key == lastBefore)
                continue;
            if (answer != key)
                return ::testing::AssertionFailure() << "expected key " << key << ", got " << answer;
            if (inputState.lastKey != key)
                return ::testing::AssertionFailure() << "lastKey " << inputState.lastKey << " after answering " << key;
            return ::testing::AssertionSuccess();
        }
        if (answer != -1)
            return ::testing::AssertionFailure() << "expected -1, got " << answer;
        // The range test must come before the array access: lastBefore may be kNoKey, which is 500
        // and lies outside the 256 key bytes.
        const bool held = lastBefore >= 0 && lastBefore < 256 && (keys[lastBefore] & 0x80);
        // After -1 a key still held stays remembered, so it is not answered again until it is let
        // go or another key is answered. Once it is up, lastKey falls back to kNoKey.
        if (inputState.lastKey != (held ? lastBefore : kNoKey))
            return ::testing::AssertionFailure() << "lastKey " << inputState.lastKey << " after -1";
        return ::testing::AssertionSuccess();
    }

    void platformEvent(Random &random)
    {
        doubles::DirectInputScript &script = doubles::directInputScript();
        // Drawn before the switch although only the create and acquire events use it.
        doubles::DeviceScript &device = script.devices[random.below(doubles::kDeviceKinds)];
        switch (random.below(9)) {
        case 0:
        case 1: {
            const int key = random.pick(kKeys);
            // Any byte other than 0 goes back to 0, even 0x7F, which already counts as up.
            script.keyboard[key] = script.keyboard[key] ? 0 : random.pick(kKeyBytes);
            trail.add("platform: key " + std::to_string(key) + " now " + std::to_string(script.keyboard[key]));
            break;
        }
        case 2:
            // The mouse axes add up from event to event, while the joystick axis is set to a new
            // position.
            script.mouse.lX += random.range(-5, 5);
            script.mouse.lY += random.range(-5, 5);
            for (BYTE &button : script.mouse.rgbButtons)
                button = random.percent(40) ? 0x80 : 0;
            script.joystick.lX = random.range(-1000, 1000);
            script.joystick.rgbButtons[random.below(32)] ^= 0x80;
            trail.add("platform: mouse and joystick move");
            break;
        case 3:
            device.create = random.pick(kCreateAnswers);
            trail.add("platform: a device can be created " + std::to_string(device.create == DI_OK));
            break;
        case 4:
            device.acquire = random.pick(kAcquireAnswers);
            device.lostReads = random.pick(kLostReads);
            trail.add("platform: a device acquires " + std::to_string(device.acquire == DI_OK) + ", loses " +
                      std::to_string(device.lostReads) + " reads");
            break;
        case 5:
            doubles::moduleScript().directInputMissing = random.percent(30);
            trail.add("platform: dinput.dll there " + std::to_string(!doubles::moduleScript().directInputMissing));
            break;
        case 6:
            // This step calls no export, so the fault can only strike in a later one.
            doubles::failOperation(random.pick(kFailable), 1);
            trail.add("platform: one call fails");
            break;
        case 7:
            doubles::failOperation(random.pick(kFailable), doubles::kEveryCall);
            trail.add("platform: a call keeps failing");
            break;
        default:
            doubles::stopFailing();
            trail.add("platform: calls work again");
            break;
        }
    }

    void step(Random &random)
    {
        // Only the log is emptied. Scripted answers and pending faults must last across steps, or
        // platform events would have no effect on the exports that follow.
        doubles::resetLogOnly();
        const LONG lastBefore = inputState.lastKey;
        bool keyRead = false;
        // Of twelve equal draws, three go to DI_GetKey, whose answer depends on the call before
        // it, and one to a platform event.
        switch (random.below(12)) {
        case 0: {
            // Taken before the call, since DI_Init itself may fill the slot.
            const bool wasInitialised = inputState.directInput != NULL;
            const int result = DI_Init(random.pick(kWindows));
            trail.add("DI_Init -> " + std::to_string(result));
            ASSERT_TRUE(result == 0 || result == 1) << trail.text();
            ASSERT_EQ(result == 0, inputState.directInput != NULL) << "0 exactly when initialised" << trail.text();
            ASSERT_TRUE(!wasInitialised || reliability::operations().empty())
                << "a second DI_Init does nothing" << trail.text();
            break;
        }
        case 1:
            DI_Release();
            trail.add("DI_Release");
            ASSERT_EQ(doubles::liveDirectInputObjects(), 0) << "DI_Release releases everything" << trail.text();
            ASSERT_EQ(devicesHeld(), 0) << trail.text();
            break;
        case 2:
            DI_Synchronize();
            trail.add("DI_Synchronize");
            break;
        case 3: {
            // A keyboard read may change the key bytes, but must leave the other two buffers
            // untouched.
            const InputState before = inputState;
            DI_GetKeyboard();
            trail.add("DI_GetKeyboard");
            ASSERT_EQ(memcmp(&before.mouseState, &inputState.mouseState, sizeof before.mouseState), 0) << trail.text();
            ASSERT_EQ(memcmp(&before.joystickState, &inputState.joystickState, sizeof before.joystickState), 0)
                << trail.text();
            break;
        }
        case 4:
            ASSERT_EQ(DI_GetMouse(), &inputState.mouseState) << trail.text();
            trail.add("DI_GetMouse");
            break;
        case 5: {
            const int mask = DI_GetMouseButtons();
            trail.add("DI_GetMouseButtons -> " + std::to_string(mask));
            // Without a mouse the mask is 0, whatever the buffer still holds from earlier reads.
            ASSERT_EQ(mask, inputState.mouse ? buttonMask(inputState.mouseState) : 0) << trail.text();
            break;
        }
        case 6:
            ASSERT_EQ(DI_GetJoystick(), &inputState.joystickState) << trail.text();
            trail.add("DI_GetJoystick");
            break;
        case 7: {
            const int code = random.percent(50) ? random.pick(kKeyCodes) : random.pick(kKeys);
            const int answer = DI_KeyDown(code);
            trail.add("DI_KeyDown(" + std::to_string(code) + ") -> " + std::to_string(answer));
            // The answer is the bare bit, 0 or 128, and comes from the buffer last read, not from
            // the device.
            ASSERT_EQ(answer, inputState.keyboardState[code & 0xFF] & 0x80) << trail.text();
            ASSERT_TRUE(reliability::operations().empty()) << trail.text();
            break;
        }
        case 8:
        case 9:
        case 10: {
            const int answer = DI_GetKey();
            keyRead = true;
            trail.add("DI_GetKey -> " + std::to_string(answer));
            ASSERT_TRUE(keyAnswer(answer, lastBefore)) << trail.text();
            ASSERT_TRUE(reliability::operations().empty()) << trail.text();
            break;
        }
        default:
            platformEvent(random);
            break;
        }
        // DI_GetKey is exempt because keyAnswer has already checked its lastKey. DI_Init and
        // DI_Release are not: both must keep the value.
        ASSERT_TRUE(keyRead || inputState.lastKey == lastBefore) << "only DI_GetKey moves lastKey" << trail.text();
        ASSERT_TRUE(documentedState()) << trail.text();
    }
};

TEST_P(InputSequenceTest, AnyOrderOfExportsKeepsADocumentedStateAndBalancedObjects)
{
    Random random(GetParam());
    const int steps = reliability::sequenceSteps();
    for (int i = 0; i < steps; ++i) {
        SCOPED_TRACE("seed " + std::to_string(GetParam()) + ", step " + std::to_string(i));
        step(random);
        // A failed ASSERT leaves only step(), so the loop has to stop here; going on from a broken
        // state would bury the first failure under later ones.
        if (HasFatalFailure())
            return;
    }
    // Faults may still be pending from the last steps; the closing release runs without them, from
    // whatever state the sequence ended in.
    doubles::stopFailing();
    DI_Release();
    EXPECT_EQ(doubles::liveDirectInputObjects(), 0) << "DI_Release at the end releases everything";
    EXPECT_EQ(doubles::callsOnReleasedObjects(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, InputSequenceTest, ::testing::ValuesIn(reliability::sequenceSeeds()),
                         reliability::seedName);

} // namespace
