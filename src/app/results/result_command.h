#pragma once
// What the result commands share: their hourglass, and what the caption
// says when a list is in use.

#include <string>

#include "app/caption.h"
#include "app/view.h"
#include "app/work.h"

namespace corvina::app {

// The hourglass of a result command. At the end the pointer goes back to the
// default, unless a command that was running before this one started still
// needs the hourglass (this one ran while the other let the window breathe).
class BusyPointer {
  public:
    explicit BusyPointer(View& view)
        : view_(view), heldBefore_(Work::hourglass() || Work::extracting()) {}
    void show() { view_.showPointer(Pointer::Busy); }
    void restore() { view_.showPointer(heldBefore_ ? Pointer::Busy : Pointer::Default); }

  private:
    View& view_;
    bool heldBefore_;
};

// Says in the caption why a command did nothing (`nothing`: "nothing
// removed"): a command at work is reading the list.
inline void tellListInUse(Caption& caption, ListId list, const std::string& nothing) {
    caption.tell(nothing +
                 (list == ListId::ListView1 ? ": the file list is" : ": the results are") +
                 " in use by a command at work");
}

}  // namespace corvina::app
