// The engine's path functions on Windows and native paths, and the texts of the multimedia-I/O errors.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "DivoDavuza/EnginePaths.h"
#include "DivoDavuza/ProjectRiff.h"
#include "setupfiles_rig.h"

namespace {

using casenames::PrintTo;

// One row per path: the expected folder with its trailing separator, the file name, the title, and
// the offset where the file name starts, which is always the folder's length.
struct PathCase {
    const char* name;
    const char* path;
    const char* folder;
    const char* fileName;
    const char* title;
    int offset;
};

// Backslash and slash both separate; a dot in a folder or before the last extension stays, and the
// title loses only its final extension and gets a capital first letter, as "b.c.wav" gives "B.c".
// In the first row the folder is 14 characters, so the name starts at 14.
const PathCase kPaths[] = {
    {"WindowsPath", "C:\\Music\\Kits\\kick.wav", "C:\\Music\\Kits\\", "kick.wav", "Kick", 14},
    {"NativePath", "/home/me/kits/808.tsq", "/home/me/kits/", "808.tsq", "808", 14},
    {"NameOnly", "snare", "", "snare", "Snare", 0},
    {"DriveAndName", "D:name.wav", "D:", "name.wav", "Name", 2},
    {"NoWaveFile", "no wavefile", "", "no wavefile", "No wavefile", 0},
    {"DotInAFolder", "kits.v2\\rim", "kits.v2\\", "rim", "Rim", 8},
    {"TwoDots", "/a/b.c.wav", "/a/", "b.c.wav", "B.c", 3},
};

class PathFunctions : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathFunctions, SplitThePath) {
    const PathCase& row = GetParam();
    EXPECT_EQ(GetPathFolder(row.path), row.folder);
    EXPECT_EQ(GetPathFileName(row.path), row.fileName);
    EXPECT_EQ(GetPathTitle(row.path), row.title);
    EXPECT_EQ(GetFileNameOffset(row.path), row.offset);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathFunctions, ::testing::ValuesIn(kPaths), casenames::RowName());

TEST(MmioErrorText, IsShownCaptionedErrorAndAnswersZero) {
    // Each listed code has its own text; 272 and 0, which are not among them, both get the unknown
    // text.
    const std::pair<MMRESULT, const char*> texts[] = {
        {257, "MIOERROR:\tFILENOTFOUND"}, {258, "MIOERROR:\tOUTOFMEMORY"},  {259, "MIOERROR:\tCANNOTOPEN"},
        {260, "MIOERROR:\tCANNOTCLOSE"},  {261, "MIOERROR:\tCANNOTREAD"},   {262, "MIOERROR: CANNOTWRITE"},
        {263, "MIOERROR:\tCANNOTSEEK"},   {264, "MIOERROR:\tCANNOTEXPAND"}, {265, "MIOERROR:\tCHUNKNOTFOUND"},
        {266, "MIOERROR:\tUNBUFFERED"},   {272, "MIOERROR:\tUNKNOWN"},      {0, "MIOERROR:\tUNKNOWN"},
    };
    // The log records every box shown, so each code must add one; the last entry is checked for
    // its text, the caption "error" and no owner window.
    MessageBoxLog boxes;
    for (const auto& [code, text] : texts) {
        EXPECT_EQ(ShowMmioError(code), 0);
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown.back().text, text) << code;
        EXPECT_EQ(boxes.shown.back().caption, "error");
        EXPECT_EQ(boxes.shown.back().owner, nullptr);
    }
}

} // namespace
