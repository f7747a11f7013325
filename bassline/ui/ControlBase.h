// What the bassline editor's windowless controls share: their place on the form and the mouse and key state
// their events carry. Used on the editor's thread.
#pragma once

#include <cstdint>

// The buttons and modifier keys of a mouse or key event; handlers compare the whole set.
enum ShiftState : std::uint8_t {
    ssNone = 0,
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};
inline ShiftState operator|(ShiftState a, ShiftState b) {
    return static_cast<ShiftState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// A control's rectangle in form client coordinates.
struct TControlBounds {
    int left = 0, top = 0, width = 0, height = 0;
    bool Contains(int x, int y) const {
        return x >= left && y >= top && x < left + width && y < top + height;
    }
};
