#pragma once
// How one row of a list view shows its text: on one line, with each line
// break as a visible mark, and the whole text as the row's tool tip when the
// row cannot show all of it.

#include <QStyledItemDelegate>

namespace platform {

// The mark a line break (CR LF, CR or LF) shows as inside a row.
inline constexpr char16_t kLineBreakMark = u'\u23CE';

// The text as its row shows it: each line break as the mark, and no more
// than a row could ever show, since laying out a result of a megabyte at
// every paint would make the list crawl.
QString rowText(const QString& text);

// The text as a row's tool tip shows it (plain text, to be shown as is):
// its real lines, each line break still marked at the end of its line, long
// lines folded so that the tip fits a screen, and a long text cut after a
// few screenfuls.
QString rowToolTip(const QString& text);

class ListItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
    // A row whose text is cut, or holds line breaks, shows it whole; any
    // other place shows the list's own tool tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  private:
    bool isCut(const QString& shown, const QAbstractItemView* view,
               const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

}  // namespace platform
