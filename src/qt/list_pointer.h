#pragma once
// The file list's own pointer: the picture "drag.ico" beside the program
// while a row is carried, the arrow once the button is released.

#include <QCursor>

namespace platform {
class ListView;
}

// The pointer shown while a row of the file list is dragged. Without a
// readable "drag.ico" the platform's closed hand stands in.
QCursor dragPointer();
void showDragPointer(platform::ListView* list);
void showArrowPointer(platform::ListView* list);
