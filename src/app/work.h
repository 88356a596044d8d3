#pragma once
// A long command at work. A command that walks many files or rows and lets
// the window breathe meanwhile holds a Work for as long as it runs: Escape
// asks the innermost one to stop, and its own next yield then throws
// Stopped. The window's caption follows it through breathed().
//
// The stack of Works is the one source of "a command is at work": the
// hourglass is shown while any Work on it shows it, "Start Extracting"
// refuses a second start while its own Work is on it (BusyFlag), and the
// guards of the lists ask it.
//
// Commands nest: another command may start while one yields. A yield made
// by code that started inside another command's yield belongs to that code,
// so a stop asked of the outer command waits for the inner one to end.
//
// A command can also be stopped from one of its own error reports, closed
// with Escape: it then says no more and stops at its next yield or stop
// point (stopIfAsked).

#include <functional>

namespace corvina::app {

// Thrown out of yieldToEventLoop() in a command that was asked to stop.
// The command catches it, keeps or drops what it has done so far, and ends
// as it always ends (pointer, flags and guards as after a normal end).
struct Stopped {};

class Work {
  public:
    enum class Kind { Command, Extraction };
    explicit Work(Kind kind = Kind::Command);
    virtual ~Work();
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    // The command at work that started last; nullptr when none is.
    static Work* innermost();
    // Escape: the innermost command stops at its next yield. Asking again
    // before it got there changes nothing.
    static void stopInnermost();
    // Escape on an error report: the command whose code is running (not one
    // around it, waiting in a yield) stops at its next yield or stop point.
    static void stopCurrent();
    // True while the command whose code is running was asked to stop and
    // has not yet stopped.
    static bool stopping();

    Work* outer() const { return outer_; }
    Kind kind() const { return kind_; }

    // The hourglass, from now until hideHourglass() or the end of this Work.
    void showHourglass();
    void hideHourglass();
    // True while any Work on the stack shows the hourglass.
    static bool hourglass();
    // True while "Start Extracting" is at work (BusyFlag).
    static bool extracting();
    // Told whenever the stack or an hourglass changes (the window pointer
    // follows it).
    static void setChangeListener(std::function<void()> listener);

  protected:
    // Called after the window had its turn in one of this command's yields.
    virtual void breathed() {}

  private:
    friend void workYielded(int depth);
    friend void stopIfAsked();
    static Work* current();
    [[noreturn]] void stop();

    Work* outer_;
    int depth_;
    Kind kind_;
    bool stopRequested_ = false;
    bool hourglass_ = false;
};

// A point between yields where a command may stop (a loop over files that
// yields only when a file holds pairs): throws Stopped when the command
// whose code is running was asked to stop.
void stopIfAsked();

// Called by the yield after the window had its turn, at `depth` yields
// deep: the innermost command learns of it, and throws Stopped when it was
// asked to stop and the yield is its own.
void workYielded(int depth);

}  // namespace corvina::app
