#include "platform/work.h"

#include "platform/event_loop.h"

namespace platform {

namespace {
Work* innermostWork = nullptr;
}  // namespace

Work::Work() : outer_(innermostWork), depth_(yieldDepth()) {
    innermostWork = this;
}

Work::~Work() {
    // Works end in the reverse order of their start: each lives on the
    // stack of a command, and a command that started inside another one's
    // yield ends before that yield returns.
    innermostWork = outer_;
}

Work* Work::innermost() {
    return innermostWork;
}

void Work::stopInnermost() {
    if (innermostWork != nullptr)
        innermostWork->stopRequested_ = true;
}

Work* Work::current() {
    Work* work = innermostWork;
    return work != nullptr && work->depth_ == yieldDepth() ? work : nullptr;
}

void Work::stopCurrent() {
    if (Work* work = current())
        work->stopRequested_ = true;
}

bool Work::stopping() {
    const Work* work = current();
    return work != nullptr && work->stopRequested_;
}

void Work::stop() {
    // Honoured: what the command does after it stopped is told again.
    stopRequested_ = false;
    throw Stopped{};
}

void stopIfAsked() {
    if (Work::stopping())
        Work::current()->stop();
}

void workYielded(int depth) {
    Work* work = innermostWork;
    if (work == nullptr || work->depth_ != depth)
        return;
    work->breathed();
    if (work->stopRequested_)
        work->stop();
}

}  // namespace platform
