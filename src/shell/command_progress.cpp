#include "shell/command_progress.h"

#include "shell/caption.h"
#include "shell/form1.h"

namespace {
int firstAfter = 500;
int every = 250;
}  // namespace

CommandProgress::CommandProgress(Form1& window, std::function<QString()> describe)
    : window_(window), describe_(std::move(describe)) {
    started_.start();
}

CommandProgress::~CommandProgress() {
    finish();
}

void CommandProgress::finish() {
    if (finished_)
        return;
    finished_ = true;
    if (!showing_)
        return;
    // A command that started inside another one's yield hands the caption
    // back to the one around it.
    for (platform::Work* w = outer(); w != nullptr; w = w->outer()) {
        auto* around = dynamic_cast<CommandProgress*>(w);
        if (around != nullptr && around->showing_ && !around->finished_) {
            window_.caption().showProgress(around->describe_());
            return;
        }
    }
    window_.caption().clear();
}

void CommandProgress::breathed() {
    if (finished_ || started_.elapsed() < firstAfter)
        return;
    if (showing_ && shown_.elapsed() < every)
        return;
    window_.caption().showProgress(describe_());
    showing_ = true;
    shown_.start();
}

void CommandProgress::setPace(int firstAfterMs, int everyMs) {
    firstAfter = firstAfterMs;
    every = everyMs;
}

bool commandAtWork(const Form1& window) {
    return platform::Work::innermost() != nullptr || window.BusyFlag ||
           window.MousePointer() == PointerBusy;
}
