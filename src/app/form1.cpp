#include "app/form1.h"

#include "app/work.h"

namespace corvina::app {

namespace {
const Form1* listening = nullptr;
}  // namespace

Form1::Form1(View& view) : view_(view), caption_(view, "Corvina") {
    // Notes in the caption go when either list changes.
    caption_.watch(fileList_);
    caption_.watch(results_);
    // The hourglass comes and goes with the commands on the work stack. The
    // window opened last listens; one that closes after it leaves it so.
    listening = this;
    Work::setChangeListener([this] { followWork(); });
}

Form1::~Form1() {
    if (listening != this)
        return;
    listening = nullptr;
    Work::setChangeListener(nullptr);
}

bool Form1::BusyFlag() const {
    return Work::extracting();
}

}  // namespace corvina::app
