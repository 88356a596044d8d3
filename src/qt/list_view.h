#pragma once
// A list view in report form: a single column under a header whose divider
// can be dragged. Its items come from a TextListModel. A table view with its
// row header hidden: unlike a tree view it keeps nothing per row, so adding
// rows to a list of millions stays cheap.

#include <QAbstractListModel>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

#include "app/list_model.h"

namespace platform {

// Twips (1/1440 inch) to pixels at the usual 15 twips per pixel.
constexpr int twips(int t) {
    return (t + 7) / 15;
}

// A list of the logic (app/list_model.h) as Qt's views see it: one column
// once its header is added, each row's text, and a check box where the list
// has them. The views are told of every change the list announces.
class TextListModel : public QAbstractListModel, private corvina::app::ListListener {
    Q_OBJECT
  public:
    explicit TextListModel(corvina::app::ListModel& list, QObject* parent = nullptr);
    ~TextListModel() override;

    corvina::app::ListModel& list() const { return list_; }
    void addColumnHeader(const QString& text);
    bool isWalked() const { return list_.isWalked(); }
    // See app::ListModel::Walk.
    class Walk {
      public:
        explicit Walk(TextListModel& model) : walk_(model.list_) {}

      private:
        corvina::app::ListModel::Walk walk_;
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The header's tool tip tells how many entries there are.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    void listChanging(const corvina::app::ListChange& change) override;
    void listChanged(const corvina::app::ListChange& change) override;
    // Removed rows leave the views so that each keeps the selection and the
    // current row of the rows that remain, and every persistent index of a
    // row that stays follows it: the views are told of one range of
    // neighbouring rows at a time, or, when that would cost them too much
    // (thousands of ranges in a long list), of the whole removal as one
    // change of layout. Until the list has dropped them, data() asks
    // dataRow() where a row the views see still lies.
    void removeRanges(const std::vector<int>& ascending);
    void beginRemovalInOneGo(const std::vector<int>& ascending);
    void endRemovalInOneGo();
    int dataRow(int row) const;

    corvina::app::ListModel& list_;
    bool hasHeader_ = false;
    // The ranges taken out of sight so far: where each one was in the
    // views' rows, and the rows gone up to and including it.
    std::vector<int> goneAt_, goneUpTo_;
    int outOfSight_ = 0;
    // A removal told in one go: the persistent indexes before it, and the
    // column and row of each after it (-1: gone).
    bool inOneGo_ = false;
    QModelIndexList before_;
    std::vector<std::pair<int, int>> moves_;
};

class ListView : public QTableView {
    Q_OBJECT
  public:
    explicit ListView(QWidget* parent = nullptr);
    void setTextModel(TextListModel* model);
    TextListModel* textModel() const { return model_; }
    void addColumnHeader(const QString& text);
    void setColumnWidthTwips(int column, int widthTwips);

    // Rows appended while the last row is in view (or the list is empty)
    // are scrolled into view, as a log view follows its end; a list the
    // user has scrolled elsewhere stays where it is.
    void setFollowsNewRows(bool follow) { followsNewRows_ = follow; }
    // True when the last row is wholly in view, or there are no rows.
    bool showsLastRow() const;
    // The row at the top of the view, or -1 when the view shows none.
    int topRow() const { return rowAt(0); }
    // Scrolls the rows, and only them, so that `row` is at the top as far
    // as the list reaches.
    void scrollRowToTop(int row);

  protected:
    // Home and End go to the first and the last row, as in any list (a table
    // would move between the columns of the row).
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

  private:
    TextListModel* model_ = nullptr;
    bool followsNewRows_ = false;
    bool followNextInsert_ = false;
};

}  // namespace platform
