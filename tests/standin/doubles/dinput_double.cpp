#include "dinput_double.h"

#include "counted_object.h"
#include "platform_calls.h"

#include <stddef.h>
#include <string.h>

#include <memory>
#include <vector>

const GUID standinBufferSizeProperty = {};

namespace doubles {
namespace {

// The platform's device identifiers, so the double knows which device a call asks for.
const GUID kDeviceIds[kDeviceKinds] = {
    {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}},
    {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}},
    {0x6F1D2B70, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}},
};

DirectInputScript script;
// DIERR_GENERIC: what a call the test makes fail answers.
const HRESULT kGenericFailure = (HRESULT)0x80004005u;

ObjectPool objects;
IDirectInputDeviceA *lastCreated[kDeviceKinds];

class FakeDevice : public IDirectInputDeviceA, public CountedObject {
public:
    FakeDevice(DeviceKind kind, CountedObject *parent) : kind(kind), parent(parent) {}
    DeviceKind kind;
    CountedObject *parent;  // a device keeps the object it came from alive
    LPCDIDATAFORMAT format = nullptr;
    bool acquired = false;
    DWORD bufferSize = 0;

    ULONG Release() override { return dropReference("IDirectInputDevice::Release", this); }
    void onLastRelease() override { --parent->references; }

    HRESULT Acquire() override
    {
        recordCall("IDirectInputDevice::Acquire", {arg(this)});
        touch();
        if (lastCallFails())
            return kGenericFailure;
        if (!format)
            return DIERR_INVALIDPARAM;
        if (script.devices[kind].acquire != DI_OK)
            return script.devices[kind].acquire;
        // Acquiring starts the buffer afresh, as the platform does.
        if (!acquired) {
            script.devices[kind].events.clear();
            script.devices[kind].overflowed = false;
        }
        acquired = true;
        return DI_OK;
    }
    HRESULT Unacquire() override
    {
        recordCall("IDirectInputDevice::Unacquire", {arg(this)});
        touch();
        if (lastCallFails())
            return kGenericFailure;
        acquired = false;
        return DI_OK;
    }
    HRESULT GetDeviceState(DWORD size, LPVOID data) override
    {
        recordCall("IDirectInputDevice::GetDeviceState", {arg(this), size, arg(data)});
        touch();
        if (lastCallFails())
            return kGenericFailure;
        DeviceScript &device = script.devices[kind];
        if (device.lostReads > 0) {
            --device.lostReads;
            acquired = false;
            return DIERR_INPUTLOST;
        }
        if (!acquired)
            return DIERR_NOTACQUIRED;
        if (size != format->dwDataSize || size != reportSize())
            return DIERR_INVALIDPARAM;
        memcpy(data, report(), size);
        if (kind == Mouse)
            script.mouse.lX = script.mouse.lY = script.mouse.lZ = 0;
        return DI_OK;
    }
    HRESULT SetDataFormat(LPCDIDATAFORMAT newFormat) override
    {
        recordCall("IDirectInputDevice::SetDataFormat", {arg(this), arg(newFormat)});
        touch();
        if (lastCallFails())
            return kGenericFailure;
        if (!newFormat || newFormat->dwSize != sizeof(DIDATAFORMAT) ||
            newFormat->dwObjSize != sizeof(DIOBJECTDATAFORMAT))
            return DIERR_INVALIDPARAM;
        format = newFormat;
        return DI_OK;
    }
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        recordCall("IDirectInputDevice::SetCooperativeLevel", {arg(this), arg(window), flags});
        touch();
        return lastCallFails() ? kGenericFailure : DI_OK;
    }
    HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) override
    {
        recordCall("IDirectInputDevice::SetProperty", {arg(this), arg(&property), arg(header)});
        touch();
        if (lastCallFails())
            return kGenericFailure;
        if (&property != &DIPROP_BUFFERSIZE || header->dwSize != sizeof(DIPROPDWORD) ||
            header->dwHeaderSize != sizeof(DIPROPHEADER) || header->dwHow != DIPH_DEVICE)
            return DIERR_INVALIDPARAM;
        // The buffer's size is fixed while the device is acquired.
        if (acquired)
            return DIERR_ACQUIRED;
        if (FAILED(script.devices[kind].bufferSize))
            return script.devices[kind].bufferSize;
        bufferSize = reinterpret_cast<const DIPROPDWORD *>(header)->dwData;
        return script.devices[kind].bufferSize;
    }
    HRESULT GetDeviceData(DWORD recordSize, LPDIDEVICEOBJECTDATA records, DWORD *count, DWORD flags) override
    {
        recordCall("IDirectInputDevice::GetDeviceData", {arg(this), recordSize, arg(records), arg(count), flags});
        touch();
        if (lastCallFails())
            return kGenericFailure;
        if (recordSize != sizeof(DIDEVICEOBJECTDATA_DX3) && recordSize != sizeof(DIDEVICEOBJECTDATA))
            return DIERR_INVALIDPARAM;
        if (!bufferSize)
            return DIERR_NOTBUFFERED;
        if (!acquired)
            return DIERR_NOTACQUIRED;
        DeviceScript &device = script.devices[kind];
        if (FAILED(device.dataRead))
            return device.dataRead;
        DWORD handed = 0;
        while (handed < *count && handed < device.events.size()) {
            memcpy(reinterpret_cast<BYTE *>(records) + handed * recordSize, &device.events[handed],
                   sizeof(DIDEVICEOBJECTDATA_DX3));
            ++handed;
        }
        device.events.erase(device.events.begin(), device.events.begin() + handed);
        *count = handed;
        if (device.overflowed && device.dataRead == DI_OK) {
            device.overflowed = false;
            return DI_BUFFEROVERFLOW;
        }
        return device.dataRead;
    }

private:
    const void *report() const
    {
        switch (kind) {
        case Keyboard: return script.keyboard;
        case Mouse: return &script.mouse;
        default: return &script.joystick;
        }
    }
    DWORD reportSize() const
    {
        switch (kind) {
        case Keyboard: return sizeof script.keyboard;
        case Mouse: return sizeof script.mouse;
        default: return sizeof script.joystick;
        }
    }
};

class FakeDirectInput : public IDirectInputA, public CountedObject {
public:
    ULONG Release() override { return dropReference("IDirectInput::Release", this); }
    HRESULT CreateDevice(REFGUID id, LPDIRECTINPUTDEVICEA *slot, IUnknown *outer) override
    {
        recordCall("IDirectInput::CreateDevice", {arg(this), arg(&id), arg(slot), arg(outer)});
        touch();
        *slot = NULL;  // as the platform does on every failure
        if (lastCallFails())
            return kGenericFailure;
        int kind = 0;
        while (kind < kDeviceKinds && memcmp(&id, &kDeviceIds[kind], sizeof(GUID)) != 0)
            ++kind;
        if (kind == kDeviceKinds)
            return DIERR_DEVICENOTREG;
        if (script.devices[kind].create != DI_OK)
            return script.devices[kind].create;
        ++references;
        *slot = lastCreated[kind] = objects.keep(new FakeDevice((DeviceKind)kind, this));
        return DI_OK;
    }
};

HRESULT WINAPI fakeDirectInputCreateA(HINSTANCE instance, DWORD version, LPDIRECTINPUTA *slot, IUnknown *outer)
{
    recordCall("DirectInputCreateA", {arg(instance), version, arg(slot), arg(outer)});
    *slot = NULL;
    // Observed under Wine, and expected of Windows by Wine's conformance tests.
    if (!instance)
        return DIERR_INVALIDPARAM;
    if (lastCallFails())
        return kGenericFailure;
    if (script.create != DI_OK)
        return script.create;
    *slot = objects.keep(new FakeDirectInput());
    return DI_OK;
}

void resetDirectInput()
{
    script = DirectInputScript();
    objects.clear();
    for (IDirectInputDeviceA *&device : lastCreated)
        device = nullptr;
}
ResetHook directInputReset(resetDirectInput);

} // namespace

DirectInputScript &directInputScript()
{
    return script;
}

namespace {

void queueData(DeviceKind kind, DWORD offset, DWORD data)
{
    static DWORD sequence = 0;
    DeviceScript &device = script.devices[kind];
    const DWORD size = bufferSizeOf(kind);
    if (size && device.events.size() >= size) {
        device.overflowed = true;
        return;
    }
    device.events.push_back(DIDEVICEOBJECTDATA_DX3{offset, data, 0, ++sequence});
}

} // namespace

void queueEvent(DeviceKind kind, DWORD offset, bool down)
{
    queueData(kind, offset, down ? 0x80u : 0u);
}

void queueMouseMove(LONG dx, LONG dy)
{
    script.mouse.lX += dx;
    script.mouse.lY += dy;
    if (dx)
        queueData(Mouse, offsetof(DIMOUSESTATE, lX), (DWORD)dx);
    if (dy)
        queueData(Mouse, offsetof(DIMOUSESTATE, lY), (DWORD)dy);
}

DWORD bufferSizeOf(DeviceKind kind)
{
    return lastCreated[kind] ? static_cast<FakeDevice *>(lastCreated[kind])->bufferSize : 0;
}

FARPROC directInputCreateEntry()
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(&fakeDirectInputCreateA));
}

int liveDirectInputObjects()
{
    return objects.live();
}

int createdDirectInputObjects()
{
    return objects.created();
}

IDirectInputDeviceA *createdDevice(DeviceKind kind)
{
    return lastCreated[kind];
}

} // namespace doubles
