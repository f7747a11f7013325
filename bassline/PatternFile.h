// Pattern files (*.pat): steps 1 to 16 of a state in section "Pattern" of a profile (INI) file. Called on the
// editor's thread from its Load Pattern and Save Pattern commands.
#pragma once

#include "bassline/SynthEngine.h"

inline constexpr const char* kPatternSection = "Pattern";
inline constexpr const char* kPatternGenerator = "LumethSynth 1.0";

enum class PatternFileResult {
    Loaded,
    NotAPatternFile, // wrong generator, or a sequence, slide or accent value of the wrong length
};

// Reads the notes, slides and accents of steps 1 to 16 and opens their gates. A rejected file changes
// nothing: all four values are checked before any is applied.
PatternFileResult ReadPatternFile(const char* path, TSynthState& state);

// Writes Generator, Sequence, Slide and Accent into section "Pattern", keeping every other line of an
// existing file. Written so that ReadPatternFile takes it back: a slide or accent flag is "1" whenever it is
// on, and a step whose characters a profile line cannot carry (a rest-sounding step anyway) is written as
// "---". false when the file cannot be written.
bool WritePatternFile(const char* path, const TSynthState& state);
