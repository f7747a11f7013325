// The application and screen objects of the bassline's class library.
#include "bassline/ui/Application.h"

HCURSOR TScreen::Cursor(int index) const {
    const auto found = cursors_.find(index);
    return found != cursors_.end() ? found->second : nullptr;
}

void TScreen::SetCursor(int index, HCURSOR cursor) {
    cursors_[index] = cursor;
}

TApplication& Application() {
    static TApplication application;
    return application;
}

TScreen& Screen() {
    static TScreen screen;
    return screen;
}
