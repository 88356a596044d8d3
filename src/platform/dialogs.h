#pragma once
// Every modal interaction goes through here: message boxes, the open dialog
// and (later) prompts, save dialogs and the folder browser. The program talks
// to `dialogs()`; tests install their own Dialogs that answer from a script
// and record what was shown.

#include <QString>

class QWidget;

namespace platform {

enum class Icon { None, Warning };
enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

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

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual Answer showMessage(QWidget* parent, const Message& message) = 0;
    virtual OpenDialogResult showOpen(QWidget* parent, const OpenDialogRequest& request) = 0;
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

// Joins a multiple selection the way the open dialog returns it.
OpenDialogResult joinSelection(const QStringList& paths, int bufferSize);

}  // namespace platform
