#include "platform/event_loop.h"

#include <time.h>

#include <QCoreApplication>

#include "platform/work.h"

namespace platform {

namespace {

int interval = 30;
bool ending = false;
std::function<void()> hook;

// Asked once per pair found, so it must cost next to nothing: the coarse
// clock is read without a system call, and a few milliseconds of
// resolution are plenty for a pause of some tens of them.
long long nowMs() {
    timespec now{};
#ifdef CLOCK_MONOTONIC_COARSE
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
#else
    clock_gettime(CLOCK_MONOTONIC, &now);
#endif
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

long long lastYield = nowMs();
// How many yields are under way, one inside the other.
int depth = 0;

struct Deeper {
    Deeper() { ++depth; }
    ~Deeper() { --depth; }
};

}  // namespace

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
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (hook)
            hook();
    }
    lastYield = nowMs();
    if (ending)
        throw ProgramEnding{};
    workYielded(depth);
}

int yieldDepth() {
    return depth;
}

void endProgram() {
    ending = true;
    QCoreApplication::quit();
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

}  // namespace platform
