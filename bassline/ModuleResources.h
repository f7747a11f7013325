// The bassline module's resources: the about box's dialog and the seven cursors make-content draws. The table
// is registered for the module at first use and stays registered until the module unloads. Any thread.
#pragma once

#include "platform/types.h"

// The module whose resource table this is, its table registered.
HMODULE LumethModule();

// The name of the about box's dialog resource.
inline constexpr const char* kAboutDialogName = "TFORMABOUT";
