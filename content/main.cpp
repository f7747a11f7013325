// make-content: writes everything the instruments load at run time, made by our own code, and the sources of
// the resources the plug-ins compile in (the drum machine's clicks, bitmaps, cursors, menu and dialog; the
// bassline's cursors). Run by the build.
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/Clicks.h"
#include "content/DefaultGroove.h"
#include "content/DrumKits.h"
#include "content/DrumSounds.h"
#include "content/LumethCursors.h"
#include "content/ResourceImages.h"
#include "content/SkinFiles.h"
#include "content/WaveBytes.h"

namespace {

// Printed to stdout for a lone --help; printed to stderr for any wrong argument count or unknown
// option.
const char* const kUsage =
    "usage: make-content --out FOLDER          the drum samples, kits and default pattern under "
    "FOLDER/Tamboro/,\n"
    "                                          the editor's skin under FOLDER/init/\n"
    "       make-content --click-source FILE   the metronome clicks as a C++ source of resource tables\n"
    "       make-content --skin-resource-source FILE\n"
    "                                          the editor's bitmaps, cursors, menu and dialog, likewise\n"
    "       make-content --lumeth-resource-source FILE\n"
    "                                          the bassline's cursors, likewise\n"
    "       make-content --dense-pattern FILE  a dense four-bar MIDI pattern (for the render benchmark)\n";

// Exit status 1 marks a failed write or folder creation; usage errors return 2 from main instead.
int Fail(const std::string& text) {
    std::fprintf(stderr, "make-content: %s\n", text.c_str());
    return 1;
}

// Copies the source text's characters byte for byte into the file; returns 0 on success or 1 after
// printing the error.
int WriteSource(const std::string& source, const std::string& target) {
    if (auto failure =
            content::WriteFileBytes(target, std::vector<std::uint8_t>(source.begin(), source.end())))
        return Fail(*failure);
    return 0;
}

// Writes into out/Tamboro/Samples/ one WAVE per drum sound, then the kits under out/Tamboro/, then
// out/Tamboro/default.mid, then the skin files under out/init/. It stops at the first failure, and
// files already written stay on disk.
int WriteContent(const std::filesystem::path& out) {
    const std::filesystem::path setups = out / "Tamboro";
    const std::filesystem::path samples = setups / "Samples";
    std::error_code error;
    // The error_code overload reports failure instead of throwing, and it also creates out/Tamboro
    // as the parent of Samples.
    std::filesystem::create_directories(samples, error);
    if (error)
        return Fail("cannot create '" + samples.string() + "'");
    for (const content::DrumSound& sound : content::DrumSounds()) {
        // Each sound goes from its generator through 16-bit quantisation to a complete WAVE file
        // in memory before anything is written.
        const auto bytes = content::EncodeWave(content::Quantise(sound.make()));
        if (auto failure = content::WriteFileBytes((samples / sound.fileName).string(), bytes))
            return Fail(*failure);
    }
    // Both folders are passed as strings ending in "/".
    if (auto failure = content::WriteDrumKits(setups.string() + "/", samples.string() + "/"))
        return Fail(*failure);
    if (auto failure = content::WritePatternFile(content::DefaultGroove(), (setups / "default.mid").string()))
        return Fail(*failure);
    const std::filesystem::path skin = out / "init";
    // The error_code overload clears error when it succeeds, so reusing the variable from the
    // first call cannot report a stale failure.
    std::filesystem::create_directories(skin, error);
    if (error)
        return Fail("cannot create '" + skin.string() + "'");
    if (auto failure = content::WriteSkinFiles(skin.string()))
        return Fail(*failure);
    return 0;
}

} // namespace

// Takes exactly one option and one target. For example, "make-content --help" exits 0,
// "make-content --out" alone exits 2, and an unknown option with a target also exits 2 after
// printing the usage.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs(kUsage, argc == 2 && std::string(argv[1]) == "--help" ? stdout : stderr);
        return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    const std::string option = argv[1];
    const std::string target = argv[2];
    if (option == "--out")
        return WriteContent(target);
    if (option == "--click-source")
        return WriteSource(content::ClickResourceSource(), target);
    if (option == "--skin-resource-source")
        return WriteSource(content::SkinResourceSource(), target);
    if (option == "--lumeth-resource-source")
        return WriteSource(content::LumethResourceSource(), target);
    if (option == "--dense-pattern") {
        if (auto failure = content::WritePatternFile(content::DensePattern(), target))
            return Fail(*failure);
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
