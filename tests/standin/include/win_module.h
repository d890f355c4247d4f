// The module-loading services the input library uses, with the platform's values.
#pragma once

#define MAX_PATH 260

// Only the signature: the library takes nothing from its own header but the address.
typedef struct _IMAGE_DOS_HEADER {
    WORD e_magic;
} IMAGE_DOS_HEADER;

#ifdef __cplusplus
extern "C" {
#endif

// Placed by the linker at the first byte of the module that refers to it.
extern IMAGE_DOS_HEADER __ImageBase;

UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size);
HMODULE WINAPI LoadLibraryA(LPCSTR name);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name);

#ifdef __cplusplus
}
#endif
