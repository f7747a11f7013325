// The block of one drum-machine instance whose address the host keeps in lpInstance: the persistent state
// first, then the controller that owns the engine.
#pragma once

#include "DivoDavuza/SetupState.h"
#include "drummachine/controller/CInstanceController.h"

struct PluginInstance {
    SetupState setup;
    CInstanceController controller;
};
