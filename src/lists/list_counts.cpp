// The counts each list's header shows as its tool tip.

#include "app/count_text.h"
#include "lists/file_list_model.h"
#include "lists/result_list.h"

// The horizontal header's tool tip is the list's length as a count, such as "1 file" or "312
// files". Other roles and orientations go to the base model.
QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal)
        return QString::fromStdString(corvina::app::countOf(count(), "file", "files"));
    return TextListModel::headerData(section, orientation, role);
}

QVariant ResultList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal) {
        // Gives, for example, "1,204 results, 17 ticked". count() and checkedCount() both cover
        // every stored row, including any that showNewRows has not yet announced to the view.
        return QString::fromStdString(corvina::app::countOf(count(), "result", "results")) +
               QStringLiteral(", ") +
               QString::fromStdString(corvina::app::groupedNumber(checkedCount())) +
               QStringLiteral(" ticked");
    }
    return TextListModel::headerData(section, orientation, role);
}
