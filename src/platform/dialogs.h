#pragma once
// Every modal interaction goes through here: message boxes, the open dialog
// prompts, the save dialog and the folder browser. The program talks
// to `dialogs()`; tests install their own Dialogs that answer from a script
// and record what was shown.

#include <QString>
#include <QStringList>
#include <utility>

class QWidget;

namespace platform {

enum class Icon { None, Warning };
enum class Buttons { Ok, YesNo };
// Escape: a box with the OK button alone closed with Escape (or its close
// button) instead; a Yes/No box closed so answers No.
enum class Answer { Ok, Yes, No, Escape };

struct Message {
    QString text;  // as composed: may hold "\r" and "\r\n" line breaks
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

// What the open dialog is told before it is shown.
struct OpenDialogRequest {
    QString title;
    QString filter;  // "Description (pattern)"
    bool multiSelect = true;
    int bufferSize = 30000;  // characters the selection may take
};

// The open dialog's answer: one path, or the folder and each chosen name
// separated by NUL characters; empty when cancelled. `error` is
// kBufferTooSmall when the selection does not fit the buffer.
struct OpenDialogResult {
    static constexpr int kBufferTooSmall = 20476;
    QString fileName;
    int error = 0;
};

// A text-input prompt. The answer is the typed text, or empty when cancelled.
struct PromptRequest {
    QString prompt;  // may hold "\r" line breaks
    QString title;
    QString defaultAnswer;
};

// The save dialog. The filter is a list of "Description (pattern)" entries,
// of which `filterIndex` (from 0) is preselected; the dialog asks nothing
// about overwriting (the command asks itself).
struct SaveDialogRequest {
    QString title;
    QStringList filters;
    int filterIndex = 0;
};

// The save dialog's answer: the chosen path, or empty when cancelled, and
// the filter entry selected when it closed. A path alone converts, so that
// an answer can be given as just the path.
struct SaveDialogChoice {
    SaveDialogChoice(QString chosenPath = QString(), int chosenFilter = 0)
        : path(std::move(chosenPath)), filterIndex(chosenFilter) {}
    QString path;
    int filterIndex = 0;
};

// The folder browser: the chosen folder, or empty when cancelled.
struct FolderRequest {
    QString title;
    QString startFolder;  // empty: the browser's own default
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual Answer showMessage(QWidget* parent, const Message& message) = 0;
    virtual OpenDialogResult showOpen(QWidget* parent, const OpenDialogRequest& request) = 0;
    virtual QString showPrompt(QWidget* parent, const PromptRequest& request) = 0;
    virtual SaveDialogChoice showSave(QWidget* parent, const SaveDialogRequest& request) = 0;
    virtual QString browseForFolder(QWidget* parent, const FolderRequest& request) = 0;
};

Dialogs& dialogs();
// Replaces the dialogs in use (tests); nullptr goes back to the real ones.
void setDialogs(Dialogs* replacement);

// The title of every message box and prompt that is given none of its own.
QString applicationTitle();
void setApplicationTitle(const QString& title);

// A message box with the application title.
Answer messageBox(QWidget* parent, const QString& text, Icon icon = Icon::None,
                  Buttons buttons = Buttons::Ok, const QString& title = QString());

// A text-input prompt with the application title.
QString inputBox(QWidget* parent, const QString& prompt, const QString& defaultAnswer = QString());

// Joins a multiple selection the way the open dialog returns it.
OpenDialogResult joinSelection(const QStringList& paths, int bufferSize);

}  // namespace platform
