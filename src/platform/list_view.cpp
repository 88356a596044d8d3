#include "platform/list_view.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "platform/list_item_delegate.h"

namespace platform {

void TextListModel::addColumnHeader(const QString& text) {
    beginInsertColumns(QModelIndex(), headers_.size(), headers_.size());
    headers_ << text;
    endInsertColumns();
}

int TextListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant TextListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= headers_.size()) {
        return QVariant();
    }
    return headers_.at(section);
}

namespace {

// Telling a view of one range costs it a pass over all its rows (its header
// keeps an entry for each): past this many range-rows, the views hear of
// the removal in one go.
constexpr long long kMostRangeWork = 16'000'000;

struct RowRange {
    int first, last;
};

// The ranges of neighbouring rows among `ascending` below `shown`.
std::vector<RowRange> rangesOf(const std::vector<int>& ascending, int shown) {
    std::vector<RowRange> ranges;
    for (int row : ascending) {
        if (row >= shown)
            break;
        if (!ranges.empty() && row <= ranges.back().last + 1)
            ranges.back().last = std::max(ranges.back().last, row);
        else
            ranges.push_back({row, row});
    }
    return ranges;
}

}  // namespace

void TextListModel::removeRowRanges(const std::vector<int>& ascending, int shown,
                                    const std::function<void()>& compact) {
    const std::vector<RowRange> ranges = rangesOf(ascending, shown);
    if (static_cast<long long>(ranges.size()) * shown > kMostRangeWork) {
        removeRowsInOneGo(ascending, compact);
        return;
    }
    // Each range goes out of sight at the place where the views see it by
    // then, after the ranges above it went.
    for (const RowRange& range : ranges) {
        const int at = range.first - outOfSight_;
        beginRemoveRows(QModelIndex(), at, at + (range.last - range.first));
        goneAt_.push_back(at);
        outOfSight_ += range.last - range.first + 1;
        goneUpTo_.push_back(outOfSight_);
        endRemoveRows();
    }
    goneAt_.clear();
    goneUpTo_.clear();
    outOfSight_ = 0;
    compact();
}

void TextListModel::removeRowsInOneGo(const std::vector<int>& ascending,
                                      const std::function<void()>& compact) {
    // The views keep what they hold as persistent indexes (the selection,
    // the current row, a row picked up): each one moves to its row's new
    // place, or goes with its row.
    std::vector<int> gone(ascending);
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<int, int>> moves;  // column, and row after (-1: gone)
    moves.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before) {
        const auto above = std::lower_bound(gone.begin(), gone.end(), index.row());
        const bool removed = above != gone.end() && *above == index.row();
        moves.emplace_back(index.column(),
                           removed ? -1 : index.row() - static_cast<int>(above - gone.begin()));
    }
    compact();
    QModelIndexList after;
    after.reserve(before.size());
    for (const auto& [column, row] : moves)
        after << (row < 0 ? QModelIndex() : index(row, column));
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

int TextListModel::dataRow(int row) const {
    // The ranges gone at or before this row, all above it in the data.
    const auto ranges = std::upper_bound(goneAt_.begin(), goneAt_.end(), row) - goneAt_.begin();
    return ranges == 0 ? row : row + goneUpTo_[static_cast<std::size_t>(ranges - 1)];
}

ListView::ListView(QWidget* parent) : QTableView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Scrolling by whole columns would give the single column no scroll
    // range at all, however far its divider is dragged: by pixels, a column
    // wider than the list can be scrolled through.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new ListItemDelegate(this));
}

void ListView::setTextModel(TextListModel* model) {
    model_ = model;
    setModel(model);
    // Connected after the view and its headers: by the time the scroll runs
    // they know of the new rows.
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this] { followNextInsert_ = followsNewRows_ && showsLastRow(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (followNextInsert_)
            scrollToBottom();
        followNextInsert_ = false;
    });
}

bool ListView::showsLastRow() const {
    const int rows = model() != nullptr ? model()->rowCount() : 0;
    if (rows == 0)
        return true;
    // The rows' places, unlike the scroll bar's range, are brought up to
    // date at once when rows come or go.
    return rowViewportPosition(rows - 1) + rowHeight(rows - 1) <= viewport()->height();
}

void ListView::addColumnHeader(const QString& text) {
    model_->addColumnHeader(text);
}

QModelIndex ListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if ((action == MoveHome || action == MoveEnd) && model() != nullptr) {
        const int rows = model()->rowCount();
        if (rows == 0)
            return QModelIndex();
        return model()->index(action == MoveHome ? 0 : rows - 1, 0);
    }
    return QTableView::moveCursor(action, modifiers);
}

void ListView::setColumnWidthTwips(int column, int widthTwips) {
    setColumnWidth(column, twips(widthTwips));
}

void ListView::scrollRowToTop(int row) {
    if (model() == nullptr)
        return;
    row = std::min(row, model()->rowCount() - 1);
    if (row < 0)
        return;
    // scrollTo() would also bring the column's left edge into view.
    verticalScrollBar()->setValue(
        verticalScrollMode() == ScrollPerItem ? row : verticalHeader()->sectionPosition(row));
}

}  // namespace platform
