#include "resample.h"

#include "blend.h"

#include <string.h>

namespace {

// A source row converted, then resampled across into the line of its parity.
const DWORD *resampledLine(const Frame &frame, const ColourTables &tables, Resampler *resampler, int targetWidth,
                           int row)
{
    const int slot = row & 1;
    DWORD *line = resampler->lines[slot];
    if (resampler->lineRows[slot] == row)
        return line;
    convertFrameRow(frame, row, tables, frame.convertedRow);
    const DWORD *converted = frame.convertedRow;
    for (int x = 0; x < targetWidth; ++x) {
        const ResampleStep step = resampler->columns[x];
        line[x] = step.weight ? blendPixels(converted[step.index], converted[step.index + 1], step.weight)
                              : converted[step.index];
    }
    resampler->lineRows[slot] = row;
    return line;
}

} // namespace

SIZE_T resamplerBytes(int targetWidth, int targetHeight)
{
    return ((SIZE_T)targetWidth + (SIZE_T)targetHeight) * sizeof(ResampleStep) +
           2 * (SIZE_T)targetWidth * sizeof(DWORD);
}

void planResampler(Resampler *resampler, void *memory, const Frame &frame, int targetWidth, int targetHeight)
{
    DWORD *lines = (DWORD *)memory;
    resampler->lines[0] = lines;
    resampler->lines[1] = lines + targetWidth;
    resampler->columns = (ResampleStep *)(lines + 2 * (SIZE_T)targetWidth);
    resampler->rows = resampler->columns + targetWidth;
    resampler->lineRows[0] = resampler->lineRows[1] = -1;
    resampler->sse2 = sse2Available();
    planResampling(frame.width, targetWidth, resampler->columns);
    planResampling(frame.height, targetHeight, resampler->rows);
}

// Growing, target pixel i covers source [i*from/to, (i+1)*from/to): at most two source pixels,
// weighted by how much of it each covers. Shrinking, it samples between the two pixels
// around its centre.
void planResampling(int from, int to, ResampleStep *steps)
{
    const long long source = from, target = to;
    for (long long i = 0; i < target; ++i) {
        long long index, weight = 0;
        if (target >= source) {
            index = i * source / target;
            const long long intoNext = (i + 1) * source - (index + 1) * target;
            if (intoNext > 0)
                weight = (intoNext * kWeightOne + source / 2) / source;
        } else {
            const long long doubledCentre = (2 * i + 1) * source - target;
            index = doubledCentre / (2 * target);
            weight = (doubledCentre % (2 * target)) * kWeightOne / (2 * target);
        }
        if (index >= source - 1) {
            index = source - 1;
            weight = 0;
        }
        steps[i].index = (int)index;
        steps[i].weight = (int)weight;
    }
}

void restartResampling(Resampler *resampler)
{
    resampler->lineRows[0] = resampler->lineRows[1] = -1;
}

void resampleRows(const Frame &frame, const ColourTables &tables, Resampler *resampler, int targetWidth,
                  int firstRow, int rowCount, DWORD *target, LONG targetPitch)
{
    BYTE *out = (BYTE *)target;
    for (int y = firstRow; y < firstRow + rowCount; ++y, out += targetPitch) {
        const ResampleStep step = resampler->rows[y];
        const DWORD *first = resampledLine(frame, tables, resampler, targetWidth, step.index);
        DWORD *row = (DWORD *)out;
        if (!step.weight) {
            memcpy(row, first, (size_t)targetWidth * sizeof(DWORD));
            continue;
        }
        const DWORD *second = resampledLine(frame, tables, resampler, targetWidth, step.index + 1);
        blendRows(first, second, step.weight, row, targetWidth, resampler->sse2);
    }
}
