#include "pictures/base64_source.h"

namespace {

const BYTE kNoDigit = 0xFF;
const BYTE kPadding = '=';
const DWORD kMostPadding = 2;
// Checking reads the text in pieces of this size.
const DWORD kPiece = 256;

BYTE digitOf(BYTE character)
{
    if (character >= 'A' && character <= 'Z')
        return (BYTE)(character - 'A');
    if (character >= 'a' && character <= 'z')
        return (BYTE)(character - 'a' + 26);
    if (character >= '0' && character <= '9')
        return (BYTE)(character - '0' + 52);
    if (character == '+')
        return 62;
    if (character == '/')
        return 63;
    return kNoDigit;
}

// The next character of the text, read a piece at a time; FALSE at its end.
BOOL nextCharacter(Base64Decoder *decoder, BYTE *character)
{
    if (decoder->charactersAt == decoder->charactersHeld) {
        if (decoder->charactersLeft == 0)
            return FALSE;
        const DWORD piece = decoder->charactersLeft < sizeof decoder->characters ? (DWORD)decoder->charactersLeft
                                                                                 : sizeof decoder->characters;
        if (!decoder->text->read(decoder->text->state, decoder->characters, piece))
            return FALSE;
        decoder->charactersLeft -= piece;
        decoder->charactersAt = 0;
        decoder->charactersHeld = piece;
    }
    *character = decoder->characters[decoder->charactersAt++];
    return TRUE;
}

BOOL readDecoded(void *state, BYTE *to, DWORD count)
{
    Base64Decoder *decoder = (Base64Decoder *)state;
    for (DWORD done = 0; done < count;) {
        BYTE character;
        if (!nextCharacter(decoder, &character))
            return FALSE;
        const BYTE digit = digitOf(character);
        if (digit == kNoDigit)
            return FALSE;
        decoder->bits = (decoder->bits << 6 | digit) & 0xFFFFFF;
        decoder->bitCount += 6;
        if (decoder->bitCount >= 8) {
            decoder->bitCount -= 8;
            to[done++] = (BYTE)(decoder->bits >> decoder->bitCount);
        }
    }
    return TRUE;
}

BOOL skipDecoded(void *state, ULONGLONG count)
{
    BYTE ignored[kPiece];
    while (count > 0) {
        const DWORD piece = count < kPiece ? (DWORD)count : kPiece;
        if (!readDecoded(state, ignored, piece))
            return FALSE;
        count -= piece;
    }
    return TRUE;
}

} // namespace

BOOL checkBase64(ByteSource *source, ULONGLONG length, ULONGLONG *decoded)
{
    ULONGLONG digits = 0;
    DWORD padding = 0;
    BYTE piece[kPiece];
    for (ULONGLONG left = length; left > 0;) {
        const DWORD count = left < kPiece ? (DWORD)left : kPiece;
        if (!source->read(source->state, piece, count))
            return FALSE;
        left -= count;
        for (DWORD i = 0; i < count; ++i) {
            if (piece[i] == kPadding && ++padding <= kMostPadding)
                continue;
            if (padding > 0 || digitOf(piece[i]) == kNoDigit)
                return FALSE;
            ++digits;
        }
    }
    // A last group of one digit holds no whole byte.
    if (digits % 4 == 1 || (padding > 0 && (digits + padding) % 4 != 0))
        return FALSE;
    *decoded = digits * 6 / 8;
    return TRUE;
}

ByteSource base64Source(Base64Decoder *decoder, ByteSource *text, ULONGLONG length)
{
    decoder->text = text;
    decoder->charactersLeft = length;
    decoder->bits = 0;
    decoder->bitCount = 0;
    decoder->charactersAt = 0;
    decoder->charactersHeld = 0;
    // Holds a pointer to a source outside it, so a copy would share that source's place.
    ByteSource source = {readDecoded, skipDecoded, decoder, 0};
    return source;
}
