// The drum machine's folders in its profile: the default "C:\" stands for the user's home folder, so a fresh
// profile (or one that kept the default) opens the kit and rhythm dialogs at home and keeps home at exit.
#include <cstdlib>
#include <optional>

#include "platform/dialogs.h"
#include "plugin_rig.h"
#include "tests/platform/temp_folder.h"

using namespace drumrig;

namespace {

constexpr WPARAM kLoadDrumKit = 32855;
constexpr WPARAM kImportRhythm = 1283;

// Sets an environment variable for a scope.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ProfileFolders, TheDefaultFolderIsTheUsersHome) {
    const struct {
        const char* shows;
        std::string profile;
    } rows[] = {
        {"a fresh profile", ""},
        {"a profile that kept the default",
         "[Path]\r\nWave-Path=C:\\\r\nSetup-Path=c:\\\r\nMIDI-Path=C:\\\r\n"},
    };
    const std::filesystem::path module = FixtureFolder(); // first: making it points the profile elsewhere
    for (const auto& row : rows) {
        TempFolder home, config;
        const ScopedVariable homeVariable("HOME", home.Path());
        const ScopedVariable configVariable("XDG_CONFIG_HOME", config.Path());
        if (!row.profile.empty())
            config.Write("Tamboro.INI", row.profile);
        std::vector<std::string> folders;
        const platform::FileDialogHandler previous =
            platform::SetFileDialogHandler([&](const platform::FileDialogRequest& request) {
                folders.push_back(request.initialFolder);
                return platform::FileDialogAnswer{};
            });
        {
            MessageBoxSpy boxes;
            Plugin plugin(module);
            auto record = MakeRecord();
            EXPECT_EQ(plugin.Call(SYNOP_OPEN_INSTANCE, record.get()), 1);
            EXPECT_EQ(plugin.Call(SYNOP_SHOW_EDITOR, record.get()), 1);
            SendMessageA(record->hwndEditor, WM_COMMAND, kLoadDrumKit, 0);
            SendMessageA(record->hwndEditor, WM_COMMAND, kImportRhythm, 0);
            plugin.Call(SYNOP_CLOSE_INSTANCE, record.get());
        }
        platform::SetFileDialogHandler(previous);
        const std::string expected = home.Path() + "/";
        EXPECT_EQ(folders, (std::vector<std::string>{expected, expected})) << row.shows;
        const std::string written = config.Read("Tamboro.INI");
        for (const char* key : {"Wave-Path=", "Setup-Path=", "MIDI-Path="})
            EXPECT_NE(written.find(key + expected + "\r\n"), std::string::npos) << row.shows << "\n"
                                                                                << written;
    }
}

} // namespace
