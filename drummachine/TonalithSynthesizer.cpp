// The drum machine library's one export and what lives from its load to its unload: the module's resource
// table (strings and the metronome clicks) and the application object, started at load and ended at unload.
#include <array>

#include "content/ClickResources.h"
#include "drummachine/app/CPulsatronApp.h"
#include "platform/resource.h"

namespace {

using platform::ResourceEntry;

constexpr char kInfoText[] = "100";
constexpr char kKitFilterText[] = "Tamboro Files (*.TSQ)";
constexpr char kKitFilterPattern[] = "*.TSQ";
constexpr char kOpenTitle[] = "\xC3\x96"
                              "ffnen";
constexpr char kSaveTitle[] = "Speichern unter";
constexpr char kImportTitle[] = "Open MIDI File";
constexpr char kExportTitle[] = "Write MIDI File";

template <std::size_t N> constexpr ResourceEntry String(unsigned id, const char (&text)[N]) {
    return ResourceEntry{6u, id, text, N - 1};
}

std::array<ResourceEntry, 7 + content::kClickResourceCount> BuildTable() {
    return {String(200, kInfoText),     String(59144, kKitFilterText), String(59145, kKitFilterPattern),
            String(61440, kOpenTitle),  String(61441, kSaveTitle),     String(8224, kImportTitle),
            String(8225, kExportTitle), content::kClickResources[0],   content::kClickResources[1]};
}

// Declared in this order so that the application starts with its resources in place and ends before they go.
struct Library {
    std::array<ResourceEntry, 7 + content::kClickResourceCount> entries = BuildTable();
    platform::ModuleResourceTable resources{&entries, entries.data(), entries.size()};
    CPulsatronApp app{resources.Module()};
    Library() { app.InitInstance(); }
    ~Library() { app.ExitInstance(); }
};

Library library;

} // namespace

extern "C" LONG TonalithSynthesizer(LONG operation, HostRecord* record) {
    return library.app.Dispatch(operation, record);
}
