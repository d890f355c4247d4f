// The code-page conversions the tag reader uses, with the platform's values.
#pragma once

typedef uint16_t WCHAR;
typedef BOOL *LPBOOL;

#define CP_ACP 0u
#define CP_UTF8 65001u
#define WC_NO_BEST_FIT_CHARS 0x00000400u

#ifdef __cplusplus
extern "C" {
#endif

UINT WINAPI GetACP(void);
BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength, WCHAR *wide,
                               int wideLength);
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR *wide, int wideLength, LPSTR multiByte,
                               int multiByteLength, LPCSTR defaultChar, LPBOOL usedDefaultChar);

#ifdef __cplusplus
}
#endif
