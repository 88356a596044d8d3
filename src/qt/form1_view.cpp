// The window as the logic sees it (app/view.h): each call shows or reads
// one control, and nothing more.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>

#include "qt/clipboard.h"
#include "qt/file_system.h"
#include "qt/form1.h"
#include "qt/list_pointer.h"
#include "qt/list_view.h"
#include "qt/open_folder.h"
#include "qt/text_box.h"

using corvina::app::ListId;
using corvina::app::Tick;

namespace {

// The explicit byte length makes the whole string convert, including any embedded zero bytes,
// instead of stopping at the first one.
QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::string Form1::text(corvina::app::TextBox box) const {
    // Reads the stored strings startText_ and endText_ rather than the edit boxes that setText
    // fills; TextBox::Text1 picks startText_.
    return (box == corvina::app::TextBox::Text1 ? startText_ : endText_).toStdString();
}

void Form1::setText(corvina::app::TextBox box, const std::string& text) {
    QPlainTextEdit* edit = box == corvina::app::TextBox::Text1 ? Text1 : Text2;
    const QString shown = fromUtf8(text);
    // Wrapped to fit before it shows, not after: a long text laid out at word
    // boundaries first would hold the window up.
    fitWrapping(edit, shown.size());
    edit->setPlainText(shown);
}

bool Form1::isTicked(Tick tick) const {
    const QCheckBox* boxes[] = {Check1, Check2, Check3, Check4};
    // The Tick value is the array index, so its enumerators must run 0 to 3 in the order Check1 to
    // Check4.
    return boxes[static_cast<int>(tick)]->isChecked();
}

void Form1::setTicked(Tick tick, bool ticked) {
    QCheckBox* boxes[] = {Check1, Check2, Check3, Check4};
    boxes[static_cast<int>(tick)]->setChecked(ticked);
}

void Form1::setReadAsChoices(const std::vector<std::string>& entries) {
    Combo1->clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A separator goes before the last entry only when there are two or more: entries A, B, C
        // give A, B, separator, C at combo indexes 0 to 3, while one entry gives no separator.
        if (i + 1 == entries.size() && i > 0)
            Combo1->insertSeparator(Combo1->count());
        Combo1->addItem(fromUtf8(entries[i]));
    }
}

int Form1::readAsIndex() const {
    // The separator takes a place of its own in the drop-down.
    const int index = Combo1->currentIndex();
    // With A, B, separator, C the count is 4, so combo index 3 (C) reads as entry 2 and indexes
    // below 3 pass unchanged; index > 0 keeps a lone entry at 0.
    return index >= Combo1->count() - 1 && index > 0 ? index - 1 : index;
}

void Form1::setReadAsIndex(int index) {
    // The inverse of readAsIndex: with count 4, entry 2 is at least 2 and becomes combo index 3,
    // past the separator, while entry 1 stays 1.
    Combo1->setCurrentIndex(index >= Combo1->count() - 2 && index > 0 ? index + 1 : index);
}

void Form1::setCaption(const std::string& caption) {
    const QString title = fromUtf8(caption);
    // Setting the title only when it differs avoids a title change for an unchanged caption.
    if (title != windowTitle())
        setWindowTitle(title);
}

void Form1::showListPointer(corvina::app::ListPointer pointer) {
    // Both pointers go on ListView1 whichever list is dragged.
    if (pointer == corvina::app::ListPointer::Drag)
        showDragPointer(ListView1);
    else
        showArrowPointer(ListView1);
}

namespace {
platform::ListView* viewOf(const Form1& window, ListId list) {
    return list == ListId::ListView1 ? window.ListView1 : window.ListView2;
}
}  // namespace

std::vector<int> Form1::selectedRows(ListId list) const {
    std::vector<int> rows;
    for (const QModelIndex& index : viewOf(*this, list)->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model lists rows in its own order, so they are sorted to run top to bottom; no
    // selection gives an empty vector.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int Form1::currentRow(ListId list) const {
    const QModelIndex current = viewOf(*this, list)->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void Form1::selectRow(ListId list, int row) {
    viewOf(*this, list)->selectRow(row);
}

void Form1::makeVisible(ListId list, int row) {
    platform::ListView* view = viewOf(*this, list);
    // Unlike scrollRowToTop, this scrolls only as far as needed to bring the row into view.
    view->scrollTo(view->model()->index(row, 0));
}

int Form1::rowUnderPointer(ListId list) const {
    const platform::ListView* view = viewOf(*this, list);
    // The pointer's screen position is mapped into the viewport, and rowAt gives -1 for a point
    // below the last row.
    return view->rowAt(view->viewport()->mapFromGlobal(QCursor::pos()).y());
}

bool Form1::clearClipboard() {
    return platform::clearClipboard();
}

bool Form1::setClipboardText(const std::string& text) {
    return platform::setClipboardText(fromUtf8(text));
}

void Form1::later(int slot, int ms, std::function<void()> callback) {
    // Each slot keeps one single-shot timer, a child of the window created on first use; the
    // reference stores the new pointer in timers_.
    QTimer*& timer = timers_[slot];
    if (timer == nullptr) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
    }
    timer->stop();
    // Stopping and disconnecting first makes a new call replace the slot's pending callback; an
    // empty callback only cancels it.
    timer->disconnect();
    if (!callback)
        return;
    connect(timer, &QTimer::timeout, this, std::move(callback));
    timer->start(ms);
}

std::string Form1::openFolder(const std::string& path) {
    return platform::openFolder(platform::pathFromNative(path)).toStdString();
}

void Form1::closeWindow() {
    close();
}

std::string Form1::programFolder() const {
    return platform::nativePath(platform::programFolder()).toStdString();
}

void Form1::applySkin() {
    // The window, its check boxes and its group boxes are filled with the application palette's
    // button colour.
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    auto recolour = [&](QWidget* w) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, buttonFace);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    };
    recolour(this);
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QGroupBox*>(w))
            recolour(w);
    }
}

void Form1::setColumnWidth(ListId list, int twips) {
    // ListView turns twips into pixels as (t + 7) / 15, so 1440 twips give 96 pixels.
    viewOf(*this, list)->setColumnWidthTwips(0, twips);
}

// Results

int Form1::topRow(ListId list) const {
    return viewOf(*this, list)->topRow();
}

void Form1::scrollRowToTop(ListId list, int row) {
    // ListView clamps the row to the last one and does nothing on an empty list.
    viewOf(*this, list)->scrollRowToTop(row);
}
