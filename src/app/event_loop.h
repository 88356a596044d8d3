#pragma once
// Letting the window breathe during long commands: the one yield of the
// program. The throttle, the depth and the end of the program are rules of
// the logic; the window only gives its event pump (one turn of its loop:
// repaints, clicks, typing), through setEventPump().

#include <functional>

namespace corvina::app {

// Thrown out of yieldToEventLoop() once the program is ending, so that no
// command carries on against a window that is going away. Commands never
// catch it; the event-procedure wrapper does.
struct ProgramEnding {};

// The window's event pump: runs the events waiting, then returns.
void setEventPump(std::function<void()> pump);
// Asked by endProgram() to leave the window's event loop.
void setQuitHandler(std::function<void()> quit);

// Lets pending events run. Cheap enough to call for every pair found: it
// only hands control to the event loop when some tens of milliseconds have
// passed since the last time. Throws Stopped (work.h) in a command the user
// asked to stop.
void yieldToEventLoop();
// The same for a loop of millions of short steps (a filter's rows): the
// clock is read only every so many steps, which costs less than a step.
// With the interval at 0 (tests) every step yields.
class StepYield {
  public:
    void step() {
        if (--left_ <= 0)
            yieldNow();
    }

  private:
    void yieldNow();
    int left_ = 0;
};
// True when the next yieldToEventLoop() will hand control to the event loop.
bool yieldDue();
// How many yields are under way: code that runs inside a yield is one deeper
// than the code that yielded.
int yieldDepth();

// Ends the program: pending commands stop at their next yield.
void endProgram();
bool programEnding();

// For tests: yield at every call, and run `hook` inside each yield.
void setYieldInterval(int milliseconds);
void setYieldHook(std::function<void()> hook);
void resetProgramEnding();

}  // namespace corvina::app
