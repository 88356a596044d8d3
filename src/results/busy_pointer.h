#pragma once
// The hourglass of a result command. At the end the pointer goes back to the
// default, unless a command that was running before this one started still
// needs the hourglass (this one ran while the other let the window breathe).

#include "shell/form1.h"

class BusyPointer {
  public:
    explicit BusyPointer(Form1& window)
        : window_(window), heldBefore_(window.MousePointer() == PointerBusy) {}
    void show() { window_.setMousePointer(PointerBusy); }
    void restore() { window_.setMousePointer(heldBefore_ ? PointerBusy : PointerDefault); }

  private:
    Form1& window_;
    bool heldBefore_;
};
