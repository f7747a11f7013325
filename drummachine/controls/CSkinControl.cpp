// The skinned control base: listeners, cursors, clipping and copying from the skin images.
// Editor window thread only.
#include "drummachine/controls/CSkinControl.h"

#include <algorithm>

CSkinControl::~CSkinControl() {
    onImage = nullptr;
    offImage = nullptr;
    listeners_.clear();
}

BOOL CSkinControl::Init(CDrawSurface* offImageIn, CDrawSurface* onImageIn, HCURSOR normal, HCURSOR hover,
                        HCURSOR pressed, const RECT* rectIn, const RECT* secondRectIn) {
    offImage = offImageIn;
    onImage = onImageIn;
    cursorNormal = normal;
    cursorHover = hover;
    cursorPressed = pressed;
    if (rectIn != nullptr)
        rect = *rectIn;
    if (secondRectIn != nullptr)
        secondRect = *secondRectIn;
    return TRUE;
}

void CSkinControl::Paint(CDrawSurface* target, const RECT* clip) {
    RECT visible;
    if (Visible(clip, rect, visible))
        CopyArea(onImage, target, visible);
}

void CSkinControl::AddListener(IControlListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void CSkinControl::NotifyRedraw() {
    Notify(kControlRedraw);
}

void CSkinControl::NotifyChanged() {
    Notify(kControlChanged);
}

void CSkinControl::Notify(int code) {
    // By index: a listener may add another listener while it is being told.
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i]->ControlChanged(this, code);
}

int CSkinControl::RowFromBottom(int bottom, int rowHeight, int count, int y) {
    // Rows of no height (an area lower than its row count) are hit as if they were 1 pixel high.
    const int row = count - (bottom - y) / std::max(rowHeight, 1) - 1;
    return std::clamp(row, 0, std::max(count - 1, 0));
}

bool CSkinControl::Visible(const RECT* clip, const RECT& area, RECT& visible) {
    return clip != nullptr && IntersectRect(&visible, clip, &area) != FALSE;
}

void CSkinControl::CopyArea(CDrawSurface* image, CDrawSurface* target, const RECT& area) {
    if (image == nullptr || target == nullptr)
        return;
    const POINT at{area.left, area.top};
    image->BlitSurface(*target, &at, &area, nullptr);
}
