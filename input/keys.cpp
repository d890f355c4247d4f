// The key test, the new-key reader and the mouse button mask: they only look at the
// buffers, as the last reads left them.
#include "input_state.h"

InputState inputState;

void resetInputState()
{
    inputState = InputState();
}

int buttonMask(const KeypollMouseState &state)
{
    return ((state.rgbButtons[0] & kDownBit) ? 1 : 0) | ((state.rgbButtons[1] & kDownBit) ? 2 : 0);
}

extern "C" {

int WINAPI DI_KeyDown(int key)
{
    return inputState.keyboardState[key & 0xFF] & kDownBit;
}

int WINAPI DI_GetKey(void)
{
    bool held = false;
    for (int key = 0; key < kKeyCount; ++key) {
        if (!(inputState.keyboardState[key] & kDownBit))
            continue;
        if (key != inputState.lastKey) {
            inputState.lastKey = key;
            return key;
        }
        held = true;
    }
    // Forget the last key only once nothing is down, so a new press of it counts again.
    if (!held)
        inputState.lastKey = kNoKey;
    return -1;
}

} // extern "C"

#ifdef DIK_ESCAPE
// keypoll.h spells the codes out for hosts without dinput.h; wherever the platform's
// header is at hand, they are held to its values.
#define SAME_CODE(name) static_assert(KEYPOLL_KEY_##name == DIK_##name, "KEYPOLL_KEY_" #name)
SAME_CODE(ESCAPE); SAME_CODE(1); SAME_CODE(2); SAME_CODE(3); SAME_CODE(4); SAME_CODE(5);
SAME_CODE(6); SAME_CODE(7); SAME_CODE(8); SAME_CODE(9); SAME_CODE(0); SAME_CODE(MINUS);
SAME_CODE(EQUALS); SAME_CODE(BACKSPACE); SAME_CODE(TAB); SAME_CODE(Q); SAME_CODE(W);
SAME_CODE(E); SAME_CODE(R); SAME_CODE(T); SAME_CODE(Y); SAME_CODE(U); SAME_CODE(I);
SAME_CODE(O); SAME_CODE(P); SAME_CODE(LBRACKET); SAME_CODE(RBRACKET); SAME_CODE(RETURN);
SAME_CODE(LCONTROL); SAME_CODE(A); SAME_CODE(S); SAME_CODE(D); SAME_CODE(F); SAME_CODE(G);
SAME_CODE(H); SAME_CODE(J); SAME_CODE(K); SAME_CODE(L); SAME_CODE(SEMICOLON);
SAME_CODE(APOSTROPHE); SAME_CODE(GRAVE); SAME_CODE(LSHIFT); SAME_CODE(BACKSLASH);
SAME_CODE(Z); SAME_CODE(X); SAME_CODE(C); SAME_CODE(V); SAME_CODE(B); SAME_CODE(N);
SAME_CODE(M); SAME_CODE(COMMA); SAME_CODE(PERIOD); SAME_CODE(SLASH); SAME_CODE(RSHIFT);
SAME_CODE(NUMPADSTAR); SAME_CODE(LALT); SAME_CODE(SPACE); SAME_CODE(CAPSLOCK);
SAME_CODE(F1); SAME_CODE(F2); SAME_CODE(F3); SAME_CODE(F4); SAME_CODE(F5); SAME_CODE(F6);
SAME_CODE(F7); SAME_CODE(F8); SAME_CODE(F9); SAME_CODE(F10); SAME_CODE(F11); SAME_CODE(F12);
SAME_CODE(NUMLOCK); SAME_CODE(SCROLL); SAME_CODE(NUMPAD0); SAME_CODE(NUMPAD1);
SAME_CODE(NUMPAD2); SAME_CODE(NUMPAD3); SAME_CODE(NUMPAD4); SAME_CODE(NUMPAD5);
SAME_CODE(NUMPAD6); SAME_CODE(NUMPAD7); SAME_CODE(NUMPAD8); SAME_CODE(NUMPAD9);
SAME_CODE(NUMPADMINUS); SAME_CODE(NUMPADPLUS); SAME_CODE(NUMPADPERIOD); SAME_CODE(NUMPADENTER);
SAME_CODE(NUMPADSLASH); SAME_CODE(RCONTROL); SAME_CODE(RALT); SAME_CODE(PAUSE); SAME_CODE(HOME);
SAME_CODE(UP); SAME_CODE(PGUP); SAME_CODE(LEFT); SAME_CODE(RIGHT); SAME_CODE(END);
SAME_CODE(DOWN); SAME_CODE(PGDN); SAME_CODE(INSERT); SAME_CODE(DELETE);
#undef SAME_CODE
#endif
