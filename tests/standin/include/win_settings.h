// Where the libraries read their optional settings: their own module's file name, a
// profile (.ini) file beside it, which they may also write, and the environment. Values are the platform's.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, DWORD size,
                                      LPCSTR fileName);
BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);

#ifdef __cplusplus
}
#endif
