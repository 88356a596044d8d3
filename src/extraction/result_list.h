#pragma once
// ResultList: the results of every run so far, in the order found, each
// with a check box (ticked when appended; the copy command copies the ticked
// rows). Texts are kept as UTF-8 in one compact store, so a million results
// stay light; the view is told about new rows in batches.

#include <string_view>
#include <vector>

#include "platform/list_view.h"
#include "result_store.h"

class ResultList : public platform::TextListModel {
    Q_OBJECT
  public:
    using platform::TextListModel::TextListModel;

    // Every item, also those the view has not been told about yet.
    int count() const { return static_cast<int>(store_.size()); }
    QString text(int row) const;
    std::string_view utf8(int row) const { return store_.at(static_cast<std::size_t>(row)); }
    bool contains(std::string_view utf8) const { return store_.contains(utf8); }
    bool isChecked(int row) const { return checked_.at(static_cast<std::size_t>(row)) != 0; }

    // The adding rule; true when an item was appended.
    bool offer(std::string_view rPrime, std::string_view name, corvina::AddingRule rule);
    // Tells the view about the rows appended since the last call.
    void showNewRows();
    // Removes the items at these positions (0-based, ascending) in one pass.
    void removeItems(const std::vector<int>& ascending);
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    corvina::ResultStore store_;
    std::vector<unsigned char> checked_;
    int shown_ = 0;
    std::string scratch_;
};

// True when an item of the list has exactly this text.
bool ListContains(const ResultList& list, std::string_view utf8);
