/*
 * Wraps a list-view handle made elsewhere. attach stores the handle and sets its extended styles,
 * setTextSource supplies the row callbacks, and notify answers each LVN_GETDISPINFOW by calling
 * those callbacks for the row the control is painting. attach has to come first, because every
 * other method works through the stored handle. The row, selection and scroll methods are thin
 * wrappers over the ListView_ macros, and they report -1 where there is no row.
 */
#include "list_view.h"

#include <commctrl.h>

#include <algorithm>

namespace corvina::win32 {

void ListView::attach(HWND list, bool checkBoxes) {
    list_ = list;
    checkBoxes_ = checkBoxes;
    // Full-row select, double buffering so a repaint does not flicker, and tips that show the text
    // of truncated labels.
    DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP;
    if (checkBoxes)
        extended |= LVS_EX_CHECKBOXES;
    ListView_SetExtendedListViewStyle(list, extended);
    // A virtual list keeps no state of its own: the tick comes with the
    // text, from the list's owner.
    if (checkBoxes)
        ListView_SetCallbackMask(list, LVIS_STATEIMAGEMASK);
}

HWND ListView::header() const {
    return ListView_GetHeader(list_);
}

void ListView::setTextSource(TextOf text, TickedOf ticked) {
    text_ = std::move(text);
    ticked_ = std::move(ticked);
}

void ListView::addColumn(const std::wstring& title, int widthPixels) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<wchar_t*>(title.c_str());
    column.cx = widthPixels;
    // A new column goes after the existing ones: its index is the current header count, so the
    // first call inserts column 0.
    const int count = Header_GetItemCount(header());
    SendMessageW(list_, LVM_INSERTCOLUMNW, count, reinterpret_cast<LPARAM>(&column));
}

void ListView::setRowCount(int rows) {
    // Rows in view stay where they are: appending to a long list scrolls
    // nothing and repaints only what changed.
    ListView_SetItemCountEx(list_, rows, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    // LVSICF_NOINVALIDATEALL leaves the repaint to this line; FALSE skips erasing, since the rows
    // paint their whole background.
    InvalidateRect(list_, nullptr, FALSE);
}

void ListView::refreshRows(int first, int last) {
    ListView_RedrawItems(list_, first, last);
}

int ListView::rowCount() const {
    return ListView_GetItemCount(list_);
}

int ListView::selectedRow() const {
    return ListView_GetNextItem(list_, -1, LVNI_SELECTED);
}

void ListView::select(int row) {
    // Index -1 clears selection and focus on every row first, so select(-1) leaves nothing
    // selected.
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row >= 0)
        ListView_SetItemState(list_, row, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
}

void ListView::ensureVisible(int row) {
    ListView_EnsureVisible(list_, row, FALSE);
}

int ListView::topRow() const {
    // An empty list gives -1, which scrollRowToTop treats as nothing to scroll.
    return rowCount() == 0 ? -1 : ListView_GetTopIndex(list_);
}

void ListView::scrollRowToTop(int row) {
    const int top = topRow();
    RECT item{};
    // The row height is taken from the top row's bounds. For example, top 10, row 4 and rows 18
    // pixels high scroll by -108 pixels, six rows up.
    if (top < 0 || row < 0 || !ListView_GetItemRect(list_, top, &item, LVIR_BOUNDS))
        return;
    // A report view scrolls by pixels, rounded to whole rows.
    ListView_Scroll(list_, 0, (row - top) * (item.bottom - item.top));
}

bool ListView::showsLastRow() const {
    const int rows = rowCount();
    // Only fully visible rows are counted per page. For example, top 90, 10 per page and 100 rows
    // gives 100 >= 100, so true.
    return rows == 0 || ListView_GetTopIndex(list_) + ListView_GetCountPerPage(list_) >= rows;
}

int ListView::rowAt(int x, int y) const {
    LVHITTESTINFO hit{};
    hit.pt = {x, y};
    return ListView_HitTest(list_, &hit);
}

bool ListView::notify(NMHDR* header, LRESULT& result) const {
    if (header->code != LVN_GETDISPINFOW)
        return false;
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    LVITEMW& item = info->item;
    if ((item.mask & LVIF_TEXT) && item.cchTextMax > 0) {
        buffer_ = text_ ? text_(item.iItem) : std::wstring();
        // Keeps room for the terminator: with cchTextMax 260, a 300-character text is cut to 259
        // characters. Without a text source, the row is empty.
        const std::size_t n =
            std::min<std::size_t>(buffer_.size(), static_cast<std::size_t>(item.cchTextMax - 1));
        buffer_.copy(item.pszText, n);
        item.pszText[n] = L'\0';
    }
    if ((item.mask & LVIF_STATE) && checkBoxes_) {
        const bool ticked = ticked_ && ticked_(item.iItem);
        // The old state-image bits are cleared first. Image 1 is the empty box and image 2 the
        // ticked one, both taken from the owner's answer.
        item.state = (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(ticked ? 2 : 1);
        item.stateMask |= LVIS_STATEIMAGEMASK;
    }
    result = 0;
    return true;
}

}  // namespace corvina::win32
