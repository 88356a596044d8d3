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

namespace platform {

// Twips (1/1440 inch) to pixels at the usual 15 twips per pixel.
constexpr int twips(int t) {
    return (t + 7) / 15;
}

// A list of texts with column headers; the headers exist only once added.
class TextListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;
    void addColumnHeader(const QString& text);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // While a command walks the list row by row and yields to the event loop
    // meanwhile, commands that would remove or move rows leave the list
    // alone, so the positions the walk holds stay true. Appending is
    // harmless and stays allowed.
    bool isWalked() const { return walkers_ > 0; }
    class Walk {
      public:
        explicit Walk(TextListModel& list) : list_(list) { ++list_.walkers_; }
        ~Walk() { --list_.walkers_; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

      private:
        TextListModel& list_;
    };

  protected:
    // Removes the rows at these positions (0-based, ascending; duplicates
    // allowed) so that each view keeps the selection and the current row of
    // the rows that remain, and every persistent index of a row that stays
    // follows it: the views are told of one range of neighbouring rows at a
    // time, or, when that would cost them too much (thousands of ranges in a
    // long list), of the whole removal as one change of layout. Rows from
    // `shown` on are not in the views and go without a word. The data itself
    // is compacted in one pass by `compact`; until then rowCount() and
    // data() ask dataRow() where a row the views see still lies.
    void removeRowRanges(const std::vector<int>& ascending, int shown,
                         const std::function<void()>& compact);
    // Where the row `row` of the views lies in the data while
    // removeRowRanges works; `row` itself at any other time.
    int dataRow(int row) const;
    // The rows the views no longer see while removeRowRanges works.
    int rowsOutOfSight() const { return outOfSight_; }

  private:
    void removeRowsInOneGo(const std::vector<int>& ascending, const std::function<void()>& compact);

    QStringList headers_;
    int walkers_ = 0;
    // The ranges taken out of sight so far: where each one was in the
    // views' rows, and the rows gone up to and including it.
    std::vector<int> goneAt_, goneUpTo_;
    int outOfSight_ = 0;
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
