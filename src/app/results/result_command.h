#pragma once
// What the result commands share: their hourglass, and what the caption
// says when a list is in use.

#include <string>

#include "app/caption.h"
#include "app/view.h"
#include "app/work.h"

namespace corvina::app {

// The hourglass of a result command: a Work on the stack, so that the
// window pointer follows the stack (it stays while a command that was
// running before this one started still shows it: this one ran while the
// other let the window breathe).
class BusyPointer {
  public:
    void show() { work_.showHourglass(); }
    void restore() { work_.hideHourglass(); }

  private:
    Work work_;
};

// Says in the caption why a command did nothing (`nothing`: "nothing
// removed"): a command at work is reading the list.
inline void tellListInUse(Caption& caption, ListId list, const std::string& nothing) {
    caption.tell(nothing +
                 (list == ListId::ListView1 ? ": the file list is" : ": the results are") +
                 " in use by a command at work");
}

}  // namespace corvina::app
