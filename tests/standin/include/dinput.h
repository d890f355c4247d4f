// Native stand-in for the DirectInput declarations the input library uses.
// Only the records, values and methods the library touches; values are the platform's.
#pragma once

#include <windows.h>

#define DI_OK 0
#define DI_BUFFEROVERFLOW ((HRESULT)1)
#define DI_PROPNOEFFECT ((HRESULT)1)
#define DIERR_INPUTLOST ((HRESULT)0x8007001Eu)
#define DIERR_NOTACQUIRED ((HRESULT)0x8007000Cu)
#define DIERR_INVALIDPARAM ((HRESULT)0x80070057u)
#define DIERR_DEVICENOTREG ((HRESULT)0x80040154u)
#define DIERR_NOTBUFFERED ((HRESULT)0x80040207u)
#define DIERR_ACQUIRED ((HRESULT)0x800700AAu)

#define DISCL_EXCLUSIVE 0x00000001u
#define DISCL_NONEXCLUSIVE 0x00000002u
#define DISCL_FOREGROUND 0x00000004u

#define DIDFT_AXIS 0x00000003u
#define DIDFT_BUTTON 0x0000000Cu
#define DIDFT_POV 0x00000010u
#define DIDFT_ANYINSTANCE 0x00FFFF00u
#define DIDFT_MAKEINSTANCE(n) ((WORD)(n) << 8)
#define DIDFT_OPTIONAL 0x80000000u

#define DIDF_ABSAXIS 0x00000001u
#define DIDF_RELAXIS 0x00000002u

typedef struct _DIOBJECTDATAFORMAT {
    const GUID *pguid;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
} DIOBJECTDATAFORMAT, *LPDIOBJECTDATAFORMAT;

typedef struct _DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize;
    DWORD dwNumObjs;
    LPDIOBJECTDATAFORMAT rgodf;
} DIDATAFORMAT, *LPDIDATAFORMAT;
typedef const DIDATAFORMAT *LPCDIDATAFORMAT;

typedef struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
} DIPROPHEADER;
typedef const DIPROPHEADER *LPCDIPROPHEADER;

typedef struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
} DIPROPDWORD;

#define DIPH_DEVICE 0
// The platform names a property by a small number dressed as a GUID reference (the reference of
// address 1 for the buffer size); binding a reference to such an address is undefined behaviour
// that the sanitizers stop at, so here the property is an object of the doubles' own.
extern const GUID standinBufferSizeProperty;
#define DIPROP_BUFFERSIZE standinBufferSizeProperty

// The event record every DirectInput version takes; later versions add a field.
typedef struct DIDEVICEOBJECTDATA_DX3 {
    DWORD dwOfs;
    DWORD dwData;
    DWORD dwTimeStamp;
    DWORD dwSequence;
} DIDEVICEOBJECTDATA_DX3;

typedef struct DIDEVICEOBJECTDATA {
    DWORD dwOfs;
    DWORD dwData;
    DWORD dwTimeStamp;
    DWORD dwSequence;
    UINT_PTR uAppData;
} DIDEVICEOBJECTDATA, *LPDIDEVICEOBJECTDATA;

typedef struct DIMOUSESTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[4];
} DIMOUSESTATE;

typedef struct DIJOYSTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[32];
} DIJOYSTATE;

struct IDirectInputDeviceA {
    virtual ULONG Release() = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(DWORD size, LPVOID data) = 0;
    virtual HRESULT SetDataFormat(LPCDIDATAFORMAT format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) = 0;
    virtual HRESULT GetDeviceData(DWORD recordSize, LPDIDEVICEOBJECTDATA records, DWORD *count, DWORD flags) = 0;
};
typedef IDirectInputDeviceA *LPDIRECTINPUTDEVICEA;

struct IDirectInputA {
    virtual ULONG Release() = 0;
    virtual HRESULT CreateDevice(REFGUID device, LPDIRECTINPUTDEVICEA *slot, IUnknown *outer) = 0;
};
typedef IDirectInputA *LPDIRECTINPUTA;
