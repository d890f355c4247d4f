/* What the consumer calls beyond the library headers, for a build in Visual C++'s ABI:
 * there is no Windows SDK or Visual C++ runtime here, and the project's stand-in declares
 * only what the libraries use. Each name resolves through an import library made from the
 * .def file of its DLL beside this header. */
#ifndef CONSUMER_MSVC_DECLARATIONS_H
#define CONSUMER_MSVC_DECLARATIONS_H

#define WS_POPUP 0x80000000u
#define WS_VISIBLE 0x10000000u
#define GENERIC_WRITE 0x40000000u
#define CREATE_ALWAYS 2u

HWND WINAPI CreateWindowExA(DWORD extendedStyle, LPCSTR windowClass, LPCSTR title, DWORD style, int x, int y,
                            int width, int height, HWND parent, void *menu, HINSTANCE instance, LPVOID parameter);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI WriteFile(HANDLE file, const void *buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped);
BOOL WINAPI DeleteFileA(LPCSTR name);

/* msvcrt.dll, the C runtime every Windows has. */
int __cdecl printf(const char *format, ...);
int __cdecl strcmp(const char *left, const char *right);
__declspec(noreturn) void __cdecl exit(int status);

#endif
