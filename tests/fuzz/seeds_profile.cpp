// Writes the starting corpus of fuzz_profile into a folder: the pattern files of the pattern file tests, one
// saved by the writer, and the drum machine's skin layout.   Usage: seeds_profile FOLDER
#include <cctype>
#include <string>

#include "bassline/BuiltinPatterns.h"
#include "bassline/PatternFile.h"
#include "bassline/PatternFileCases.h"
#include "content/SkinLayout.h"
#include "fuzz_files.h"

namespace {

// Names a seed after a case: letters and digits, the rest as dashes.
std::string SeedName(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '-';
    return name;
}

} // namespace

int main(int argc, char** argv) {
    const auto folder = fuzz_files::SeedFolder(argc, argv);
    if (!folder)
        return 2;
    for (const AcceptedPatternFile& c : AcceptedPatternFiles())
        fuzz_files::WriteSeed(*folder / ("pattern-" + SeedName(c.name) + ".ini"), c.text);
    for (const RejectedPatternFile& c : RejectedPatternFiles())
        fuzz_files::WriteSeed(*folder / ("rejected-" + SeedName(c.name) + ".ini"), c.text);

    TSynthState state;
    ResetEngine(state);
    ApplyPatternText(state, kBuiltinPatterns[8]);
    WritePatternFile((*folder / "pattern-saved.ini").string().c_str(), state);

    fuzz_files::WriteSeed(*folder / "skin-layout.ini", content::SkinLayoutText());
    return 0;
}
