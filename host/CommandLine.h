// The command line of tonahost: the four commands, their options with the checks on each value, and the help
// texts. Parsing never exits; main decides what to print and which code to end with.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class HostCommand { Render, Preview, Screenshot, Edit };

struct HostOptions {
    HostCommand command = HostCommand::Render;
    std::string plugin;
    std::string output;    // -o: the WAVE file (render) or PNG file (preview, screenshot, edit)
    std::string stateIn;   // --state
    std::string stateOut;  // --save-state
    double tempo = 120.0;  // --tempo, beats per minute
    double seconds = 10.0; // --seconds: render length, preview range, or how long edit runs (0: until closed)
    bool secondsGiven = false;
    int rate = 44100; // --rate, samples per second
    int block = 512;  // --block, frames per render request
    int width = 256;  // --width, --height of the preview
    int height = 64;
    std::optional<std::pair<int, int>>
        pointer; // --pointer X,Y: where the pointer rests on the editor (screenshot)
    bool verbose = false;
};

struct ParsedCommandLine {
    enum class Outcome { Run, Help, Error } outcome = Outcome::Error;
    HostOptions options;
    std::string text; // the help text, or the one-line error
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

inline constexpr int kExitFailure = 1; // the work failed (plug-in, files)
inline constexpr int kExitUsage = 2;   // the command line was wrong
