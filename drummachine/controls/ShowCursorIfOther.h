// The editor's controls and its pattern grid change the cursor only when another one is showing.
// Editor window thread only.
#pragma once

#include "platform/window.h"

inline void ShowCursorIfOther(HCURSOR cursor) {
    if (GetCursor() != cursor)
        SetCursor(cursor);
}
