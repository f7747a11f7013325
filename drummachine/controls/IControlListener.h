// What a skinned control tells its owner: code 0 when it only needs repainting, code 1 when the user changed
// its value or clicked it. Called synchronously on the editor window's thread.
#pragma once

class CSkinControl;

inline constexpr int kControlRedraw = 0;
inline constexpr int kControlChanged = 1;

class IControlListener {
  public:
    virtual ~IControlListener() = default;
    virtual void ControlChanged(CSkinControl* control, int code) = 0;
};
