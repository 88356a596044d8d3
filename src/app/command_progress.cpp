/*
 * Mirrors a long command's progress into the caption. breathed shows describe's text once
 * firstAfter has passed since construction, then at most once per every interval. finish, which
 * the destructor also runs, does its work once and gives the caption back to the nearest showing
 * outer command, or clears it. Both paces are file-level values shared by all instances.
 */
#include "app/command_progress.h"

#include "app/caption.h"

namespace corvina::app {

namespace {
std::chrono::milliseconds firstAfter{500};
std::chrono::milliseconds every{250};
}  // namespace

CommandProgress::CommandProgress(Caption& caption, std::function<std::string()> describe,
                                 Work::Kind kind)
    : Work(kind), caption_(caption), describe_(std::move(describe)), started_(Clock::now()) {}

CommandProgress::~CommandProgress() {
    finish();
}

void CommandProgress::finish() {
    if (finished_)
        return;
    finished_ = true;
    // Nothing was ever shown, so the caption stays as the command found it.
    if (!showing_)
        return;
    // A command that started inside another one's yield hands the caption
    // back to the one around it.
    for (Work* w = outer(); w != nullptr; w = w->outer()) {
        auto* around = dynamic_cast<CommandProgress*>(w);
        if (around != nullptr && around->showing_ && !around->finished_) {
            caption_.showProgress(around->describe_());
            return;
        }
    }
    caption_.clear();
}

void CommandProgress::breathed() {
    const Clock::time_point now = Clock::now();
    if (finished_ || now - started_ < firstAfter)
        return;
    if (showing_ && now - shown_ < every)
        return;
    caption_.showProgress(describe_());
    showing_ = true;
    shown_ = now;
}

void CommandProgress::setPace(int firstAfterMs, int everyMs) {
    firstAfter = std::chrono::milliseconds(firstAfterMs);
    every = std::chrono::milliseconds(everyMs);
}

}  // namespace corvina::app
