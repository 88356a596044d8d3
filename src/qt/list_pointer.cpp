/*
 * Sets the pointer over a list view's viewport: the picture drag.ico from the program folder, with
 * its hot spot at the top-left corner, or the closed hand when it cannot be read; otherwise the
 * arrow.
 */
#include "qt/list_pointer.h"

#include <QPixmap>

#include "qt/file_system.h"
#include "qt/list_view.h"

QCursor dragPointer() {
    QPixmap picture(platform::programFolder() + QStringLiteral("/drag.ico"));
    if (picture.isNull())
        return QCursor(Qt::ClosedHandCursor);
    return QCursor(picture, 0, 0);
}

void showDragPointer(platform::ListView* list) {
    list->viewport()->setCursor(dragPointer());
}

void showArrowPointer(platform::ListView* list) {
    list->viewport()->setCursor(Qt::ArrowCursor);
}
