// The bassline's seven cursor resources, drawn by make-content. The library loads them into its cursor table
// at start-up under their own numbers; no control of the editor shows them.
#pragma once

#include <string>
#include <vector>

#include "content/LumethResources.h"
#include "content/ResourceSource.h"

namespace content {

// The cursors as resource table entries, in the order of kLumethCursorIds.
std::vector<BuiltResource> BuildLumethCursors();

// The text of LumethResources.cpp: the cursors as byte tables and the table entries
// (content/LumethResources.h).
std::string LumethResourceSource();

} // namespace content
