// The platform's open and save dialogs for a person at the edit command: zenity, started without a shell,
// where it is installed; otherwise the dialog is cancelled with a notice on standard error. Editor's thread.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs.h"

// The handler to install with platform::SetFileDialogHandler.
platform::FileDialogAnswer AskZenityForFile(const platform::FileDialogRequest& request);

// The zenity arguments (after the program name) for a request: the title, --save with an overwrite check,
// the initial folder and file, and one --file-filter per filter (patterns separated by ';' become blanks,
// and each pattern is offered in lower case too).
std::vector<std::string> ZenityArguments(const platform::FileDialogRequest& request);
