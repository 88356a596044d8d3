#pragma once
// A list view in report form: a single column under a header whose divider
// can be dragged. Its items come from a TextListModel. A table view with its
// row header hidden: unlike a tree view it keeps nothing per row, so adding
// rows to a list of millions stays cheap.

#include <QAbstractListModel>
#include <QStringList>
#include <QTableView>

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

  private:
    QStringList headers_;
};

class ListView : public QTableView {
    Q_OBJECT
  public:
    explicit ListView(QWidget* parent = nullptr);
    void setTextModel(TextListModel* model);
    TextListModel* textModel() const { return model_; }
    void addColumnHeader(const QString& text);
    void setColumnWidthTwips(int column, int widthTwips);

  private:
    TextListModel* model_ = nullptr;
};

}  // namespace platform
