#include "qt/list_item_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

namespace platform {

namespace {

// A row never shows more characters than this: at the list's font that is
// some thirty screens wide, more than the column is ever dragged to.
constexpr qsizetype kRowMost = 4000;
// A tool tip shows at most this many characters of the text, in lines of
// at most kTipWidth characters and at most kTipLines lines.
constexpr qsizetype kTipMost = 2000;
constexpr qsizetype kTipWidth = 100;
constexpr int kTipLines = 30;

const QChar kEllipsis(u'\u2026');

// The length of the line break starting at `i`, 0 when there is none.
qsizetype lineBreakAt(const QString& text, qsizetype i) {
    if (text[i] == u'\n')
        return 1;
    if (text[i] != u'\r')
        return 0;
    return i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
}

// Where to cut `text` so that at most `most` characters stay, without
// parting the two halves of a surrogate pair.
qsizetype cutBefore(const QString& text, qsizetype most) {
    if (most >= text.size())
        return text.size();
    return text[most].isLowSurrogate() ? most - 1 : most;
}

}  // namespace

QString rowText(const QString& text) {
    const qsizetype end = cutBefore(text, kRowMost);
    QString shown;
    shown.reserve(end + 1);
    for (qsizetype i = 0; i < end;) {
        const qsizetype lineBreak = lineBreakAt(text, i);
        if (lineBreak > 0) {
            shown += QChar(kLineBreakMark);
            i += lineBreak;
        } else {
            shown += text[i++];
        }
    }
    if (end < text.size())
        shown += kEllipsis;
    return shown;
}

QString rowToolTip(const QString& text) {
    const qsizetype end = cutBefore(text, kTipMost);
    QString tip;
    int lines = 1;
    qsizetype lineStart = 0;   // where the tip's current line begins
    qsizetype lastBlank = -1;  // the last blank on it, -1: none
    bool whole = end == text.size();
    // Ends the current line at `at` (a position in the tip). Once the tip
    // has all the lines it may show, it ends there instead: false.
    auto breakLine = [&](qsizetype at) {
        if (++lines > kTipLines) {
            tip.truncate(at);
            whole = false;
            return false;
        }
        tip.insert(at, u'\n');
        lineStart = at + 1;
        lastBlank = -1;
        return true;
    };
    qsizetype i = 0;
    while (i < end) {
        const qsizetype lineBreak = lineBreakAt(text, i);
        if (lineBreak > 0) {
            i += lineBreak;
            tip += QChar(kLineBreakMark);
            if (i < end && !breakLine(tip.size()))
                break;
            continue;
        }
        if (tip.size() - lineStart >= kTipWidth) {
            // Folded after a blank where there is one not too far back, as
            // text wraps; a long run without blanks is folded where it is.
            const bool atBlank = lastBlank > lineStart + kTipWidth / 2;
            if (!breakLine(atBlank ? lastBlank + 1 : tip.size()))
                break;
        }
        if (text[i] == u' ')
            lastBlank = tip.size();
        const qsizetype take = text[i].isHighSurrogate() && i + 1 < end ? 2 : 1;
        tip += QStringView(text).mid(i, take);
        i += take;
    }
    if (!whole)
        tip += kEllipsis;
    return tip;
}

QString ListItemDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    if (value.userType() == QMetaType::QString)
        return rowText(value.toString());
    return QStyledItemDelegate::displayText(value, locale);
}

bool ListItemDelegate::isCut(const QString& shown, const QAbstractItemView* view,
                             const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStyle* style = view->style();
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
    // The style keeps this margin on either side of an item's text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int left = area.left() + margin;
    // Only what lies inside the list can be read: a row scrolled half out
    // of view is as cut as one in a narrow column.
    const int right = std::min(area.right() + 1 - margin, view->viewport()->width());
    return left < 0 || left + item.fontMetrics.horizontalAdvance(shown) > right;
}

bool ListItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event != nullptr && view != nullptr && event->type() == QEvent::ToolTip &&
        index.isValid()) {
        const QString text = index.data(Qt::DisplayRole).toString();
        const QString shown = rowText(text);
        if (!text.isEmpty() && (shown != text || isCut(shown, view, option, index))) {
            // As rich text of our own making: a result is often a piece of
            // markup, which the tip would otherwise render instead of show.
            QToolTip::showText(event->globalPos(),
                               Qt::convertFromPlainText(rowToolTip(text), Qt::WhiteSpacePre),
                               view->viewport(), option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace platform
