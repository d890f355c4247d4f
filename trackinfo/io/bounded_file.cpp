#include "io/bounded_file.h"

BOOL openBoundedFile(BoundedFile *file, HANDLE handle, BYTE *window)
{
    file->handle = handle;
    file->window = window;
    file->windowAt = 0;
    file->windowLength = 0;
    file->budgetLeft = kReadBudget;
    file->failed = FALSE;
    file->uncharged = FALSE;

    LARGE_INTEGER none, end;
    none.QuadPart = 0;
    if (!SetFilePointerEx(handle, none, &end, FILE_END) || end.QuadPart < 0) {
        file->failed = TRUE;
        return FALSE;
    }
    file->size = (ULONGLONG)end.QuadPart;
    return TRUE;
}

BOOL inFile(const BoundedFile *file, ULONGLONG offset, ULONGLONG count)
{
    return offset <= file->size && count <= file->size - offset;
}

const BYTE *bytesAt(BoundedFile *file, ULONGLONG offset, DWORD count)
{
    if (file->failed || count > kWindowSize || !inFile(file, offset, count))
        return NULL;
    if (count == 0)
        return file->window;
    if (offset >= file->windowAt && offset - file->windowAt + count <= file->windowLength)
        return file->window + (offset - file->windowAt);

    // Never past the end of the file, so a read that delivers less means the file changed.
    ULONGLONG wanted = file->size - offset;
    if (wanted > kWindowSize)
        wanted = kWindowSize;
    if (!file->uncharged && wanted > file->budgetLeft)
        wanted = file->budgetLeft;
    if (wanted < count)
        return NULL;

    file->windowLength = 0;
    LARGE_INTEGER position;
    position.QuadPart = (LONGLONG)offset;
    DWORD got = 0;
    if (!SetFilePointerEx(file->handle, position, NULL, FILE_BEGIN) ||
        !ReadFile(file->handle, file->window, (DWORD)wanted, &got, NULL) || got != wanted) {
        file->failed = TRUE;
        return NULL;
    }
    if (!file->uncharged)
        file->budgetLeft -= got;
    file->windowAt = offset;
    file->windowLength = got;
    return file->window;
}

BOOL readStraight(BoundedFile *file, ULONGLONG offset, BYTE *to, DWORD count)
{
    if (file->failed || !inFile(file, offset, count))
        return FALSE;
    LARGE_INTEGER position;
    position.QuadPart = (LONGLONG)offset;
    DWORD got = 0;
    if (!SetFilePointerEx(file->handle, position, NULL, FILE_BEGIN) || !ReadFile(file->handle, to, count, &got, NULL) ||
        got != count) {
        file->failed = TRUE;
        return FALSE;
    }
    return TRUE;
}
