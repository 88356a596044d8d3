#pragma once
// The guards of the window's commands: what a command at work keeps others
// from doing, and what the caption says then. The progress of a command is
// app/command_progress.h.

#include <QString>
#include <functional>

#include "app/command_progress.h"

class Form1;
class QAbstractItemModel;
namespace platform {
class TextListModel;
}

// Says in the caption why a command did nothing (`nothing`: "nothing
// removed"): a command at work is reading `list`.
void tellListInUse(Form1& window, const QAbstractItemModel& list, const QString& nothing);

// Ctrl+Z in `list`: `undo` takes back its last removal (false when none is
// left), unless a command is at work. When nothing comes back, the caption
// says why.
void takeBackRemoval(Form1& window, const platform::TextListModel& list,
                     const std::function<bool()>& undo);
