#pragma once
// FileList: the paths to read, in the order added. Nothing is checked on
// entry and the same path may be listed twice. Each path is held as the
// operating system's string (see view.h), so it keeps its exact bytes.

#include <string>
#include <vector>

#include "app/list_model.h"
#include "app/removal_history.h"

namespace corvina::app {

// A path as the screen shows it: a byte that is no character as U+FFFD.
std::string shownPath(const std::string& path);

class FileList : public ListModel {
  public:
    int count() const { return static_cast<int>(items_.size()); }
    // Throws std::out_of_range ("Index out of bounds") for a position that
    // is not listed.
    const std::string& text(int row) const;
    // An addition ends the history of removals that undoRemoval() takes back.
    void append(const std::string& path);
    // Appends many paths with one notice: a scan of a large tree lists its
    // files in batches.
    void appendAll(const std::vector<std::string>& paths);
    // Empties the list and forgets what was removed from it.
    void clear();
    // Empties the list so that undoRemoval() can bring it back ("Clear List").
    void removeAll();
    // Takes back the last removal (removeAt, removeItems, removeAll): the
    // entries come back at the places they had. False when none is left.
    bool undoRemoval();
    // Removes the items at these positions (0-based, ascending) in one pass.
    void removeItems(const std::vector<int>& ascending);
    void removeAt(int row);
    void setText(int row, const std::string& path);
    // Exact, case-sensitive equality with any listed path.
    bool contains(const std::string& path) const;

    int rowCount() const override { return count(); }
    // The path as the screen shows it: a byte that is no character as U+FFFD.
    std::string shownText(int row) const override;
    std::string headerTip() const override;  // "3 files"

  private:
    struct Removal {
        std::vector<std::string> rows;
        std::vector<int> positions;  // none: the rows were the whole list
    };
    void remember(const std::vector<int>& ascending);

    std::vector<std::string> items_;
    RemovalHistory<Removal> removals_;
};

}  // namespace corvina::app
