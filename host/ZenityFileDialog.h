// Open and save dialogs for a person at the edit command: zenity, started without a shell, where it is
// installed; otherwise the dialog is cancelled with a notice on standard error. Editor's thread.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string initialPath;                                  // a folder (ending in '/') or a file
    std::vector<std::pair<std::string, std::string>> filters; // name, patterns separated by blanks ("*.tsq")
};

// The chosen path, or nothing when the person cancelled or no dialog could be shown.
std::optional<std::string> AskForFile(const FileDialogRequest& request);

// The zenity arguments (after the program name) for a request.
std::vector<std::string> ZenityArguments(const FileDialogRequest& request);
