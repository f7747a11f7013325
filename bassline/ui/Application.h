// The class library's two application-wide objects, as far as the bassline uses them: the application with
// its tool-tip switch, and the screen with its cursor table. One of each per loaded library, made at first
// use. Set at library start and read on the host's user-interface thread (the thread that loads the library).
#pragma once

#include "platform/window.h"

#include <map>

struct TApplication {
    // Whether controls with a hint show it as a tool-tip (the library turns it on when it starts).
    bool ShowHint = false;
};

class TScreen {
  public:
    // The cursor under a number of the table; nullptr for a number that holds none.
    HCURSOR Cursor(int index) const;
    void SetCursor(int index, HCURSOR cursor);

  private:
    std::map<int, HCURSOR> cursors_;
};

TApplication& Application();
TScreen& Screen();
