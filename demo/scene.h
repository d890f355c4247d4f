// The demo's frame: drawn into an 8-bit host buffer with the plot exports.
#pragma once

#include <windows.h>

const int kScreenWidth = 640;
const int kScreenHeight = 480;
const int kSpriteSize = 64;
const int kPlayerSize = 16;

// Palette indices the scene uses.
enum SceneColour : BYTE {
    kSkyFirst = 1,     // 1..64: the sky's gradient, top to bottom
    kGroundDark = 80,
    kGroundLight = 81,
    kPlayerRed = 200,
    kSpriteYellow = 201,
    kSpriteCyan = 202,
    kButtonOff = 203,
    kButtonOn = 204,
    kSunOrange = 205,
};
const int kSkyShades = 64;
const int kHorizon = 360;

struct SceneState {
    int frame;
    int playerX, playerY;
    int mouseButtons;
};

void buildPalette(PALETTEENTRY table[256]);
void drawScene(BYTE *frame, const SceneState &state);
void drawSprite(BYTE *sprite);
// Where the sprite sits on the given frame: it drifts over the right edge and back.
POINT spritePosition(int frame);
