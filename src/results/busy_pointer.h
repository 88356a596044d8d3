#pragma once
// The hourglass of a result command: a Work on the stack, so that the
// hourglass stays while a command that was running before this one started
// still shows it (this one ran while the other let the window breathe).

#include "app/work.h"

class Form1;

class BusyPointer {
  public:
    explicit BusyPointer(Form1&) {}
    void show() { work_.showHourglass(); }
    void restore() { work_.hideHourglass(); }

  private:
    corvina::app::Work work_;
};
