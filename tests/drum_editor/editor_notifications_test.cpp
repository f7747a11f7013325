// What a host that gives its instance no identifier hears from the editor: the focus and the editor switched
// off, but neither start nor stop, which need the identifier.
#include "editor_rig.h"

using namespace editorrig;

namespace {

TEST_F(EditorTest, AHostWithoutIdentifierHearsFocusAndSwitchOffButNoTransport) {
    OpenEditor(false);
    TestInstance instance(0);
    editor->AttachController(&instance.Controller());
    editor->AttachSetup(&instance.Setup());
    Screen();
    editor->SetFocus();
    Key(VK_SPACE, true);
    Key(VK_SPACE, false);
    ASSERT_EQ(instance.Setup().sequencer.transport, TRANSPORT_PLAYING);
    const RECT onSwitch = LayoutRect("onSwitch");
    Click(POINT{(onSwitch.left + onSwitch.right) / 2, (onSwitch.top + onSwitch.bottom) / 2});
    EXPECT_EQ(instance.Setup().sequencer.transport, TRANSPORT_STOPPED);
    EXPECT_EQ(TestInstance::Callbacks(),
              (std::vector<int>{SYNCB_GOT_FOCUS, SYNCB_CHANGED, SYNCB_LOST_FOCUS}));
}

} // namespace
