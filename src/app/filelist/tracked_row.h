#pragma once
// A row of a list that stays the same entry while rows around it come and
// go: the file list's picked-up row, which the list may lose meanwhile (a
// Delete, a filter, "Clear List"). Once its entry is gone it is none.

#include "app/list_model.h"

namespace corvina::app {

class TrackedRow : private ListListener {
  public:
    explicit TrackedRow(ListModel& list) : list_(list) { list_.addListener(this); }
    ~TrackedRow() override { list_.removeListener(this); }
    TrackedRow(const TrackedRow&) = delete;
    TrackedRow& operator=(const TrackedRow&) = delete;

    int row() const { return row_; }  // -1: none
    void set(int row) { row_ = row; }

  private:
    void listChanged(const ListChange& change) override;

    ListModel& list_;
    int row_ = -1;
};

}  // namespace corvina::app
