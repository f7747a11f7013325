// The bassline library's one export. The plug-in object lives from the library's load to its unload, so each
// load starts with no form and an instance count of 0.
#include "bassline/BasslinePlugin.h"

namespace {
BasslinePlugin plugin;
} // namespace

extern "C" LONG TonalithSynthesizer(LONG operation, HostRecord* record) {
    return plugin.Dispatch(operation, record);
}
