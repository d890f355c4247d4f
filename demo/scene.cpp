/*
 * Draws the scene as palette indices into byte buffers and builds the palette that gives those
 * indices their colours. drawScene repaints the whole background before the sun, the player's
 * square and the button boxes, so nothing of an earlier frame survives and later shapes cover
 * earlier ones. The sprite keeps a buffer of its own, and its position follows from the frame
 * number alone, so a shown frame's position can be worked out again afterwards.
 */
#include "scene.h"

#include <pixwell.h>

namespace {

const int kButtonBox = 20;

void fillRect(BYTE *frame, int left, int top, int width, int height, BYTE colour)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            PutPixel8_safe(frame, kScreenWidth, kScreenHeight, x, y, colour);
}

// A disc that may reach past the frame's edges: the safe plot drops what falls outside.
void fillDisc(BYTE *buffer, int width, int height, int centreX, int centreY, int radius, BYTE colour)
{
    for (int y = centreY - radius; y <= centreY + radius; ++y)
        for (int x = centreX - radius; x <= centreX + radius; ++x)
            if ((x - centreX) * (x - centreX) + (y - centreY) * (y - centreY) <= radius * radius)
                PutPixel8_safe(buffer, width, height, x, y, colour);
}

} // namespace

void buildPalette(PALETTEENTRY table[256])
{
    for (int i = 0; i < 256; ++i)
        table[i] = PALETTEENTRY{0, 0, 0, 0};
    // The last shade, 63, gives 126, 166, 246, so every channel fits a byte.
    for (int shade = 0; shade < kSkyShades; ++shade)
        table[kSkyFirst + shade] = PALETTEENTRY{(BYTE)(shade * 2), (BYTE)(40 + shade * 2), (BYTE)(120 + shade * 2), 0};
    table[kGroundDark] = PALETTEENTRY{20, 100, 30, 0};
    table[kGroundLight] = PALETTEENTRY{40, 160, 50, 0};
    table[kPlayerRed] = PALETTEENTRY{230, 30, 30, 0};
    table[kSpriteYellow] = PALETTEENTRY{250, 220, 40, 0};
    table[kSpriteCyan] = PALETTEENTRY{40, 200, 220, 0};
    table[kButtonOff] = PALETTEENTRY{70, 70, 70, 0};
    table[kButtonOn] = PALETTEENTRY{255, 255, 255, 0};
    table[kSunOrange] = PALETTEENTRY{255, 140, 0, 0};
}

void drawScene(BYTE *frame, const SceneState &state)
{
    // Every background pixel goes through the unchecked plot: the loops stay inside.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            // Multiplying before dividing spreads the 64 shades over 360 rows: row 359 gives 1 +
            // 22976 / 360 = 64, the last sky index. The ground's 32x16 tiles swap shades every 8
            // frames.
            BYTE colour;
            if (y < kHorizon)
                colour = (BYTE)(kSkyFirst + y * kSkyShades / kHorizon);
            else
                colour = ((x / 32 + y / 16 + state.frame / 8) & 1) ? kGroundLight : kGroundDark;
            PutPixel8(frame, kScreenWidth, kScreenHeight, x, y, colour);
        }
    // The sun hangs over the top-left corner.
    fillDisc(frame, kScreenWidth, kScreenHeight, 20, 20, 60, kSunOrange);
    fillRect(frame, state.playerX, state.playerY, kPlayerSize, kPlayerSize, kPlayerRed);
    // Bit 0 lights the box at x 580, bit 1 the one at 608.
    for (int button = 0; button < 2; ++button)
        fillRect(frame, kScreenWidth - 60 + button * (kButtonBox + 8), 12, kButtonBox, kButtonBox,
                 (state.mouseButtons >> button) & 1 ? kButtonOn : kButtonOff);
}

void drawSprite(BYTE *sprite)
{
    for (int i = 0; i < kSpriteSize * kSpriteSize; ++i)
        sprite[i] = kSpriteCyan;
    fillDisc(sprite, kSpriteSize, kSpriteSize, kSpriteSize / 2, kSpriteSize / 2, kSpriteSize / 2 - 4, kSpriteYellow);
}

POINT spritePosition(int frame)
{
    // From wholly on screen to all but a 16-pixel strip past the right edge, and back.
    const int travel = kSpriteSize - 16;
    // One cycle is 96 frames: frame 48 gives offset 48 and x 624, frame 60 gives 96 - 60 = 36 and
    // x 612.
    int step = frame % (2 * travel);
    int offset = step < travel ? step : 2 * travel - step;
    POINT position = {kScreenWidth - kSpriteSize + offset, kHorizon - kSpriteSize / 2};
    return position;
}
