#pragma once
// The two lists the result commands act on, seen alike: the result list
// keeps its texts as UTF-8 and has check boxes; the file list keeps paths.

#include <string>
#include <string_view>
#include <vector>

class FileListModel;
class Form1;
class ResultList;

namespace platform {
class ListView;
class TextListModel;
}  // namespace platform

class ListItems {
  public:
    ListItems(Form1& window, platform::ListView* view);

    platform::TextListModel& model();
    // Every item, also those the view has not been shown yet.
    int count() const;
    // The text of column `column` (0: the item itself) as UTF-8; valid until
    // the next call or until the list changes.
    std::string_view text(int row, int column = 0);
    bool isChecked(int row) const;
    // Removes the items at these positions (ascending) in one go.
    void remove(const std::vector<int>& ascending);

  private:
    ResultList* results_ = nullptr;
    FileListModel* files_ = nullptr;
    std::string scratch_;
};
