// The host's state files: one instance's state on disk as a RIFF form 'TNHS' that holds the plug-in's file
// name (chunk 'PLUG') and the bytes the plug-in wrote to its state stream (chunk 'STAT'). Host thread.
#pragma once

#include <optional>
#include <string>

#include "host/PluginInstance.h"
#include "platform/mmio.h"

inline constexpr FOURCC kStateFormType = mmioFOURCC('T', 'N', 'H', 'S');
inline constexpr FOURCC kStatePluginChunk = mmioFOURCC('P', 'L', 'U', 'G');
inline constexpr FOURCC kStateDataChunk = mmioFOURCC('S', 'T', 'A', 'T');
inline constexpr long kMaxStateFileBytes = 64L << 20;

// Reads the file into memory, checks the form and the plug-in's name, and hands the plug-in a memory stream
// positioned at its state. An error text for a missing, unreadable, malformed or oversized file, another
// plug-in's file, or a state the plug-in rejected (answer 0).
std::optional<std::string> LoadStateFile(const std::string& path, PluginInstance& instance);

// Asks the plug-in for its state into a memory stream and writes the file through a temporary file, so that
// a failure leaves an existing file as it was. An error text when the plug-in answers 0 or the file cannot be
// written.
std::optional<std::string> SaveStateFile(const std::string& path, PluginInstance& instance);
