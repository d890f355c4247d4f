// The frame drawn at a fractional scale, as sharp as it can be: each target pixel takes the
// source pixel it lies on, and only where it straddles two source pixels a blend of both in
// the proportion it covers them. Pixel edges stay crisp at any size; a frame shown smaller
// than itself is sampled between the two nearest pixels instead.
#pragma once

#include "convert.h"

// One target pixel along one axis: the source pixel and the weight of the next one, in 256ths.
struct ResampleStep {
    int index;
    int weight;
};

// The steps and two rows converted and resampled across, one for even and one for odd
// source rows, so that a target row can blend any two neighbours.
struct Resampler {
    ResampleStep *columns;  // one per target column
    ResampleStep *rows;     // one per target row
    DWORD *lines[2];
    int lineRows[2];
    bool sse2;              // rows blended four pixels at a time
};

// The bytes a resampler for a target of that size needs, and laying it out in them.
SIZE_T resamplerBytes(int targetWidth, int targetHeight);
void planResampler(Resampler *resampler, void *memory, const Frame &frame, int targetWidth, int targetHeight);
void planResampling(int from, int to, ResampleStep *steps);

// A picture is resampled in bands, top to bottom: restart before its first band, since the
// lines kept from the picture before are stale.
void restartResampling(Resampler *resampler);
// Target rows firstRow to firstRow + rowCount - 1, written from target on, targetPitch bytes apart.
void resampleRows(const Frame &frame, const ColourTables &tables, Resampler *resampler, int targetWidth,
                  int firstRow, int rowCount, DWORD *target, LONG targetPitch);
