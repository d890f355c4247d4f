// Native stand-in for the DirectDraw declarations the display library uses.
// Only the fields and methods the library touches are declared; values are the platform's.
#pragma once

#include <windows.h>

#define DD_OK 0
#define DDERR_SURFACELOST ((HRESULT)0x887601C2u)
#define DDERR_WRONGMODE ((HRESULT)0x8876024Bu)
#define DDERR_GENERIC ((HRESULT)0x80004005u)

#define DDSCL_FULLSCREEN 0x00000001u
#define DDSCL_EXCLUSIVE 0x00000010u
#define DDSCL_NORMAL 0x00000008u
#define DDSD_CAPS 0x00000001u
#define DDSD_HEIGHT 0x00000002u
#define DDSD_WIDTH 0x00000004u
#define DDSD_PITCH 0x00000008u
#define DDSD_LPSURFACE 0x00000800u
#define DDSD_PIXELFORMAT 0x00001000u
#define DDSCAPS_PRIMARYSURFACE 0x00000200u
#define DDPF_PALETTEINDEXED8 0x00000020u
#define DDPF_RGB 0x00000040u
#define DDLOCK_WAIT 0x00000001u
#define DDLOCK_READONLY 0x00000010u
#define DDWAITVB_BLOCKBEGIN 0x00000001u
#define DDPCAPS_8BIT 0x00000004u
#define DDPCAPS_ALLOW256 0x00000040u

typedef struct _DDSCAPS {
    DWORD dwCaps;
} DDSCAPS;

typedef struct _DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
} DDPIXELFORMAT, *LPDDPIXELFORMAT;

typedef struct _DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    LPVOID lpSurface;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
} DDSURFACEDESC, *LPDDSURFACEDESC;

typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

// The interfaces are C++ classes here, for the library and its doubles; C sees the records only.
#ifdef __cplusplus
struct IDirectDrawPalette {
    virtual ULONG Release() = 0;
    virtual HRESULT GetEntries(DWORD flags, DWORD first, DWORD count, LPPALETTEENTRY entries) = 0;
    virtual HRESULT SetEntries(DWORD flags, DWORD first, DWORD count, LPPALETTEENTRY entries) = 0;
};
typedef IDirectDrawPalette *LPDIRECTDRAWPALETTE;

struct IDirectDrawSurface {
    virtual ULONG Release() = 0;
    virtual HRESULT GetPixelFormat(LPDDPIXELFORMAT format) = 0;
    virtual HRESULT Lock(void *rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT SetPalette(LPDIRECTDRAWPALETTE palette) = 0;
    virtual HRESULT Unlock(LPVOID surfaceData) = 0;
};
typedef IDirectDrawSurface *LPDIRECTDRAWSURFACE;

struct IDirectDraw {
    virtual ULONG Release() = 0;
    virtual HRESULT CreatePalette(DWORD flags, LPPALETTEENTRY table, LPDIRECTDRAWPALETTE *palette,
                                  IUnknown *outer) = 0;
    virtual HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE *surface, IUnknown *outer) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD depth) = 0;
    virtual HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;
};
typedef IDirectDraw *LPDIRECTDRAW;

extern "C" HRESULT WINAPI DirectDrawCreate(GUID *driver, LPDIRECTDRAW *directDraw, IUnknown *outer);
#endif
