// Native stand-in for the Win32 declarations the libraries use, so they build
// and run in unit tests off Windows. Values are the platform's own. The public headers
// are also compiled against it as C and C++ in clang's Visual C++ mode, where no Windows
// SDK is at hand, so it stays valid C and keeps the platform's calling convention there.
#pragma once

#include <stddef.h>
#include <stdint.h>

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef int16_t SHORT;
typedef uint32_t DWORD;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef int32_t HRESULT;
typedef int BOOL;
typedef void *LPVOID;
typedef const char *LPCSTR;
typedef char *LPSTR;
typedef struct HWND__ *HWND;
typedef struct HINSTANCE__ *HINSTANCE;
typedef HINSTANCE HMODULE;
typedef void *HANDLE;
typedef void *HGLOBAL;
typedef intptr_t(*FARPROC)(void);
typedef struct IUnknown IUnknown;
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

#ifdef _WIN32
#define WINAPI __stdcall
#else
#define WINAPI
#endif
#define STDMETHODCALLTYPE
#define TRUE 1
#define FALSE 0
#define FAILED(hr) ((HRESULT)(hr) < 0)
#define SUCCEEDED(hr) ((HRESULT)(hr) >= 0)
#define LOWORD(value) ((WORD)((uintptr_t)(value) & 0xFFFF))
#define HIWORD(value) ((WORD)(((uintptr_t)(value) >> 16) & 0xFFFF))
#define MAKELONG(low, high) ((LONG)(((WORD)((uintptr_t)(low) & 0xFFFF)) | ((DWORD)((WORD)((uintptr_t)(high) & 0xFFFF))) << 16))
#define MAKELPARAM(low, high) ((LPARAM)(DWORD)MAKELONG(low, high))
#define MAKEWPARAM(low, high) ((WPARAM)(DWORD)MAKELONG(low, high))

typedef struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
#ifdef __cplusplus
typedef const GUID &REFGUID;
#else
typedef const GUID *REFGUID;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* User interface */
#define MB_OK 0x00000000u
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
HWND WINAPI GetFocus(void);
HWND WINAPI GetForegroundWindow(void);

#ifdef __cplusplus
}
#endif

#include "win_module.h"
#include "win_files.h"
#include "win_file_writes.h"
#include "win_settings.h"
#include "win_memory.h"
#include "win_window.h"
#include "win_gdi.h"
#include "win_time.h"
#include "win_display_modes.h"
#include "win_codepages.h"
