// The host's side of the plug-in notifications: the one HostCallback every record carries, and the table that
// routes a notification to the instance whose record it names. Any thread may call back; the table is
// guarded.
#pragma once

#include <functional>
#include <string>

#include "protocol/HostProtocol.h"

// What an instance does with a notification of its plug-in (code SYNCB_...). Runs on the plug-in's thread.
using CallbackListener = std::function<void(int code)>;

// The function the host puts into lpfnCallback. A notification whose parameters are missing, or whose record
// or host identifier names no open instance, is reported on standard error and otherwise ignored.
void HostCallbackEntry(int code, HostCallbackParams* params);

// The name of a callback code for messages ("SYNCB_START"), or "code N" for an unknown one.
std::string CallbackName(int code);

// Routes the notifications that name `record` (with `hostId`) to `listener` while the object lives.
class CallbackRoute {
  public:
    CallbackRoute(const HostRecord* record, DWORD hostId, CallbackListener listener);
    ~CallbackRoute();
    CallbackRoute(const CallbackRoute&) = delete;
    CallbackRoute& operator=(const CallbackRoute&) = delete;

  private:
    const HostRecord* record_;
};
