// The drum machine's compiled-in bitmaps, cursors, options menu and About dialog (ids in
// content/ResourceImages.h): entries for its resource table, from the source make-content generates (target
// tamboro_skin_resources).
#pragma once

#include <cstddef>

#include "platform/resource.h"

namespace content {

inline constexpr std::size_t kSkinResourceCount = 17;

extern const platform::ResourceEntry kSkinResources[kSkinResourceCount];

} // namespace content
