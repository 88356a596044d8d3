// Editing the file list in place: Delete and double-click remove the
// selected row, "Clear List" empties the list, and dragging a row carries
// its text up or down by exchanging it with the row under the pointer.

#include <QItemSelectionModel>

#include "app/caption.h"
#include "app/error_report.h"
#include "filelist/list_pointer.h"
#include "lists/file_list_model.h"
#include "platform/list_view.h"
#include "shell/command_progress.h"
#include "shell/form1.h"

namespace {

constexpr int kDeleteKey = 46;

// Removes the selected row. Nothing happens while a long command shows the
// hourglass or walks the list, nor when no row is selected.
void removeSelected(Form1& window) {
    if (window.MousePointer() == PointerBusy)
        return;
    FileListModel& list = window.FileList();
    if (list.count() == 0 || list.isWalked())
        return;
    const QModelIndexList selected = window.ListView1->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    list.removeAt(selected.first().row());
}

}  // namespace

void Form1::ListView1_MouseDown() {
    ListMouseDown = true;
}

void Form1::ListView1_ItemClick() {
    const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
    DragItem =
        selected.isEmpty() ? QPersistentModelIndex() : QPersistentModelIndex(selected.first());
    showDragPointer(ListView1);
}

void Form1::ListView1_MouseUp() {
    ListMouseDown = false;
    showArrowPointer(ListView1);
}

void Form1::ListView1_MouseMove(int x, int y) {
    pointerOverList();
    if (!ListMouseDown)
        return;
    HitItem = ListView1->indexAt(QPoint(x, y));
    // A row picked up earlier may have been removed since: its index is
    // then no longer valid and the move does nothing.
    FileListModel& list = FileList();
    if (HitItem.isValid() && DragItem.isValid() && !list.isWalked()) {
        const int drag = DragItem.row(), hit = HitItem.row();
        const QString carried = list.text(drag);
        if (carried != list.text(hit)) {
            list.setText(drag, list.text(hit));
            list.setText(hit, carried);
            ListView1->selectRow(hit);
            DragItem = HitItem;
            // Near the top or bottom edge of the rows, show the next row in
            // the direction of the drag so it can go on.
            const int edge = ListView1->rowHeight(hit);
            if (y < edge && hit > 0)
                ListView1->scrollTo(list.index(hit - 1, 0));
            else if (y >= ListView1->viewport()->height() - edge && hit + 1 < list.count())
                ListView1->scrollTo(list.index(hit + 1, 0));
        }
    }
    HitItem = QPersistentModelIndex();
}

void Form1::ListView1_KeyDown(int keyCode) {
    if (keyCode == kDeleteKey)
        removeSelected(*this);
}

void Form1::ListView1_DblClick() {
    removeSelected(*this);
}

void Form1::PushButton7_Click() {
    corvina::app::Procedure p("in Tessel2021/08/31.Form1.PushButton7_Click ");
    if (p.test(100, [&] { return MousePointer() == PointerBusy || FileList().isWalked(); })) {
        caption().tell((QStringLiteral("not cleared while a command is at work")).toStdString());
        return;
    }
    p.at(102, [&] { FileList().removeAll(); });
}

void Form1::ListView1_Undo() {
    takeBackRemoval(*this, FileList(), [this] { return FileList().undoRemoval(); });
}
