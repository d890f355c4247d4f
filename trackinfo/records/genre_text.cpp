#include "records/genre_text.h"

namespace {

// Past this every code reads as the same "Unknown" slot, so larger numbers stop here.
const int kLargestCode = 255;

BOOL isDigit(WCHAR unit)
{
    return unit >= '0' && unit <= '9';
}

} // namespace

int genreCodeOf(const WCHAR *text, int units)
{
    const BOOL parenthesised = units > 0 && text[0] == '(';
    int at = parenthesised ? 1 : 0;
    if (at >= units || !isDigit(text[at]))
        return -1;

    int code = 0;
    for (; at < units && isDigit(text[at]); ++at) {
        code = code * 10 + (text[at] - '0');
        if (code > kLargestCode)
            code = kLargestCode;
    }
    // "(17)" may be followed by a refinement such as "Rock"; a bare number stands alone.
    if (parenthesised)
        return at < units && text[at] == ')' ? code : -1;
    return at == units ? code : -1;
}
