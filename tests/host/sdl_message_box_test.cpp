// The edit command's message boxes where SDL can show none (no display to reach): the person still reads
// the box, on standard error, and the default button answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "host/sdl/SdlMessageBox.h"

namespace {

// Unsets an environment variable while the object lives.
class Unset {
  public:
    explicit Unset(const char* name) : name_(name) {
        if (const char* value = std::getenv(name))
            value_ = value;
        ::unsetenv(name);
    }
    ~Unset() {
        if (value_)
            ::setenv(name_, value_->c_str(), 1);
    }
    Unset(const Unset&) = delete;
    Unset& operator=(const Unset&) = delete;

  private:
    const char* name_;
    std::optional<std::string> value_;
};

TEST(SdlMessageBoxes, WithoutADisplayTheBoxGoesToStandardError) {
    const Unset display("DISPLAY"), wayland("WAYLAND_DISPLAY");
    const platform::MessageBoxHandler handler = SdlMessageBoxHandler(nullptr);
    const struct {
        UINT type;
        int answer;
    } cases[] = {{MB_OK, IDOK}, {MB_YESNO | MB_DEFBUTTON2, IDNO}};
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const int answer = handler({nullptr, "Could not save Pattern-File", "Error", c.type});
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer) << c.type;
        EXPECT_NE(printed.find("Error: Could not save Pattern-File\n"), std::string::npos) << printed;
    }
}

} // namespace
