// Draws the drum machine editor's two skin pictures from the layout table: the off image (every control at
// rest) and the on image (every control lit or pressed at the same place, the thumb pictures, the title's
// focused look).
#pragma once

#include "content/SkinImage.h"

namespace content {

enum class SkinLook { Off, On };

SkinImage PaintSkin(SkinLook look);

} // namespace content
