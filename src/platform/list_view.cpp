#include "platform/list_view.h"

#include <QHeaderView>
#include <QScrollBar>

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

}  // namespace platform
