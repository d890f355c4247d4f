// The services the display writes its screenshots with: a new file, a folder, the local time,
// and the reason a call failed. Values are the platform's.
#pragma once

#define GENERIC_WRITE 0x40000000u
#define CREATE_NEW 1u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_FILE_EXISTS 80u
#define ERROR_ALREADY_EXISTS 183u

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME;

#ifdef __cplusplus
extern "C" {
#endif

BOOL WINAPI WriteFile(HANDLE file, const void *buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped);
BOOL WINAPI DeleteFileA(LPCSTR name);
BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security);
DWORD WINAPI GetLastError(void);
void WINAPI GetLocalTime(SYSTEMTIME *time);

#ifdef __cplusplus
}
#endif
