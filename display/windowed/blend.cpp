#include "blend.h"

#include <emmintrin.h>

// x86 code is built for processors without SSE2 too: only this function may use it. 32-bit
// Windows promises a 4-byte aligned stack only, and a host built by another compiler may call
// in on one; GCC takes 16 for granted here and spills SSE2 registers with instructions that
// fault on less, so this function aligns the stack itself on entry.
#if defined(__GNUC__) && defined(__i386__)
#define SSE2_FUNCTION __attribute__((target("sse2"), force_align_arg_pointer))
#else
#define SSE2_FUNCTION
#endif

namespace {

// Each channel widened to 16 bits: channel * keep + channel * take is at most 255 * 256, so
// the sum fits, and shifting it down by 8 gives blendPixels' channel exactly.
SSE2_FUNCTION void blendRowsSse2(const DWORD *first, const DWORD *second, int weight, DWORD *row, int width)
{
    const __m128i keep = _mm_set1_epi16((short)(kWeightOne - weight));
    const __m128i take = _mm_set1_epi16((short)weight);
    const __m128i zero = _mm_setzero_si128();
    const __m128i noTopByte = _mm_set1_epi32(0x00FFFFFF);
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i a = _mm_loadu_si128((const __m128i *)(first + x));
        const __m128i b = _mm_loadu_si128((const __m128i *)(second + x));
        const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), keep),
                                                         _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), take)),
                                           8);
        const __m128i high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), keep),
                                                          _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), take)),
                                            8);
        _mm_storeu_si128((__m128i *)(row + x), _mm_and_si128(_mm_packus_epi16(low, high), noTopByte));
    }
    for (; x < width; ++x)
        row[x] = blendPixels(first[x], second[x], weight);
}

} // namespace

bool sse2Available()
{
#if defined(_M_IX86) || defined(__i386__)
    return IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != FALSE;
#else
    return true;
#endif
}

void blendRows(const DWORD *first, const DWORD *second, int weight, DWORD *row, int width, bool sse2)
{
    if (sse2) {
        blendRowsSse2(first, second, weight, row, width);
        return;
    }
    for (int x = 0; x < width; ++x)
        row[x] = blendPixels(first[x], second[x], weight);
}
