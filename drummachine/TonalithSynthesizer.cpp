// The drum machine library's one export and what lives from its load to its unload: the module's resource
// table (strings, the metronome clicks, the editor's bitmaps, cursors, menu and dialog) and the application
// object, started at load and ended at unload.
#include <array>
#include <iterator>
#include <utility>

#include "content/ClickResources.h"
#include "content/SkinResources.h"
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

constexpr ResourceEntry kStrings[] = {String(200, kInfoText),           String(59144, kKitFilterText),
                                      String(59145, kKitFilterPattern), String(61440, kOpenTitle),
                                      String(61441, kSaveTitle),        String(8224, kImportTitle),
                                      String(8225, kExportTitle)};
constexpr std::size_t kStringCount = std::size(kStrings);
constexpr std::size_t kEntryCount = kStringCount + content::kClickResourceCount + content::kSkinResourceCount;

// Entry i of the strings, the clicks and the skin's resources one after the other.
ResourceEntry EntryAt(std::size_t i) {
    if (i < kStringCount)
        return kStrings[i];
    i -= kStringCount;
    return i < content::kClickResourceCount ? content::kClickResources[i]
                                            : content::kSkinResources[i - content::kClickResourceCount];
}

template <std::size_t... I> std::array<ResourceEntry, kEntryCount> BuildTable(std::index_sequence<I...>) {
    return {EntryAt(I)...};
}

// Declared in this order so that the application starts with its resources in place and ends before they go.
struct Library {
    std::array<ResourceEntry, kEntryCount> entries = BuildTable(std::make_index_sequence<kEntryCount>());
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
