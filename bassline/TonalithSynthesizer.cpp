// The bassline library's one export, and what lives from the library's load to its unload: the start-up of
// its units, then the plug-in object (no form yet, an instance count of 0) with tool-tips turned on. Each
// load starts afresh.
#include "bassline/About.h"
#include "bassline/BasslinePlugin.h"
#include "bassline/ui/Application.h"

namespace {

struct Library {
    TAboutUnitStart aboutUnit = InitialiseAboutUnit();
    BasslinePlugin plugin;
    Library() { Application().ShowHint = true; }
};

Library library;

} // namespace

extern "C" LONG TonalithSynthesizer(LONG operation, HostRecord* record) {
    return library.plugin.Dispatch(operation, record);
}
