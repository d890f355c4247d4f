// The windowed backend's module state: one record, all zero at load.
#pragma once

#include "convert.h"
#include "frame.h"
#include "presentation.h"

// Scale 0 asks for the largest whole scale at which the window fits its work area.
const int kFitScale = 0;
const int kMaxScale = 16;

// Read from the settings at each DDInit.
struct WindowedSettings {
    int scale;             // the window's: 1 to kMaxScale, or kFitScale
    BOOL startBorderless;  // borderless over the monitor rather than a window
    BOOL border;           // a caption and sizing border for a window that has none
    BOOL fit;              // fill the client area as far as the aspect allows, not by whole scales only
    BOOL toggle;           // Alt+Enter switches between the window and borderless
    BOOL mouseMap;         // mouse messages reach the host in frame pixels
    BOOL lockCursor;       // a click into the picture keeps the cursor on it
    BOOL unlockKey;        // Right Ctrl with Right Alt lets the cursor go
    int scaleUpKey;        // virtual keys that, with Alt, step the picture up and down; 0 for none
    int scaleDownKey;
    BOOL saveWindow;       // the window's place, size and mode kept in the settings file at DDClose
};

// The window as the player left it last time, from the settings file's [window] section: each
// part only where the file holds it and no variable overrides it. The size and mode serve the
// first mode set after DDInit; place and maximised state the first time it is shown as a window.
struct RememberedWindow {
    BOOL haveSize;
    int clientWidth, clientHeight;
    BOOL havePlace;
    POINT place;  // the window's top-left corner on the screen
    BOOL maximized;
};

// The host's window as the library found it, given back at DDClose.
struct HostWindow {
    HWND window;  // null while nothing was changed, or once the window is gone
    RECT rect;
    LONG style, exStyle;
};

// Where the window was before Alt+Enter made it borderless, to go back to exactly.
struct WindowedPlacement {
    BOOL saved;
    WINDOWPLACEMENT placement;
    LONG style, exStyle;
};

// Alt+Enter and the scale keys as they go through the window's messages.
struct AltEnterKeystroke {
    BOOL returnHeld;      // until Return's key up, which the host does not see either
    UINT scaleKeyHeld;    // the scale key taken, until its key up; 0 while none is held
    BOOL keyMenuPending;  // until Alt's release, which Wine can take for a press of Alt alone
};

// The right button's release while the host handles it. The default handling makes
// WM_CONTEXTMENU of the point in the message, which the host got as a frame pixel: that is no
// place on the screen, so the menu gets the point where the click happened instead.
struct RightClick {
    BOOL handling;
    POINT screen;
};

// The cursor confined to the picture, and where, so that a relayout moves it only when the
// picture moved.
struct CursorLock {
    BOOL locked;
    RECT clip;
};

struct WindowedState {
    WindowedSettings settings;
    int scale;  // the whole scale the window was sized for
    Frame frame;
    Presentation presentation;
    ColourTables colours;
    PALETTEENTRY palette[256];
    BOOL havePalette;
    // Set by DDSetColor until the next presentation shows the change.
    BOOL paletteChanged;
    // The window's own procedure while ours paints it.
    HWND subclassedWindow;
    WNDPROC originalProcedure;
    HostWindow host;
    BOOL borderless;
    // Borderless, the scale keys choose between whole scales and filling the monitor; the
    // window keeps its own setting.
    BOOL borderlessFit;
    WindowedPlacement beforeBorderless;
    AltEnterKeystroke altEnter;
    RightClick rightClick;
    CursorLock cursorLock;
    RememberedWindow remembered;
    // Set when the host's window was destroyed under the display: nothing is drawn or changed
    // on it any more, and no new mode is shown until the next DDInit.
    BOOL windowGone;
};

extern WindowedState windowedState;
