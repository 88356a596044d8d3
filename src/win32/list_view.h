#pragma once
// A list view in report form and virtual mode (LVS_OWNERDATA): the control
// holds no rows, it asks for the text (and the tick) of the rows it paints,
// so a list of a million rows costs it nothing. One column under a header
// whose divider can be dragged.

#include <windows.h>

#include <functional>
#include <string>

namespace corvina::win32 {

class ListView {
  public:
    // The text of a row, and whether it is ticked (lists with check boxes).
    using TextOf = std::function<std::wstring(int row)>;
    using TickedOf = std::function<bool(int row)>;

    void attach(HWND list, bool checkBoxes);
    HWND handle() const { return list_; }
    HWND header() const;

    void setTextSource(TextOf text, TickedOf ticked = {});
    void addColumn(const std::wstring& title, int widthPixels);
    // Tells the control how many rows there are now; the rows in view are
    // painted anew.
    void setRowCount(int rows);
    void refreshRows(int first, int last);
    int rowCount() const;
    int selectedRow() const;  // -1: none
    void select(int row);
    void ensureVisible(int row);
    int topRow() const;
    // Scrolls so that `row` is the top row, as far as the list goes.
    void scrollRowToTop(int row);
    bool showsLastRow() const;
    // The row at these client coordinates, or -1.
    int rowAt(int x, int y) const;
    bool hasCheckBoxes() const { return checkBoxes_; }

    // The parent's WM_NOTIFY for this list: fills in what the control asks
    // for. True when handled, with the result in `result`.
    bool notify(NMHDR* header, LRESULT& result) const;

  private:
    HWND list_ = nullptr;
    bool checkBoxes_ = false;
    TextOf text_;
    TickedOf ticked_;
    mutable std::wstring buffer_;  // the text last handed out, alive until the next request
};

}  // namespace corvina::win32
