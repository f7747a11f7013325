// Message boxes: the installed handler sees every box, the default answers the default button.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/msgbox.h"

namespace {

class MessageBoxTest : public testing::Test {
  protected:
    void SetUp() override {
        // The handler records each request and answers m_Answer. SetMessageBoxHandler returns the
        // handler it replaces, which TearDown puts back.
        m_Previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            m_Shown.push_back(request);
            return m_Answer;
        });
    }
    void TearDown() override { platform::SetMessageBoxHandler(m_Previous); }

    std::vector<platform::MessageBoxRequest> m_Shown;
    // IDNO differs from the default answer of both boxes below (IDYES for MB_YESNO, IDOK for
    // MB_OK), so a result of IDNO shows the handler answered.
    int m_Answer = IDNO;

  private:
    platform::MessageBoxHandler m_Previous;
};

TEST_F(MessageBoxTest, HandlerSeesTextCaptionTypeAndGivesTheAnswer) {
    EXPECT_EQ(MessageBoxA(nullptr, "Overwrite?", "Tamboro", MB_YESNO | MB_ICONQUESTION), IDNO);
    // A null text and caption reach the handler as an empty text and the caption Error.
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDNO);
    ASSERT_EQ(m_Shown.size(), 2u);
    EXPECT_EQ(m_Shown[0].text, "Overwrite?");
    EXPECT_EQ(m_Shown[0].caption, "Tamboro");
    EXPECT_EQ(m_Shown[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(m_Shown[1].text, "");
    EXPECT_EQ(m_Shown[1].caption, "Error");
}

TEST_F(MessageBoxTest, BoxesFromOtherThreadsReachTheHandler) {
    // The thread is joined before m_Shown is read, so its push_back has finished.
    std::thread([] { MessageBoxA(nullptr, "from render", "DivoDavuza", MB_OK); }).join();
    ASSERT_EQ(m_Shown.size(), 1u);
    EXPECT_EQ(m_Shown[0].text, "from render");
}

TEST_F(MessageBoxTest, EmptyHandlerRestoresTheDefaultAndThrowingHandlerGivesTheDefaultAnswer) {
    // With the empty handler, the default prints caption, colon and text to stderr and answers the
    // default button. The recording handler is gone, so m_Shown stays empty.
    platform::SetMessageBoxHandler({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "No valid Pattern-File", "Error", MB_OK | MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: No valid Pattern-File\n");
    EXPECT_TRUE(m_Shown.empty());

    // The exception does not reach the caller, and MB_YESNO gets its default answer, IDYES.
    platform::SetMessageBoxHandler([](const platform::MessageBoxRequest&) -> int { throw 1; });
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_YESNO), IDYES);
}

TEST(DefaultMessageBoxAnswer, PressesTheDefaultButtonOfEachSet) {
    struct Row {
        const char* shows;
        UINT type;
        int answer;
    };
    // MB_DEFBUTTONn picks the nth button of the set. A number past the set's last button falls
    // back to the first.
    const Row rows[] = {
        {"ok", MB_OK | MB_ICONHAND, IDOK},
        {"ok cancel", MB_OKCANCEL, IDOK},
        {"ok cancel, second default", MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {"yes no", MB_YESNO, IDYES},
        {"yes no, second default", MB_YESNO | MB_DEFBUTTON2, IDNO},
        {"yes no cancel, third default", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {"retry cancel", MB_RETRYCANCEL, IDRETRY},
        {"abort retry ignore, second", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {"default beyond the set falls back to the first", MB_OK | MB_DEFBUTTON3, IDOK},
    };
    for (const Row& row : rows)
        EXPECT_EQ(platform::DefaultMessageBoxAnswer(row.type), row.answer) << row.shows;
}

} // namespace
