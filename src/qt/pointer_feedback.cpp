// Pointer feedback: the mouse moves that the logic turns into the window
// pointer (app::Form1::MousePointer), and how this window shows each value.

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "app/form1.h"
#include "qt/file_system.h"
#include "qt/form1.h"
#include "qt/list_view.h"
#include "qt/mouse_move.h"
#include "qt/pointer_picture.h"

void Form1::connectPointerProcedures() {
    corvina::app::Form1& logic = *logic_;
    for (QPushButton* button :
         {PushButton1, PushButton2, PushButton3, PushButton4, PushButton5, PushButton6, PushButton7,
          PushButton8, PushButton9, PushButton10, PushButton11, PushButton12, PushButton19,
          PushButton20, PushButton21, PushButton22}) {
        platform::onMouseMove(button, [&logic] { logic.PushButton_MouseMove(); });
    }
    platform::onMouseMove(Check3, [&logic] { logic.Check3_MouseMove(); });
    platform::onMouseMove(this, [&logic] { logic.Form_MouseMove(); });
    for (QGroupBox* frame : {Frame1, Frame2, Frame3, Frame4})
        platform::onMouseMove(frame, [&logic] { logic.Frame_MouseMove(); });
    // ListView1's rows have a mouse move of their own, which starts with
    // the same pointer reset; its header and scroll bars count as the list
    // all the same, as ListView2's do.
    platform::onMouseMoveAnywhereBut(ListView1, ListView1->viewport(),
                                     [this] { pointerOverList(); });
    platform::onMouseMoveAnywhere(ListView2, [&logic] { logic.ListView2_MouseMove(); });
    // Text1, Text2, Check1, Check2 and Check4 have no pointer procedure:
    // crossing them leaves the window pointer as it was.
}

void Form1::pointerOverList() {
    // The same as a move over the window's background: the ordinary
    // pointer, unless the hourglass shows.
    logic_->Form_MouseMove();
}

// The window pointer shows on the window and on every control that has no
// pointer of its own (the text boxes keep their text cursor). The hourglass
// goes over everything, text boxes included, until it is cleared.
void Form1::showPointer(corvina::app::Pointer pointer) {
    using corvina::app::Pointer;
    const bool busy = pointer == Pointer::Busy;
    if (busy != hourglassShown_) {
        hourglassShown_ = busy;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    switch (pointer) {
        case Pointer::Busy:
            break;
        case Pointer::Custom:
            setCursor(pointerPicture_ ? *pointerPicture_ : QCursor(Qt::PointingHandCursor));
            break;
        case Pointer::Arrow:
            setCursor(Qt::ArrowCursor);
            break;
        case Pointer::Default:
            unsetCursor();
            break;
    }
}

void Form1::setPointerPicture(const std::string& path) {
    pointerPicture_ = loadPointerPicture(platform::pathFromNative(path));
}
