// The counts each list's header shows as its tool tip.

#include "lists/count_text.h"
#include "lists/file_list_model.h"
#include "lists/result_list.h"

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal)
        return countOf(count(), "file", "files");
    return TextListModel::headerData(section, orientation, role);
}

QVariant ResultList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal) {
        return countOf(count(), "result", "results") + QStringLiteral(", ") +
               groupedNumber(checkedCount()) + QStringLiteral(" ticked");
    }
    return TextListModel::headerData(section, orientation, role);
}
