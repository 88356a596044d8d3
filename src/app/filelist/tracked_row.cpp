/*
 * Keeps row_ on the same entry as list changes arrive: a removal shifts or drops it, a move
 * carries it, and a reset drops it.
 */
#include "app/filelist/tracked_row.h"

#include <algorithm>

namespace corvina::app {

void TrackedRow::listChanged(const ListChange& change) {
    if (row_ < 0)
        return;
    switch (change.kind) {
        case ListChange::Kind::Removed: {
            const std::vector<int>& rows = *change.rows;
            // change.rows must be sorted ascending. With rows {1,3,7} and row_ 5, two removed rows
            // lie before it, so it becomes 3; row_ 3 itself becomes -1.
            const auto at = std::lower_bound(rows.begin(), rows.end(), row_);
            if (at != rows.end() && *at == row_)
                row_ = -1;
            else
                row_ -= static_cast<int>(at - rows.begin());
            break;
        }
        case ListChange::Kind::Moved:
            // Moving row 2 to 5 lifts rows 3 to 5 by one, so row_ 4 becomes 3.
            if (row_ == change.first)
                row_ = change.to;
            else if (change.first < row_ && row_ <= change.to)
                --row_;
            else if (change.to <= row_ && row_ < change.first)
                ++row_;
            break;
        case ListChange::Kind::Reset:
            // Every row may be another now (a clear, an undo).
            row_ = -1;
            break;
        case ListChange::Kind::Appended:
        case ListChange::Kind::Changed:
        case ListChange::Kind::Header:
            break;
    }
}

}  // namespace corvina::app
