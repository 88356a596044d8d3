#pragma once
// The Qt window's side of the modal-dialog seam (app/dialogs.h): the
// dialogs made of Qt widgets, and the few conversions the Qt code still
// needs to talk to the seam in its own strings.

#include <QString>

#include "app/dialogs.h"

class QWidget;

namespace platform {

using corvina::app::Answer;
using corvina::app::Buttons;
using corvina::app::Icon;

// Installs the dialogs of Qt, modal to `window` (nullptr: to no window, as
// once the window is gone), as the window's own.
void installQtDialogs(QWidget* window);

// The title of every message box and prompt that is given none of its own.
QString applicationTitle();

// A message box with the application title unless given one.
Answer messageBox(const QString& text, Icon icon = Icon::None, Buttons buttons = Buttons::Ok,
                  const QString& title = QString());

// A text-input prompt with the application title.
QString inputBox(const QString& prompt, const QString& defaultAnswer = QString());

}  // namespace platform
