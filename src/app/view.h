#pragma once
// What the window's logic asks of a window: the one interface both front
// ends (src/qt, src/win32) implement, and the scripted view of the tests.
// The logic (Form1 in form1.h) owns the lists and every rule; the view
// owns the widgets and only shows and reports.
//
// Texts are UTF-8. Paths are the operating system's strings as src/os takes
// them: the name's own bytes on POSIX, UTF-8 on Windows.
//
// The modal dialogs are the seam in dialogs.h, the yield is event_loop.h
// (the view gives it its event pump), the lists are list_model.h.

#include <functional>
#include <string>
#include <vector>

namespace corvina::app {

// Values of the window pointer.
enum class Pointer { Default = 0, Arrow = 1, Busy = 11, Custom = 99 };

// The pointer over the file list's rows: the arrow, or the drag picture
// while an entry is dragged ("\drag.ico", else the platform's own).
enum class ListPointer { Arrow, Drag };

enum class TextBox { Text1, Text2 };  // x and y
enum class Tick { Check1, Check2, Check3, Check4 };
enum class ListId { ListView1, ListView2 };  // FileList, ResultList

class View {
  public:
    virtual ~View() = default;

    // The controls' values. The logic sets them at Form_Load (restored
    // settings) and reads them when a command starts; a view reports each
    // change by the user through the matching procedure (Text1_Change,
    // Check1_Click, Combo1_Click ...), after its value stands.
    virtual std::string text(TextBox box) const = 0;  // exactly as typed
    virtual void setText(TextBox box, const std::string& text) = 0;
    virtual bool isTicked(Tick tick) const = 0;
    virtual void setTicked(Tick tick, bool ticked) = 0;
    // "Read files as" (Combo1): its entries, a separator shown before the
    // last one ("Other code page..."), and which one shows.
    virtual void setReadAsChoices(const std::vector<std::string>& entries) = 0;
    virtual int readAsIndex() const = 0;
    virtual void setReadAsIndex(int index) = 0;

    // The window's caption, whole ("Corvina — 3 results from 1 file").
    virtual void setCaption(const std::string& caption) = 0;

    // The window pointer (Busy: the hourglass over every control, text
    // boxes included, until it is set to something else), and the file
    // list's own pointer over its rows.
    virtual void showPointer(Pointer pointer) = 0;
    virtual void showListPointer(ListPointer pointer) = 0;

    // The lists' selection, by row (0-based): the logic's models hold the
    // rows; the view holds which are selected and which one is current.
    virtual std::vector<int> selectedRows(ListId list) const = 0;  // ascending
    virtual int currentRow(ListId list) const = 0;                 // -1: none
    virtual void selectRow(ListId list, int row) = 0;              // only it
    virtual void makeVisible(ListId list, int row) = 0;
    // The row under the pointer on the file list (dragging an entry), -1
    // when none.
    virtual int rowUnderPointer(ListId list) const = 0;

    // The clipboard, plain text only. Each call is one attempt and says
    // whether it took: another program may hold the clipboard for a moment.
    virtual bool clearClipboard() = 0;
    virtual bool setClipboardText(const std::string& text) = 0;

    // Runs `callback` once, `ms` milliseconds from now, from the event loop
    // (a caption note that goes after a few seconds). A later call with the
    // same `slot` replaces the one waiting; an empty callback cancels it.
    virtual void later(int slot, int ms, std::function<void()> callback) = 0;

    // Opens a folder in the desktop's file manager (after "Load
    // Sample/Example Files"). Empty when it opened, else why not.
    virtual std::string openFolder(const std::string& path) = 0;

    // Form_Unload: the window closes and the program ends.
    virtual void closeWindow() = 0;

    // ---- Start-up (Form_Load) ----
    // The folder of the program's own files ("HAND-M.CUR", "x\o.cjs",
    // "Samples"), without a trailing separator.
    virtual std::string programFolder() const = 0;
    // The skin file is there: the window, its frames and its check boxes
    // take the system's button-face colour instead of white.
    virtual void applySkin() = 0;
    // The picture pointer value 99 shows, from a cursor or icon file;
    // throws std::runtime_error ("PATH: reason") when the file holds none.
    virtual void setPointerPicture(const std::string& path) = 0;
    // The width of a list's one column, in twips.
    virtual void setColumnWidth(ListId list, int twips) = 0;
    // Results: the row shown at the top of a list (-1: none), and scrolling
    // the list so that `row` is at the top, as far as it goes (a filter
    // keeps the list where it was).
    virtual int topRow(ListId list) const = 0;
    virtual void scrollRowToTop(ListId list, int row) = 0;
};

}  // namespace corvina::app
