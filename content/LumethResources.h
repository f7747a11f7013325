// The bassline's compiled-in cursors: their numbers, and entries for its resource table from the source
// make-content generates (target lumeth_resources).
#pragma once

#include <array>
#include <cstddef>

#include "platform/resource.h"

namespace content {

inline constexpr std::array<unsigned, 7> kLumethCursorIds = {122, 161, 162, 12, 110, 123, 131};
inline constexpr std::size_t kLumethResourceCount = kLumethCursorIds.size();

extern const platform::ResourceEntry kLumethResources[kLumethResourceCount];

} // namespace content
