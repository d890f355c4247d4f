// The current mode of a display device, for its refresh rate, and the device name of a
// monitor to ask it for. Values are the platform's.
#pragma once

#define CCHDEVICENAME 32
#define CCHFORMNAME 32
#define ENUM_CURRENT_SETTINGS ((DWORD)-1)

// The record's documented layout; its printer and display unions stand as plain bytes, since
// the library sets the size and reads the refresh rate only.
typedef struct _devicemodeA {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    BYTE dmPrinterOrDisplay[16];
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
} DEVMODEA;

#ifdef __cplusplus
// As the platform's C++ declaration: the monitor record with the device's name after it.
typedef struct tagMONITORINFOEXA : tagMONITORINFO {
    char szDevice[CCHDEVICENAME];
} MONITORINFOEXA;

extern "C" {
#endif

BOOL WINAPI EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNumber, DEVMODEA *mode);

#ifdef __cplusplus
}
#endif
