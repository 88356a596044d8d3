// Pointer feedback: the hand over what can be clicked, the ordinary pointer
// elsewhere, and the hourglass over the whole window while a long command
// runs. All three are values of the one window pointer, so the hourglass,
// once set, wins until the command that set it clears it.

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "platform/list_view.h"
#include "platform/mouse_move.h"
#include "shell/form1.h"

void Form1::connectPointerProcedures() {
    for (QPushButton* button :
         {PushButton1, PushButton2, PushButton3, PushButton4, PushButton5, PushButton6, PushButton7,
          PushButton8, PushButton9, PushButton10, PushButton11, PushButton12, PushButton19,
          PushButton20, PushButton21, PushButton22}) {
        platform::onMouseMove(button, [this] { PushButton_MouseMove(); });
    }
    platform::onMouseMove(Check3, [this] { Check3_MouseMove(); });
    platform::onMouseMove(this, [this] { Form_MouseMove(); });
    for (QGroupBox* frame : {Frame1, Frame2, Frame3, Frame4})
        platform::onMouseMove(frame, [this] { Frame_MouseMove(); });
    // ListView1's rows have a mouse move of their own (filelist/), which
    // starts with pointerOverList(); its header and scroll bars count as the
    // list all the same, as ListView2's do.
    platform::onMouseMoveAnywhereBut(ListView1, ListView1->viewport(),
                                     [this] { pointerOverList(); });
    platform::onMouseMoveAnywhere(ListView2, [this] { ListView2_MouseMove(); });
    // Text1, Text2, Check1, Check2 and Check4 have no pointer procedure:
    // crossing them leaves the window pointer as it was.
}

void Form1::setPointerUnlessBusy(int pointer) {
    if (MousePointer() != PointerBusy)
        setMousePointer(pointer);
}

void Form1::PushButton_MouseMove() {
    setPointerUnlessBusy(PointerCustom);
}

void Form1::Check3_MouseMove() {
    setPointerUnlessBusy(PointerCustom);
}

void Form1::Form_MouseMove() {
    setPointerUnlessBusy(PointerDefault);
}

void Form1::Frame_MouseMove() {
    setPointerUnlessBusy(PointerDefault);
}

void Form1::ListView2_MouseMove() {
    setPointerUnlessBusy(PointerDefault);
}

void Form1::pointerOverList() {
    setPointerUnlessBusy(PointerDefault);
}

// The window pointer shows on the window and on every control that has no
// pointer of its own (the text boxes keep their text cursor). The hourglass
// goes over everything, text boxes included, until it is cleared.
void Form1::setMousePointer(int pointer) {
    if (pointer == mousePointer_)
        return;
    if (mousePointer_ == PointerBusy)
        QApplication::restoreOverrideCursor();
    mousePointer_ = pointer;
    switch (pointer) {
        case PointerBusy:
            QApplication::setOverrideCursor(Qt::WaitCursor);
            break;
        case PointerCustom:
            setCursor(pointerPicture_ ? *pointerPicture_ : QCursor(Qt::PointingHandCursor));
            break;
        case PointerArrow:
            setCursor(Qt::ArrowCursor);
            break;
        default:
            unsetCursor();
            break;
    }
}
