#include "platform/event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace platform {

namespace {

int interval = 30;
bool ending = false;
std::function<void()> hook;

QElapsedTimer& sinceLastYield() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

}  // namespace

bool yieldDue() {
    return ending || sinceLastYield().elapsed() >= interval;
}

void yieldToEventLoop() {
    if (ending)
        throw ProgramEnding{};
    if (!yieldDue())
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (hook)
        hook();
    sinceLastYield().restart();
    if (ending)
        throw ProgramEnding{};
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
