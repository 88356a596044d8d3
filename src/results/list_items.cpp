/*
 * Decides from the view's model which of the window's two lists the result commands act on, then
 * forwards each call to that list. The constructor sets exactly one of results_ and files_: the
 * result list when the view shows it, the file list for any other view. File rows have no check
 * box, so isChecked is false for them.
 */
#include "results/list_items.h"

#include <stdexcept>

#include "lists/file_list_model.h"
#include "lists/result_list.h"
#include "platform/file_system.h"
#include "platform/list_view.h"
#include "shell/form1.h"

ListItems::ListItems(Form1& window, platform::ListView* view) {
    if (view->textModel() == &window.Results())
        results_ = &window.Results();
    else
        files_ = &window.FileList();
}

platform::TextListModel& ListItems::model() {
    if (results_ != nullptr)
        return *results_;
    return *files_;
}

int ListItems::count() const {
    return results_ != nullptr ? results_->count() : files_->count();
}

std::string_view ListItems::text(int row, int column) {
    // Throws std::out_of_range for a row outside 0 to count() - 1, such as row 5 of a five-item
    // list.
    if (row < 0 || row >= count())
        throw std::out_of_range("Index out of bounds");
    // Neither list has sub-items: the columns after the first are empty.
    if (column > 0)
        return std::string_view();
    if (results_ != nullptr)
        return results_->shown(row, scratch_);
    // The path is turned into its shown form and kept in scratch_, so the next call overwrites the
    // returned view.
    scratch_ = platform::shownPath(files_->text(row)).toStdString();
    return scratch_;
}

bool ListItems::isChecked(int row) const {
    return results_ != nullptr && results_->isChecked(row);
}

void ListItems::remove(const std::vector<int>& ascending) {
    if (results_ != nullptr)
        results_->removeItems(ascending);
    else
        files_->removeItems(ascending);
}
