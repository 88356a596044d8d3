#pragma once
// Mouse-move events of a control, as the window's pointer procedures take
// them: the procedure runs whenever the mouse moves over the control, with no
// button held as well as with one.

#include <functional>

class QWidget;

namespace platform {

// Runs `procedure` when the mouse moves over `control` itself. A move over
// one of its child controls is that child's, even when the child lets the
// event pass on to its container: a frame does not react to the mouse over
// the check box it holds.
void onMouseMove(QWidget* control, std::function<void()> procedure);

// The same for a control made of parts (a list view with its header, its
// rows and its scroll bars): a move over any part is a move over the control.
void onMouseMoveAnywhere(QWidget* control, std::function<void()> procedure);

// The same for every part of the control but one, which has a mouse-move
// procedure of its own (a list's rows, whose move also drags a row).
void onMouseMoveAnywhereBut(QWidget* control, QWidget* except, std::function<void()> procedure);

}  // namespace platform
