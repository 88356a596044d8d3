#include "app/form1.h"

#include "app/work.h"

namespace corvina::app {

Form1::Form1(View& view) : view_(view), caption_(view, "Corvina") {
    // Notes in the caption go when either list changes.
    caption_.watch(fileList_);
    caption_.watch(results_);
}

Form1::~Form1() = default;

bool Form1::BusyFlag() const {
    return Work::extracting();
}

Pointer Form1::MousePointer() const {
    return Work::hourglass() ? Pointer::Busy : feedbackPointer_;
}

bool Form1::commandAtWork() const {
    return Work::innermost() != nullptr || Work::hourglass();
}

}  // namespace corvina::app
