#pragma once
// The guards of the window's commands: what a command at work keeps others
// from doing, and what the caption says then. The progress of a command is
// app/command_progress.h.

#include <QString>

#include "app/command_progress.h"

class Form1;
class QAbstractItemModel;

// Says in the caption why a command did nothing (`nothing`: "nothing
// removed"): a command at work is reading `list`.
void tellListInUse(Form1& window, const QAbstractItemModel& list, const QString& nothing);
