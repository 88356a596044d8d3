// Editing the file list in place: Delete and double-click remove the
// selected row, "Clear List" empties the list, Ctrl+Z takes a removal back,
// and dragging a row carries its text up or down by exchanging it with the
// row under the pointer.

#include "app/error_report.h"
#include "app/form1.h"

namespace corvina::app {

namespace {

constexpr int kDeleteKey = 46;

// Removes the selected row. Nothing happens while a long command shows the
// hourglass or walks the list, nor when no row is selected.
void removeSelected(Form1& form) {
    if (form.MousePointer() == Pointer::Busy)
        return;
    FileList& list = form.fileList();
    if (list.count() == 0 || list.isWalked())
        return;
    const std::vector<int> selected = form.view().selectedRows(ListId::ListView1);
    if (selected.empty())
        return;
    list.removeAt(selected.front());
}

}  // namespace

void Form1::ListView1_MouseDown() {
    listMouseDown_ = true;
}

void Form1::ListView1_ItemClick() {
    const std::vector<int> selected = view_.selectedRows(ListId::ListView1);
    dragItem_.set(selected.empty() ? -1 : selected.front());
    view_.showListPointer(ListPointer::Drag);
}

void Form1::ListView1_MouseUp() {
    listMouseDown_ = false;
    view_.showListPointer(ListPointer::Arrow);
}

void Form1::ListView1_MouseMove(int hitRow, int edge) {
    // The pointer first, as over any control.
    setPointerUnlessBusy(Pointer::Default);
    if (!listMouseDown_)
        return;
    // A row picked up earlier may have been removed since: it is then none,
    // and the move does nothing.
    const int drag = dragItem_.row(), hit = hitRow;
    if (hit < 0 || hit >= fileList_.count() || drag < 0 || fileList_.isWalked())
        return;
    const std::string carried = fileList_.text(drag);
    if (carried == fileList_.text(hit))
        return;
    fileList_.setText(drag, fileList_.text(hit));
    fileList_.setText(hit, carried);
    view_.selectRow(ListId::ListView1, hit);
    dragItem_.set(hit);
    // Near the top or bottom edge of the rows, show the next row in the
    // direction of the drag so it can go on.
    if (edge < 0 && hit > 0)
        view_.makeVisible(ListId::ListView1, hit - 1);
    else if (edge > 0 && hit + 1 < fileList_.count())
        view_.makeVisible(ListId::ListView1, hit + 1);
}

void Form1::ListView1_KeyDown(int keyCode) {
    if (keyCode == kDeleteKey)
        removeSelected(*this);
}

void Form1::ListView1_DblClick() {
    removeSelected(*this);
}

void Form1::PushButton7_Click() {
    Procedure p("in Tessel2021/08/31.Form1.PushButton7_Click ");
    if (p.test(100, [&] { return MousePointer() == Pointer::Busy || fileList_.isWalked(); })) {
        caption_.tell("not cleared while a command is at work");
        return;
    }
    p.at(102, [&] { fileList_.removeAll(); });
}

void Form1::ListView1_Undo() {
    takeBackRemoval(fileList_, [this] { return fileList_.undoRemoval(); });
}

}  // namespace corvina::app
