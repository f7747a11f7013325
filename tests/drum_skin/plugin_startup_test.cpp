// The built drum machine beside the skin that make-content writes: it starts without a skin warning and its
// module carries the editor's bitmaps.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "ScratchFolder.h"
#include "content/ResourceImages.h"
#include "content/SkinFiles.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/msgbox.h"
#include "platform/resource.h"
#include "platform/window.h"

namespace fs = std::filesystem;

namespace {

TEST(DrumSkinStartupTest, LibraryWithTheSkinBesideItStartsWithoutWarnings) {
    const testsupport::ScratchFolder scratch("drum_skin_plugin");
    const fs::path& folder = scratch.Path();
    // The module is copied into a scratch folder so that the skin written to its "init" subfolder
    // sits beside the loaded library.
    fs::copy_file(TAMBORO_MODULE_PATH, folder / "Tamboro.Syn");
    fs::create_directories(folder / "init");
    fs::create_directories(folder / "config");
    // WriteSkinFiles answers std::nullopt when it reports no error; any other value stops the test
    // before the library is loaded.
    ASSERT_EQ(content::WriteSkinFiles((folder / "init").string()), std::nullopt);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);

    std::vector<std::string> boxes;
    // Every message box raised while loading is recorded and answered with its default, so loading
    // never waits for a user.
    auto previous = platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
        boxes.push_back(request.text);
        return platform::DefaultMessageBoxAnswer(request.type);
    });
    // RTLD_NOW finishes loading inside this call, so warnings shown during startup are already in
    // boxes for the check below.
    void* library = ::dlopen((folder / "Tamboro.Syn").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    // The streamed message is evaluated only when the expectation fails, so boxes.front() is read
    // only when boxes is non-empty.
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    // The module handle comes from the address of an exported symbol, so resources are looked up
    // in this loaded library.
    HMODULE module = GetModuleHandleFromAddress(::dlsym(library, "TonalithSynthesizer"));
    HBITMAP note = LoadBitmapA(module, MAKEINTRESOURCEA(content::kNoteBitmap));
    EXPECT_NE(note, nullptr);
    DeleteObject(note);
    EXPECT_NE(LoadCursorA(module, MAKEINTRESOURCEA(content::kPointingHandCursor)), nullptr);

    ::dlclose(library);
    // Restores the handler that was installed before this test.
    platform::SetMessageBoxHandler(previous);
}

} // namespace
