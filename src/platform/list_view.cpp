#include "platform/list_view.h"

#include <QHeaderView>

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
}

void ListView::setTextModel(TextListModel* model) {
    model_ = model;
    setModel(model);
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
