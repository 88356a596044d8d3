#include "qt/list_view.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "qt/list_item_delegate.h"

namespace platform {

namespace {

using corvina::app::ListChange;

// Telling a view of one range costs it a pass over all its rows (its header
// keeps an entry for each): past this many range-rows, the views hear of
// the removal in one go.
constexpr long long kMostRangeWork = 16'000'000;

struct RowRange {
    int first, last;
};

// The ranges of neighbouring rows among `ascending`.
std::vector<RowRange> rangesOf(const std::vector<int>& ascending) {
    std::vector<RowRange> ranges;
    for (int row : ascending) {
        if (!ranges.empty() && row <= ranges.back().last + 1)
            ranges.back().last = std::max(ranges.back().last, row);
        else
            ranges.push_back({row, row});
    }
    return ranges;
}

// How many there are, without listing them (a filter removes millions).
long long rangeCount(const std::vector<int>& ascending) {
    long long count = 0;
    for (std::size_t i = 0; i < ascending.size(); ++i)
        count += i == 0 || ascending[i] > ascending[i - 1] + 1 ? 1 : 0;
    return count;
}

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TextListModel::TextListModel(corvina::app::ListModel& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {
    list_.addListener(this);
}

TextListModel::~TextListModel() {
    list_.removeListener(this);
}

void TextListModel::addColumnHeader(const QString& text) {
    list_.setHeader(text.toStdString());
}

int TextListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : list_.rowCount() - outOfSight_;
}

int TextListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !hasHeader_ ? 0 : 1;
}

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() != 0 || index.row() >= rowCount())
        return QVariant();
    const int row = dataRow(index.row());
    if (role == Qt::DisplayRole)
        return fromUtf8(list_.shownText(row));
    if (role == Qt::CheckStateRole && list_.checkable())
        return list_.isChecked(row) ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

bool TextListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::CheckStateRole ||
        !list_.checkable() || outOfSight_ > 0 || inOneGo_)
        return false;
    list_.setChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags TextListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (list_.checkable())
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TextListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section != 0 || !hasHeader_)
        return QVariant();
    if (role == Qt::DisplayRole)
        return fromUtf8(list_.header());
    if (role == Qt::ToolTipRole)
        return fromUtf8(list_.headerTip());
    return QVariant();
}

void TextListModel::listChanging(const ListChange& change) {
    switch (change.kind) {
        case ListChange::Kind::Appended:
            beginInsertRows(QModelIndex(), change.first, change.first + change.count - 1);
            break;
        case ListChange::Kind::Removed:
            if (rangeCount(*change.rows) * list_.rowCount() > kMostRangeWork)
                beginRemovalInOneGo(*change.rows);
            else
                removeRanges(*change.rows);
            break;
        case ListChange::Kind::Header:
            if (!hasHeader_)
                beginInsertColumns(QModelIndex(), 0, 0);
            break;
        case ListChange::Kind::Reset:
            beginResetModel();
            break;
        case ListChange::Kind::Moved:
        case ListChange::Kind::Changed:
            break;
    }
}

void TextListModel::listChanged(const ListChange& change) {
    switch (change.kind) {
        case ListChange::Kind::Appended:
            endInsertRows();
            break;
        case ListChange::Kind::Removed:
            if (inOneGo_)
                endRemovalInOneGo();
            goneAt_.clear();
            goneUpTo_.clear();
            outOfSight_ = 0;
            break;
        case ListChange::Kind::Header:
            if (!hasHeader_) {
                hasHeader_ = true;
                endInsertColumns();
            } else {
                emit headerDataChanged(Qt::Horizontal, 0, 0);
            }
            break;
        case ListChange::Kind::Reset:
            endResetModel();
            break;
        case ListChange::Kind::Moved:
        case ListChange::Kind::Changed: {
            const int last = change.kind == ListChange::Kind::Moved
                                 ? change.to
                                 : change.first + change.count - 1;
            const int first = std::min(change.first, last);
            emit dataChanged(
                index(first, 0), index(std::max(change.first, last), 0),
                change.ticksOnly ? QList<int>{Qt::CheckStateRole} : QList<int>{Qt::DisplayRole});
            break;
        }
    }
}

void TextListModel::removeRanges(const std::vector<int>& ascending) {
    // Each range goes out of sight at the place where the views see it by
    // then, after the ranges above it went.
    for (const RowRange& range : rangesOf(ascending)) {
        const int at = range.first - outOfSight_;
        beginRemoveRows(QModelIndex(), at, at + (range.last - range.first));
        goneAt_.push_back(at);
        outOfSight_ += range.last - range.first + 1;
        goneUpTo_.push_back(outOfSight_);
        endRemoveRows();
    }
}

void TextListModel::beginRemovalInOneGo(const std::vector<int>& gone) {
    // The views keep what they hold as persistent indexes (the selection,
    // the current row, a row picked up): each one moves to its row's new
    // place, or goes with its row.
    inOneGo_ = true;
    emit layoutAboutToBeChanged();
    before_ = persistentIndexList();
    moves_.clear();
    moves_.reserve(static_cast<std::size_t>(before_.size()));
    for (const QModelIndex& index : before_) {
        const auto above = std::lower_bound(gone.begin(), gone.end(), index.row());
        const bool removed = above != gone.end() && *above == index.row();
        moves_.emplace_back(index.column(),
                            removed ? -1 : index.row() - static_cast<int>(above - gone.begin()));
    }
}

void TextListModel::endRemovalInOneGo() {
    QModelIndexList after;
    after.reserve(before_.size());
    for (const auto& [column, row] : moves_)
        after << (row < 0 ? QModelIndex() : index(row, column));
    changePersistentIndexList(before_, after);
    before_.clear();
    moves_.clear();
    inOneGo_ = false;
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
