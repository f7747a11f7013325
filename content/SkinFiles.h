// The three skin files the drum machine reads from the "init" folder beside its library: the layout file and
// the off and on pictures, written together from one layout table.
#pragma once

#include <optional>
#include <string>

namespace content {

inline constexpr char kSkinLayoutFile[] = "tmsurface.ini";
inline constexpr char kSkinOffFile[] = "Tamboro_bg.bmp";
inline constexpr char kSkinOnFile[] = "Tamboro_knobs.bmp";

// Writes the three files into the folder (which must exist); an error text when one cannot be written.
std::optional<std::string> WriteSkinFiles(const std::string& folder);

} // namespace content
