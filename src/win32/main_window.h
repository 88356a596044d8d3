#pragma once
// Form1 as a native window: the controls of layout.h at their places, in
// pixels of the screen's own density, and the events of the controls handed
// to a WindowEvents as the logic names them. The window holds no rule of its
// own: it shows what it is told and reports what the user did.

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "layout.h"
#include "list_view.h"

namespace corvina::win32 {

// What the user did, control by control.
class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    virtual void clicked(ControlId button) = 0;
    virtual void textChanged(ControlId box) = 0;
    virtual void checkChanged(ControlId box) = 0;
    virtual void comboChosen(int index) = 0;
    // The pointer moved over a control (kWindow: the background).
    virtual void pointerMoved(ControlId over) = 0;
    virtual void listKeyDown(ControlId list, int keyCode) = 0;
    virtual void listDoubleClicked(ControlId list) = 0;
    virtual void tickClicked(ControlId list, int row) = 0;
    // The file list's own drag of a row: press, item click, moves with the
    // row under the pointer (-1: none) and the pointer's screen height,
    // release.
    virtual void listMouseDown(ControlId list) = 0;
    virtual void listItemClicked(ControlId list, int row) = 0;
    virtual void listMouseMoved(ControlId list, int row, int screenY) = 0;
    virtual void listMouseUp(ControlId list) = 0;
    virtual void undo(ControlId list) = 0;
    virtual void filesDropped(const std::vector<std::wstring>& paths) = 0;
    virtual void escape() = 0;
    virtual void closing() = 0;
    // The tool tip of a list's header, asked each time it shows.
    virtual std::wstring headerTip(ControlId list) = 0;
};

// The pointers the window shows over itself.
enum class Pointer { Default, Arrow, Busy, Custom };

class MainWindow {
  public:
    explicit MainWindow(WindowEvents& events);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Creates the window and its controls, hidden; show() opens it centred.
    bool create(HINSTANCE instance);
    void show(int how);
    HWND handle() const { return window_; }
    HWND control(ControlId id) const { return GetDlgItem(window_, id); }

    std::wstring text(ControlId id) const;
    void setText(ControlId id, const std::wstring& text);
    bool checked(ControlId id) const;
    void setChecked(ControlId id, bool on);
    void setCaption(const std::wstring& caption);
    // Sets the one column's title, making the column (kColumnWidth wide)
    // when the list has none yet.
    void setColumnTitle(ControlId list, const std::wstring& title);
    void setColumnWidth(ControlId list, int twips);
    // The skin: the window, its frames and check boxes on the system's
    // button face instead of white.
    void useButtonFace();
    ListView& list(ControlId id) { return id == IdListView1 ? list1_ : list2_; }
    void clearComboItems();
    void addComboItem(const std::wstring& text);
    void setComboIndex(int index);
    int comboIndex() const;
    // The window pointer; `Custom` shows the hand (the picture beside the
    // program when there is one).
    void setPointer(Pointer pointer);
    void setPointerPicture(HCURSOR picture) { hand_ = picture; }
    // While a modal dialog waits, the window shows the ordinary pointer,
    // whatever its own pointer is.
    void setDialogOpen(bool open);
    void setListPointer(Pointer pointer, HCURSOR picture = nullptr);
    int twipsToPixels(int twips) const { return MulDiv(twips, dpi_, 1440); }
    // Runs `callback` once, `ms` milliseconds from now, from the message
    // loop; the same slot again replaces it, an empty callback cancels it.
    void later(int slot, int ms, std::function<void()> callback);
    // Closes the window and ends the message loop.
    void close();

    // Hands out the messages that wait, as the message loop does; false once
    // the program is to end (WM_QUIT came).
    bool pumpMessages();
    // The message loop; returns the exit code.
    int run();

  private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK listProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleList(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void createToolTips();
    bool notify(NMHDR* header, LRESULT& result);
    bool setCursorFor(HWND over, UINT mouseMessage);
    void refreshPointer();
    void drawComboItem(const DRAWITEMSTRUCT& item);
    // Keys the window takes before the control with the focus: Escape,
    // Ctrl+Z in a list, Enter and Tab in the text boxes.
    bool takeKey(const MSG& message);
    void dispatch(MSG& message);
    ControlId idOf(HWND control) const;

    WindowEvents& events_;
    HWND window_ = nullptr;
    HWND tips_ = nullptr;
    HFONT font_ = nullptr, buttonFont_ = nullptr;
    HBRUSH white_ = nullptr;
    bool buttonFace_ = false;
    HCURSOR hand_ = nullptr, listPicture_ = nullptr;
    Pointer pointer_ = Pointer::Default, listPointer_ = Pointer::Default;
    ListView list1_, list2_;
    int dpi_ = 96;
    bool quitting_ = false;
    int dialogs_ = 0;
    std::map<int, std::function<void()>> timers_;
    std::wstring fileTip_, resultTip_, tip_;
};

}  // namespace corvina::win32
