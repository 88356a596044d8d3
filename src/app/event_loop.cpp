#include "app/event_loop.h"

#include <chrono>

#include "app/work.h"

namespace corvina::app {

namespace {

int interval = 30;
bool ending = false;
std::function<void()> hook;
std::function<void()> pump;
std::function<void()> quit;

// Asked once per pair found, so it must cost next to nothing; a few
// milliseconds of resolution are plenty for a pause of some tens of them.
long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

long long lastYield = nowMs();
// How many yields are under way, one inside the other.
int depth = 0;

struct Deeper {
    Deeper() { ++depth; }
    ~Deeper() { --depth; }
};

}  // namespace

void setEventPump(std::function<void()> p) {
    pump = std::move(p);
}

void setQuitHandler(std::function<void()> q) {
    quit = std::move(q);
}

bool yieldDue() {
    return ending || nowMs() - lastYield >= interval;
}

void yieldToEventLoop() {
    if (ending)
        throw ProgramEnding{};
    stopIfAsked();
    if (!yieldDue())
        return;
    {
        Deeper deeper;
        if (pump)
            pump();
        if (hook)
            hook();
    }
    lastYield = nowMs();
    if (ending)
        throw ProgramEnding{};
    workYielded(depth);
}

void StepYield::yieldNow() {
    // Some tens of nanoseconds a step: the window still breathes within
    // microseconds of its turn.
    constexpr int kStepsPerLook = 64;
    left_ = interval == 0 ? 1 : kStepsPerLook;
    yieldToEventLoop();
}

int yieldDepth() {
    return depth;
}

void endProgram() {
    ending = true;
    if (quit)
        quit();
}

bool programEnding() {
    return ending;
}

void setYieldInterval(int milliseconds) {
    interval = milliseconds;
}
void setYieldHook(std::function<void()> h) {
    hook = std::move(h);
}
void resetProgramEnding() {
    ending = false;
}

}  // namespace corvina::app
