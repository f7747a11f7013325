// Told by the pattern model whenever its notes changed (the pattern grid redraws). Editor thread.
#pragma once

class IPatternListener {
  public:
    virtual ~IPatternListener() = default;
    virtual void OnPatternChanged() = 0;
};
