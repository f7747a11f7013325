// The platform's calls that open files by name take regular files only: a FIFO (whose open would wait for a
// writer) or a link to a device that reads zeros without end is refused at once, as a file that cannot be
// opened, and a folder search marks such entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

#include "CaseNames.h"
#include "HostileFiles.h"
#include "platform/fileio.h"
#include "platform/gdi.h"
#include "platform/mmio.h"
#include "platform/profile.h"
#include "platform/resource.h"
#include "temp_folder.h"

namespace {

struct HostileEntry {
    const char* name;
    void (*make)(const std::string& path);
};

const HostileEntry kEntries[] = {
    {"Fifo", hostile::MakeFifo},
    {"LinkToAnEndlessDevice", hostile::LinkToEndlessDevice},
};

// One way of opening a file by name: true when the call refuses the entry as a file that cannot be opened.
struct FileCall {
    const char* name;
    std::function<bool(const std::string& path)> refuses;
};

bool MmioRefuses(const std::string& path, DWORD flags) {
    MMIOINFO info{};
    HMMIO stream = mmioOpen(path.c_str(), &info, flags);
    if (stream != nullptr) {
        mmioClose(stream, 0);
        return false;
    }
    return info.wErrorRet == MMIOERR_CANNOTOPEN;
}

bool OpenFileRefuses(const std::string& path, UINT style) {
    OFSTRUCT info{};
    const HFILE file = OpenFile(path.c_str(), &info, style);
    if (file != HFILE_ERROR) {
        _lclose(file);
        return false;
    }
    return true;
}

const FileCall kCalls[] = {
    {"MmioRead", [](const std::string& path) { return MmioRefuses(path, MMIO_READ); }},
    {"MmioCreate", [](const std::string& path) { return MmioRefuses(path, MMIO_CREATE | MMIO_READWRITE); }},
    {"OpenFileRead", [](const std::string& path) { return OpenFileRefuses(path, OF_READ); }},
    {"OpenFileCreate", [](const std::string& path) { return OpenFileRefuses(path, OF_CREATE | OF_WRITE); }},
    {"ProfileString",
     [](const std::string& path) {
         char value[32] = {};
         GetPrivateProfileStringA("Section", "key", "default", value, sizeof value, path.c_str());
         return std::string(value) == "default";
     }},
    {"BitmapFile",
     [](const std::string& path) {
         HANDLE bitmap = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
         if (bitmap != nullptr)
             DeleteObject(static_cast<HGDIOBJ>(bitmap));
         return bitmap == nullptr;
     }},
};

using casenames::PrintTo;

class RegularFilesOnly : public testing::TestWithParam<std::tuple<FileCall, HostileEntry>> {
  protected:
    TempFolder m_Folder;
};

TEST_P(RegularFilesOnly, RefusesAtOnce) {
    const auto& [call, entry] = GetParam();
    const std::string path = m_Folder / "entry";
    entry.make(path);
    ASSERT_TRUE(hostile::EndsWithin(hostile::kPromptly, [&] { call.refuses(path); })) << "it never ended";
    EXPECT_TRUE(call.refuses(path));
}

INSTANTIATE_TEST_SUITE_P(Calls, RegularFilesOnly,
                         testing::Combine(testing::ValuesIn(kCalls), testing::ValuesIn(kEntries)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(RegularFilesOnly, AFolderSearchMarksFifosAndDevicesButNotFiles) {
    TempFolder folder;
    folder.Write("file.tsq", "RIFF");
    hostile::MakeFifo(folder / "fifo.tsq");
    hostile::LinkToEndlessDevice(folder / "endless.tsq");
    std::filesystem::create_symlink("file.tsq", folder / "linked.tsq");
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((folder / "*.tsq").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::string marked;
    do
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)
            marked += std::string(data.cFileName) + " ";
    while (FindNextFileA(search, &data));
    FindClose(search);
    EXPECT_EQ(marked, "endless.tsq fifo.tsq ");
}

} // namespace
