// Pattern files written by hand: those the reader takes, with the steps they give, and those it rejects. The
// pattern file tests load them; the profile fuzz target starts from them.
#pragma once

#include <string>
#include <vector>

// Sixteen three-character steps, 48 characters in all, mixing notes, sharps and rests; the
// rejected cases below cut it, extend it or repeat it to get the wrong lengths.
inline const std::string kSequence = "c-3---d#2g-3---c-3---d#2f#3---c-3------d#2g-3---";

inline std::string PatternFileText(const std::string& generator, const std::string& sequence,
                                   const std::string& slide, const std::string& accent) {
    // Keys come in the order Generator, Sequence, Slide, Accent, each line ended by CR LF; the
    // third accepted case shows that LF endings and blanks around keys and values are taken as
    // well.
    return "[Pattern]\r\nGenerator=" + generator + "\r\nSequence=" + sequence + "\r\nSlide=" + slide +
           "\r\nAccent=" + accent + "\r\n";
}

struct AcceptedPatternFile {
    const char* name;
    std::string text;
    // Each is 16 characters, one per step, and is compared with the state after the load.
    std::string notes, slides, accents; // of steps 1 to 16 once loaded
};

inline std::vector<AcceptedPatternFile> AcceptedPatternFiles() {
    // Only the first note changes, to C-2; the reader keeps it as written, while NoteToFrequency
    // in the engine tests sounds an upper-case letter as a rest.
    const std::string upper = "C-2" + kSequence.substr(3);
    // In the first case "1210a1000000000Z" loads as 1010010000000000, and "2222222222222221" keeps
    // only its last flag.
    return {
        {"flags other than 1 count as 0",
         PatternFileText("LumethSynth 1.0", kSequence, "1210a1000000000Z", "2222222222222221"), kSequence,
         "1010010000000000", "0000000000000001"},
        {"upper-case note is copied unchecked",
         PatternFileText("LumethSynth 1.0", upper, "0000000000000000", "0000000000000000"), upper,
         "0000000000000000", "0000000000000000"},
        {"blanks around keys and values, other sections, Unix line ends",
         "[Other]\nx=1\n[Pattern]\n  Generator = LumethSynth 1.0  \nSequence=" + kSequence +
             "\nSlide=0000000000000001\nAccent=0000000000000000\n",
         kSequence, "0000000000000001", "0000000000000000"},
    };
}

struct RejectedPatternFile {
    const char* name;
    std::string text;
};

inline std::vector<RejectedPatternFile> RejectedPatternFiles() {
    // Sixteen zeros make valid slide and accent text, so each case built with PatternFileText
    // differs from an accepted file only in the field it names.
    const std::string ok16 = "0000000000000000";
    // The generator must match exactly, letter case and version included; slide and accent need
    // exactly 16 characters. The last case passes its length, 10, so the zero bytes inside it stay
    // in the string.
    return {
        {"generator in other letter case", PatternFileText("lumethsynth 1.0", kSequence, ok16, ok16)},
        {"generator with a trailing space", PatternFileText("\"LumethSynth 1.0 \"", kSequence, ok16, ok16)},
        {"generator of another version", PatternFileText("LumethSynth 1.1", kSequence, ok16, ok16)},
        {"no generator", "[Pattern]\nSequence=" + kSequence + "\nSlide=" + ok16 + "\nAccent=" + ok16 + "\n"},
        {"sequence of 47 characters", PatternFileText("LumethSynth 1.0", kSequence.substr(1), ok16, ok16)},
        {"sequence of 49 characters", PatternFileText("LumethSynth 1.0", kSequence + "-", ok16, ok16)},
        {"long sequence", PatternFileText("LumethSynth 1.0", kSequence + kSequence, ok16, ok16)},
        {"slide of 15", PatternFileText("LumethSynth 1.0", kSequence, ok16.substr(1), ok16)},
        {"slide of 17 (a flag saved as its number)",
         PatternFileText("LumethSynth 1.0", kSequence, "10000000000000000", ok16)},
        {"accent of 15", PatternFileText("LumethSynth 1.0", kSequence, ok16, ok16.substr(1))},
        {"no accent",
         "[Pattern]\nGenerator=LumethSynth 1.0\nSequence=" + kSequence + "\nSlide=" + ok16 + "\n"},
        {"other section only", "[Song]\nGenerator=LumethSynth 1.0\n"},
        {"empty file", ""},
        {"binary bytes", std::string("\x00\x01\xff[Pattern\x00]=", 10)},
    };
}
