#pragma once
// A long command at work, as the window shows it: once it has worked for
// about half a second, the caption tells how far it has got (a few times a
// second at most, so the telling costs the work nothing), and Escape stops
// it at its next yield (Stopped). When it ends, the caption goes back to
// what it showed before, or to the command that is still at work around it.

#include <chrono>
#include <functional>
#include <string>

#include "app/work.h"

namespace corvina::app {

class Caption;

class CommandProgress : public Work {
  public:
    // `describe` says how far the command has got; it is asked only when
    // the caption is about to change.
    CommandProgress(Caption& caption, std::function<std::string()> describe,
                    Work::Kind kind = Work::Kind::Command);
    ~CommandProgress() override;

    // The command is done: the caption no longer follows it. The command
    // may then put a note of its own there.
    void finish();

    // For tests: how long a command works before its progress shows, and
    // how often the caption changes after that.
    static void setPace(int firstAfterMs, int everyMs);

  protected:
    void breathed() override;

  private:
    using Clock = std::chrono::steady_clock;
    Caption& caption_;
    std::function<std::string()> describe_;
    Clock::time_point started_, shown_;
    bool showing_ = false;
    bool finished_ = false;
};

}  // namespace corvina::app
