// A shown editor form under a host window, with a virtual clock, a recording host callback and helpers that
// press, move and release the mouse on the form's window.
#pragma once

#include "../bassline/HostRecords.h"
#include "bassline/FormLayout.h"
#include "bassline/FormMirvelSynth.h"
#include "bassline/ui/SkinPictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class ShownForm : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::UseVirtualClock(true);
        WNDCLASSA hostClass{};
        hostClass.lpfnWndProc = &DefWindowProcA;
        hostClass.lpszClassName = "LumethFormTestHost";
        RegisterClassA(&hostClass);
        host = CreateWindowExA(0, "LumethFormTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800,
                               600, nullptr, nullptr, nullptr, nullptr);
        record = std::make_unique<HostRecord>();
        record->dwHostId = 77;
        form = std::make_unique<TFormMirvelSynth>(host, &RecordingCallback);
        ResetEngine(state);
        form->BindState(&state);
        form->SetNotificationRecord(record.get());
        RecordedCallbacks().clear();
    }
    void TearDown() override {
        form.reset();
        DestroyWindow(host);
        UnregisterClassA("LumethFormTestHost", nullptr);
        platform::UseVirtualClock(false);
    }

    // Shows the form and lets the intro play to its end.
    void ShowAndFinishIntro() {
        form->ShowState(state);
        form->Show();
        PlayIntroTicks(34);
        ASSERT_FALSE(form->IntroRunning());
    }
    void PlayIntroTicks(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            platform::AdvanceVirtualClock(20);
            platform::PumpMessages();
        }
    }

  public:
    // Mouse messages in form client coordinates; keys are MK_ flags held during the message.
    void Send(UINT message, WPARAM keys, POINT at) {
        SendMessageA(form->Handle(), message, keys, MAKELPARAM(at.x, at.y));
    }
    void LeftDown(POINT at, WPARAM extra = 0) { Send(WM_LBUTTONDOWN, MK_LBUTTON | extra, at); }
    void LeftMove(POINT at) { Send(WM_MOUSEMOVE, MK_LBUTTON, at); }
    void LeftUp(POINT at) { Send(WM_LBUTTONUP, 0, at); }
    void LeftClick(POINT at) {
        LeftDown(at);
        LeftUp(at);
    }
    void RightDown(POINT at) { Send(WM_RBUTTONDOWN, MK_RBUTTON, at); }
    void RightMove(POINT at) { Send(WM_MOUSEMOVE, MK_RBUTTON, at); }
    void RightUp(POINT at) { Send(WM_RBUTTONUP, 0, at); }

  protected:
    // The middle of a grid cell (column 1-16, row 1-14) in form coordinates.
    static POINT Cell(int column, int row) {
        return POINT{kGridLeft + kColumnX[column - 1] + 9, kGridTop + kRowY[row - 1] + 4};
    }
    // What the grid shows in a cell: its centre's colour.
    COLORREF CellColour(int column, int row) const {
        return GetPixel(form->GridDC(), kColumnX[column - 1] + 8, kRowY[row - 1] + 3);
    }

    HWND host = nullptr;
    std::unique_ptr<HostRecord> record;
    std::unique_ptr<TFormMirvelSynth> form;
    TSynthState state{};
};
