// Pointer feedback, and "a command is at work" from the work stack.
//
// The window pointer is the hand over what can be clicked and the ordinary
// pointer elsewhere, as the last move over a control set it, and the
// hourglass over everything while a command on the work stack shows it: the
// hourglass wins until its command ends, whatever the mouse does meanwhile.
// Nothing else keeps a "busy" mark, so the hourglass, BusyFlag and the
// guards of the lists cannot disagree.

#include "app/form1.h"
#include "app/work.h"

namespace corvina::app {

Pointer Form1::MousePointer() const {
    return Work::hourglass() ? Pointer::Busy : feedbackPointer_;
}

bool Form1::commandAtWork() const {
    return Work::innermost() != nullptr;
}

void Form1::followWork() {
    // A command that ends its hourglass leaves the ordinary pointer, not
    // the one the mouse had before it started.
    if (!Work::hourglass() && shownPointer_ == Pointer::Busy)
        feedbackPointer_ = Pointer::Default;
    showMousePointer();
}

void Form1::showMousePointer() {
    const Pointer pointer = MousePointer();
    if (pointer == shownPointer_)
        return;
    shownPointer_ = pointer;
    view_.showPointer(pointer);
}

void Form1::setPointerUnlessBusy(Pointer pointer) {
    if (Work::hourglass())
        return;
    feedbackPointer_ = pointer;
    showMousePointer();
}

void Form1::PushButton_MouseMove() {
    setPointerUnlessBusy(Pointer::Custom);
}

void Form1::Check3_MouseMove() {
    setPointerUnlessBusy(Pointer::Custom);
}

void Form1::Form_MouseMove() {
    setPointerUnlessBusy(Pointer::Default);
}

void Form1::Frame_MouseMove() {
    setPointerUnlessBusy(Pointer::Default);
}

void Form1::ListView2_MouseMove() {
    setPointerUnlessBusy(Pointer::Default);
}

void Form1::Form_Escape() {
    Work::stopInnermost();
}

void Form1::ListView2_Undo() {
    takeBackRemoval(results_, [this] { return results_.undoRemoval(); });
}

void Form1::takeBackRemoval(const ListModel& list, const std::function<bool()>& undo) {
    if (commandAtWork() || list.isWalked())
        caption_.tell("nothing taken back while a command is at work");
    else if (!undo())
        caption_.tell("nothing left to take back");
}

}  // namespace corvina::app
