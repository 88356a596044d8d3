#include "app/work.h"

#include "app/event_loop.h"

namespace corvina::app {

namespace {
Work* innermostWork = nullptr;
std::function<void()> changeListener;

void tellChange() {
    if (changeListener)
        changeListener();
}
}  // namespace

Work::Work(Kind kind) : outer_(innermostWork), depth_(yieldDepth()), kind_(kind) {
    innermostWork = this;
    tellChange();
}

Work::~Work() {
    // Works end in the reverse order of their start: each lives on the
    // stack of a command, and a command that started inside another one's
    // yield ends before that yield returns.
    innermostWork = outer_;
    tellChange();
}

void Work::showHourglass() {
    if (hourglass_)
        return;
    hourglass_ = true;
    tellChange();
}

void Work::hideHourglass() {
    if (!hourglass_)
        return;
    hourglass_ = false;
    tellChange();
}

bool Work::hourglass() {
    for (const Work* w = innermostWork; w != nullptr; w = w->outer_) {
        if (w->hourglass_)
            return true;
    }
    return false;
}

bool Work::extracting() {
    for (const Work* w = innermostWork; w != nullptr; w = w->outer_) {
        if (w->kind_ == Kind::Extraction)
            return true;
    }
    return false;
}

void Work::setChangeListener(std::function<void()> listener) {
    changeListener = std::move(listener);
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

}  // namespace corvina::app
