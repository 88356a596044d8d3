#pragma once
// Every modal interaction goes through here: message boxes, the open dialog,
// prompts, the save dialog and the folder browser. The logic talks to
// `dialogs()`; each window installs its own (Qt's widgets, the Win32 common
// dialogs), and tests install one that answers from a script and records
// what was shown.
//
// Texts are UTF-8. Paths are the operating system's strings as src/os takes
// them: the name's own bytes on POSIX, UTF-8 on Windows.

#include <string>
#include <vector>

namespace corvina::app {

enum class Icon { None, Warning };
enum class Buttons { Ok, YesNo };
// Escape: a box with the OK button alone closed with Escape (or its close
// button) instead; a Yes/No box closed so answers No.
enum class Answer { Ok, Yes, No, Escape };

struct Message {
    std::string text;  // as composed: may hold "\r" and "\r\n" line breaks
    std::string title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

// What the open dialog is told before it is shown.
struct OpenDialogRequest {
    std::string title;
    std::string filter;  // "Description (pattern)"
    bool multiSelect = true;
    int bufferSize = 30000;  // characters the selection may take
};

// The open dialog's answer: one path, or the folder and each chosen name
// separated by NUL characters; empty when cancelled. `error` is
// kBufferTooSmall when the selection does not fit the buffer.
struct OpenDialogResult {
    static constexpr int kBufferTooSmall = 20476;
    std::string fileName;
    int error = 0;
};

// A text-input prompt. The answer is the typed text, or empty when cancelled.
struct PromptRequest {
    std::string prompt;  // may hold "\r" line breaks
    std::string title;
    std::string defaultAnswer;
};

// The save dialog. The filter is a list of "Description (pattern)" entries,
// of which `filterIndex` (from 0) is preselected; the dialog asks nothing
// about overwriting (the command asks itself).
struct SaveDialogRequest {
    std::string title;
    std::vector<std::string> filters;
    int filterIndex = 0;
};

// The save dialog's answer: the chosen path, or empty when cancelled, and
// the filter entry selected when it closed. A path alone converts, so that
// an answer can be given as just the path.
struct SaveDialogChoice {
    SaveDialogChoice(std::string chosenPath = std::string(), int chosenFilter = 0)
        : path(std::move(chosenPath)), filterIndex(chosenFilter) {}
    std::string path;
    int filterIndex = 0;
};

// The folder browser: the chosen folder, or empty when cancelled.
struct FolderRequest {
    std::string title;
    std::string startFolder;  // empty: the browser's own default
};

// Each dialog is modal to the window and shows the ordinary pointer while
// it waits, whatever the window pointer is.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual Answer showMessage(const Message& message) = 0;
    virtual OpenDialogResult showOpen(const OpenDialogRequest& request) = 0;
    virtual std::string showPrompt(const PromptRequest& request) = 0;
    virtual SaveDialogChoice showSave(const SaveDialogRequest& request) = 0;
    virtual std::string browseForFolder(const FolderRequest& request) = 0;
};

// The dialogs in use: a test's replacement, else the window's own.
Dialogs& dialogs();
// The window's own dialogs, installed once by the window at start.
void setWindowDialogs(Dialogs* own);
// Replaces the dialogs in use (tests); nullptr goes back to the window's.
void setDialogs(Dialogs* replacement);

// The title of every message box and prompt that is given none of its own.
const std::string& applicationTitle();
void setApplicationTitle(const std::string& title);

// A message box with the application title unless given one.
Answer messageBox(const std::string& text, Icon icon = Icon::None, Buttons buttons = Buttons::Ok,
                  const std::string& title = std::string());

// A text-input prompt with the application title.
std::string inputBox(const std::string& prompt, const std::string& defaultAnswer = std::string());

// Joins a multiple selection the way the open dialog returns it ("/" or
// "\\" separated paths alike).
OpenDialogResult joinSelection(const std::vector<std::string>& paths, int bufferSize);

}  // namespace corvina::app
