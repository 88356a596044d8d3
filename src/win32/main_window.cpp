/*
 * Builds and runs the main window. create sets up fonts and the window class, then the top-level
 * window, then one control for each entry of app::kControls (numbered by controlId), then the
 * tooltips. windowProc finds this object through GWLP_USERDATA, set on WM_NCCREATE, and hands each
 * message to handle, which turns control notifications into WindowEvents calls. The file list is
 * subclassed so that handleList sees its mouse and drop messages. run and pumpMessages both pass
 * each message through dispatch, where takeKey gets keys before dialog navigation does.
 */
#include "main_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include "win32/text.h"

namespace corvina::win32 {

namespace {

using os::win32::wide;

// A negative height asks for that character height. MulDiv(hundredths, dpi, 7200) turns hundredths
// of a point into pixels: 900, which is 9 pt, at 96 dpi gives 12 pixels.
HFONT arialBold(int dpi, int hundredthsOfPoint) {
    // Character set 204, as the window was designed with.
    return CreateFontW(-MulDiv(hundredthsOfPoint, dpi, 7200), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                       RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, L"Arial");
}

// Where a control sits in the window, in twips: its container's place
// added to its own.
RECT placeInWindow(const app::ControlPlace& c) {
    int left = c.left, top = c.top;
    // The container is looked up by name in kControls. For example, a frame at (120, 240) holding
    // a control at (60, 300) puts that control at (180, 540) twips.
    if (c.container != nullptr) {
        const app::ControlPlace& container = app::kControls[app::controlIndex(c.container)];
        left += container.left;
        top += container.top;
    }
    return {left, top, left + c.width, top + c.height};
}

}  // namespace

MainWindow::MainWindow(WindowEvents& events) : events_(events) {}

MainWindow::~MainWindow() {
    // The window is destroyed before the GDI objects it draws with are deleted.
    if (window_ != nullptr)
        DestroyWindow(window_);
    if (font_ != nullptr)
        DeleteObject(font_);
    if (buttonFont_ != nullptr)
        DeleteObject(buttonFont_);
    if (white_ != nullptr)
        DeleteObject(white_);
}

bool MainWindow::create(HINSTANCE instance) {
    INITCOMMONCONTROLSEX common{sizeof common, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES |
                                                   ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&common);
    HDC screen = GetDC(nullptr);
    // The screen's vertical dpi is the size the fonts below are made for.
    dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    font_ = arialBold(dpi_, 900);
    buttonFont_ = arialBold(dpi_, 1125);
    white_ = CreateSolidBrush(RGB(255, 255, 255));

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The white brush is the class background until useButtonFace replaces it.
    wc.hbrBackground = white_;
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&wc))
        return false;

    // A fixed single border with a minimise button and no maximise button:
    // the layout never changes with the window's size.
    // Children are not clipped out of the white background: the frames
    // paint only their border, so the window paints what lies inside them.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // The client size comes from the layout. AdjustWindowRectEx grows it by the caption and
    // border, so the client area comes out at exactly that size.
    RECT frame{0, 0, twipsToPixels(app::kClientWidth), twipsToPixels(app::kClientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    // this is passed as the create parameter, which windowProc picks up on WM_NCCREATE.
    window_ = CreateWindowExW(0, kWindowClass, L"Corvina", style, CW_USEDEFAULT, CW_USEDEFAULT,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              instance, this);
    if (window_ == nullptr)
        return false;
    createControls();
    createToolTips();
    return true;
}

void MainWindow::createControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // Controls are created in kControls order, which sets their z order and tab order. Each id is
    // 1001 plus the index.
    for (const app::ControlPlace& c : app::kControls) {
        const ControlId id = controlId(c.name);
        const RECT r = placeInWindow(c);
        const wchar_t* windowClass = WC_BUTTONW;
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
        DWORD extended = 0;
        int height = twipsToPixels(c.height);
        switch (c.kind) {
            case app::ControlKind::List:
                windowClass = WC_LISTVIEWW;
                style |= WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS |
                         LVS_SINGLESEL | LVS_NOSORTHEADER;
                extended = WS_EX_CLIENTEDGE;
                break;
            case app::ControlKind::Button:
                style |= WS_TABSTOP | BS_PUSHBUTTON;
                break;
            case app::ControlKind::Check:
                style |= WS_TABSTOP | BS_AUTOCHECKBOX;
                break;
            case app::ControlKind::Text:
                windowClass = WC_EDITW;
                style |= WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
                extended = WS_EX_CLIENTEDGE;
                break;
            case app::ControlKind::Frame:
                style |= BS_GROUPBOX;
                break;
            case app::ControlKind::Label:
                windowClass = WC_STATICW;
                style |= SS_LEFT;
                break;
            case app::ControlKind::Combo:
                windowClass = WC_COMBOBOXW;
                // Drawn by the window, for the line above the last entry.
                style |= WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL | CBS_OWNERDRAWFIXED |
                         CBS_HASSTRINGS;
                // A combo's height includes its drop-down list, here twelve times the closed
                // height.
                height = twipsToPixels(c.height) * 12;  // room for the list that drops down
                break;
        }
        // The id passed as the HMENU becomes the control id that WM_COMMAND, WM_NOTIFY and
        // GetDlgCtrlID report.
        HWND w = CreateWindowExW(
            extended, windowClass, wide(c.caption).c_str(), style, twipsToPixels(r.left),
            twipsToPixels(r.top), twipsToPixels(c.width), height, window_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        SendMessageW(
            w, WM_SETFONT,
            reinterpret_cast<WPARAM>(c.kind == app::ControlKind::Button ? buttonFont_ : font_),
            FALSE);
        if (c.kind == app::ControlKind::List) {
            ListView& view = list(id);
            // Only ListView2 has check boxes.
            view.attach(w, id == IdListView2);
            // Subclass id 1 carries this object as reference data into listProc. It is removed
            // again on WM_NCDESTROY.
            SetWindowSubclass(w, listProc, 1, reinterpret_cast<DWORD_PTR>(this));
        }
    }
    // Frames were made in their tab place; they go to the bottom, so that
    // what they hold paints over them.
    for (const app::ControlPlace& c : app::kControls) {
        if (c.kind == app::ControlKind::Frame)
            SetWindowPos(control(controlId(c.name)), HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // Dropped files arrive as WM_DROPFILES at this list itself, and handleList handles them.
    DragAcceptFiles(control(IdListView1), TRUE);
}

void MainWindow::createToolTips() {
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                            WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    // A maximum width makes the long hints wrap instead of running on one line.
    SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, twipsToPixels(6000));
    // Each list's rows show its hint; its header, how many entries it holds
    // (asked for when the tip shows, so it is always current).
    auto add = [this](HWND tool, const wchar_t* text) {
        TOOLINFOW info{};
        info.cbSize = sizeof info;
        // TTF_IDISHWND makes uId the tool's window handle, so the whole control is the tool.
        // TTF_SUBCLASS lets the tooltip see the mouse messages itself.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = window_;
        info.uId = reinterpret_cast<UINT_PTR>(tool);
        info.lpszText = const_cast<wchar_t*>(text);
        SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    };
    // The text pointers handed to the tooltip point into these members.
    fileTip_ = wide(app::kFileListTip);
    resultTip_ = wide(app::kResultListTip);
    add(list1_.handle(), fileTip_.c_str());
    add(list2_.handle(), resultTip_.c_str());
    // LPSTR_TEXTCALLBACKW makes the tooltip ask for the text with TTN_GETDISPINFOW, which notify
    // answers.
    add(list1_.header(), LPSTR_TEXTCALLBACKW);
    add(list2_.header(), LPSTR_TEXTCALLBACKW);
}

void MainWindow::show(int how) {
    // Centred on the screen's working area, every time.
    RECT work{}, frame{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(window_, &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // Half the spare room on each side: a work area 1920 wide and a window 800 wide put the left
    // edge at 560.
    SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window_, how);
    UpdateWindow(window_);
}

std::wstring MainWindow::text(ControlId id) const {
    HWND w = control(id);
    // One extra character for the terminator. The string is then cut to the count actually copied,
    // or to empty on failure.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
    const int n = GetWindowTextW(w, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return text;
}

void MainWindow::setText(ControlId id, const std::wstring& text) {
    SetWindowTextW(control(id), text.c_str());
}

bool MainWindow::checked(ControlId id) const {
    return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::setChecked(ControlId id, bool on) {
    // Setting a box to the state it already has sends nothing and raises no checkChanged.
    if (checked(id) == on)
        return;
    SendMessageW(control(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    // A change made by the program is a change like any other.
    events_.checkChanged(id);
}

void MainWindow::setCaption(const std::wstring& caption) {
    SetWindowTextW(window_, caption.c_str());
}

void MainWindow::setColumnTitle(ControlId id, const std::wstring& title) {
    ListView& view = list(id);
    // The first title creates the column at kColumnWidth. Later titles only change the text of
    // column 0.
    if (Header_GetItemCount(view.header()) == 0) {
        view.addColumn(title, twipsToPixels(app::kColumnWidth));
        return;
    }
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = const_cast<wchar_t*>(title.c_str());
    SendMessageW(view.handle(), LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
}

void MainWindow::setColumnWidth(ControlId id, int twips) {
    ListView_SetColumnWidth(list(id).handle(), 0, twipsToPixels(twips));
}

void MainWindow::useButtonFace() {
    buttonFace_ = true;
    // The brush is changed for the class. The WM_CTLCOLOR handling reads buttonFace_ too.
    // Invalidating with erase repaints with the new brush.
    SetClassLongPtrW(window_, GCLP_HBRBACKGROUND,
                     reinterpret_cast<LONG_PTR>(GetSysColorBrush(COLOR_BTNFACE)));
    InvalidateRect(window_, nullptr, TRUE);
}

void MainWindow::later(int slot, int ms, std::function<void()> callback) {
    // Timer ids are 100 plus the slot, and WM_TIMER subtracts 100. Each slot holds one callback: a
    // new one replaces the waiting one and restarts the timer, an empty one cancels. A delay of
    // zero or less becomes 1 ms.
    const UINT_PTR timer = 100 + static_cast<UINT_PTR>(slot);
    if (!callback) {
        timers_.erase(slot);
        KillTimer(window_, timer);
        return;
    }
    timers_[slot] = std::move(callback);
    SetTimer(window_, timer, static_cast<UINT>(ms > 0 ? ms : 1), nullptr);
}

void MainWindow::close() {
    // quitting_ stops pumpMessages at once, before WM_DESTROY is handled.
    quitting_ = true;
    if (window_ != nullptr)
        DestroyWindow(window_);
}

void MainWindow::clearComboItems() {
    SendMessageW(control(IdCombo1), CB_RESETCONTENT, 0, 0);
}

void MainWindow::addComboItem(const std::wstring& text) {
    SendMessageW(control(IdCombo1), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void MainWindow::setComboIndex(int index) {
    SendMessageW(control(IdCombo1), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int MainWindow::comboIndex() const {
    return static_cast<int>(SendMessageW(control(IdCombo1), CB_GETCURSEL, 0, 0));
}

void MainWindow::setPointer(Pointer pointer) {
    pointer_ = pointer;
    // The hourglass shows at once, not at the next move of the mouse.
    refreshPointer();
}

void MainWindow::setDialogOpen(bool open) {
    // A count, so dialogs opened inside dialogs nest. The arrow shows while any is open.
    dialogs_ += open ? 1 : -1;
    refreshPointer();
}

void MainWindow::refreshPointer() {
    POINT at{};
    GetCursorPos(&at);
    HWND under = WindowFromPoint(at);
    // Only when the pointer is over this window or one of its children. WM_NULL as the mouse
    // message keeps pointerMoved from firing.
    if (under == window_ || IsChild(window_, under))
        setCursorFor(under, WM_NULL);
}

void MainWindow::setListPointer(Pointer pointer, HCURSOR picture) {
    listPointer_ = pointer;
    // A null picture keeps the one set before.
    if (picture != nullptr)
        listPicture_ = picture;
}

ControlId MainWindow::idOf(HWND control) const {
    // Climbs to the window's direct child. ListView1's header, for example, yields ListView1's id.
    while (control != nullptr && GetParent(control) != window_ && control != window_)
        control = GetParent(control);  // a list's header, a combo's box
    if (control == nullptr || control == window_)
        return kWindow;
    return static_cast<ControlId>(GetDlgCtrlID(control));
}

bool MainWindow::setCursorFor(HWND over, UINT mouseMessage) {
    const ControlId id = idOf(over);
    if (mouseMessage == WM_MOUSEMOVE)
        events_.pointerMoved(id);
    HCURSOR shown = nullptr;
    // Precedence: an open dialog, then busy, then the boxes' own pointer, then the file list's
    // pointer, then the custom hand, then the arrow.
    if (dialogs_ > 0) {
        shown = LoadCursorW(nullptr, IDC_ARROW);
    } else if (pointer_ == Pointer::Busy) {
        shown = LoadCursorW(nullptr, IDC_WAIT);
    } else if (id == IdText1 || id == IdText2 || id == IdCombo1) {
        // False sends the message on to default handling, so the box sets its own cursor.
        return false;  // the box's own pointer
    } else if (id == IdListView1 && listPointer_ != Pointer::Default) {
        shown = listPointer_ == Pointer::Custom && listPicture_ != nullptr
                    ? listPicture_
                    : LoadCursorW(nullptr, IDC_ARROW);
    } else if (pointer_ == Pointer::Custom) {
        // Without hand_, the system hand is used.
        shown = hand_ != nullptr ? hand_ : LoadCursorW(nullptr, IDC_HAND);
    } else {
        shown = LoadCursorW(nullptr, IDC_ARROW);
    }
    SetCursor(shown);
    return true;
}

bool MainWindow::notify(NMHDR* header, LRESULT& result) {
    // For the header tips, idFrom is the header's handle. Any header other than list1's is taken
    // as list2's. tip_ keeps the text alive after the return.
    if (header->code == TTN_GETDISPINFOW && header->hwndFrom == tips_) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        const auto tool = reinterpret_cast<HWND>(header->idFrom);
        tip_ = events_.headerTip(tool == list1_.header() ? IdListView1 : IdListView2);
        info->lpszText = tip_.data();
        return true;
    }
    // For list notifications, idFrom is the control id set at creation.
    const auto id = static_cast<ControlId>(header->idFrom);
    if (id != IdListView1 && id != IdListView2)
        return false;
    ListView& view = list(id);
    // Requests for row text and ticks are answered first, by the list itself.
    if (view.notify(header, result))
        return true;
    switch (header->code) {
        case LVN_KEYDOWN: {
            const auto* key = reinterpret_cast<NMLVKEYDOWN*>(header);
            // Space on a selected row of the list with check boxes flips its tick through
            // tickClicked. Every other key goes to listKeyDown.
            if (key->wVKey == VK_SPACE && view.hasCheckBoxes() && view.selectedRow() >= 0)
                events_.tickClicked(id, view.selectedRow());
            else
                events_.listKeyDown(id, key->wVKey);
            return false;  // the list's own key handling still sees it
        }
        case NM_CLICK: {
            // A virtual list leaves its check boxes to its owner.
            const auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
            LVHITTESTINFO hit{};
            hit.pt = click->ptAction;
            // Only a click on the state icon, the check box, counts. A click on the text only
            // selects the row.
            if (view.hasCheckBoxes() && ListView_HitTest(view.handle(), &hit) >= 0 &&
                (hit.flags & LVHT_ONITEMSTATEICON) != 0) {
                events_.tickClicked(id, hit.iItem);
            }
            return false;
        }
        case NM_DBLCLK:
            events_.listDoubleClicked(id);
            return false;
        case LVN_BEGINDRAG:
            // The file list moves rows itself (listProc); it starts no drag
            // out of the window.
            result = 0;
            return true;
    }
    return false;
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages sent before WM_NCCREATE find no pointer yet and get default handling.
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // window_ is set here, so handle can use it for the messages that arrive before
        // CreateWindowExW returns.
        self->window_ = window;
    }
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            // The low word is the control id and the high word the notification code.
            const auto id = static_cast<ControlId>(LOWORD(wParam));
            const UINT code = HIWORD(wParam);
            if (isKind(id, app::ControlKind::Button) && code == BN_CLICKED)
                events_.clicked(id);
            else if (isKind(id, app::ControlKind::Check) && code == BN_CLICKED)
                events_.checkChanged(id);
            else if ((id == IdText1 || id == IdText2) && code == EN_CHANGE)
                events_.textChanged(id);
            else if (id == IdCombo1 && code == CBN_SELENDOK)
                events_.comboChosen(comboIndex());
            return 0;
        }
        case WM_NOTIFY: {
            LRESULT result = 0;
            if (notify(reinterpret_cast<NMHDR*>(lParam), result))
                return result;
            break;
        }
        case WM_SETCURSOR:
            if (setCursorFor(reinterpret_cast<HWND>(wParam), HIWORD(lParam)))
                return TRUE;
            break;
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (item->CtlType != ODT_COMBOBOX)
                break;
            // Every row of the combo is 255 twips high.
            item->itemHeight = static_cast<UINT>(twipsToPixels(255));
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->CtlType != ODT_COMBOBOX)
                break;
            drawComboItem(*item);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            // Frames, check boxes and the label stand on the window's
            // colour: white, or the button face under the skin.
            if (buttonFace_) {
                SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
            }
            SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            return reinterpret_cast<LRESULT>(white_);
        case WM_TIMER: {
            // Undoes the 100 + slot of later().
            const int slot = static_cast<int>(wParam) - 100;
            // Timers fire once: each is killed at its first tick.
            KillTimer(window_, wParam);
            auto waiting = timers_.find(slot);
            if (waiting != timers_.end()) {
                // The callback is moved out and erased before it runs, so it can call later() on
                // its own slot to run again without that being erased afterwards.
                std::function<void()> callback = std::move(waiting->second);
                timers_.erase(waiting);
                callback();
            }
            return 0;
        }
        case WM_CLOSE:
            // Closing ends the program at once: a command that is yielding
            // stops where it is.
            events_.closing();
            // close sets quitting_ and destroys the window, and WM_DESTROY follows.
            close();
            return 0;
        case WM_DESTROY:
            // window_ is cleared so the destructor, close and takeKey do not use a dead handle.
            // The quit message ends run.
            window_ = nullptr;
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR self) {
    return reinterpret_cast<MainWindow*>(self)->handleList(list, message, wParam, lParam);
}

LRESULT MainWindow::handleList(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    // Both lists are subclassed, but only ListView1 gets the mouse handling below.
    const auto id = static_cast<ControlId>(GetDlgCtrlID(list));
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_DROPFILES: {
            auto drop = reinterpret_cast<HDROP>(wParam);
            std::vector<std::wstring> paths;
            // Index 0xFFFFFFFF returns the number of files. Each path is asked for its length
            // without the terminator, read into a buffer one longer, and then has the terminator
            // cut off.
            const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
                DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size()));
                path.resize(path.size() - 1);
                paths.push_back(path);
            }
            // The drop handle is released before the paths go to the event.
            DragFinish(drop);
            events_.filesDropped(paths);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            if (id != IdListView1)
                break;
            events_.listMouseDown(id);
            // The list selects the row, and returns once the button is up
            // or the pointer has moved far enough to begin a drag.
            const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
            // The row under the click point only decides whether a row was hit. The event reports
            // the selected row.
            const int row = list1_.rowAt(at.x, at.y);
            if (message == WM_LBUTTONDOWN && row >= 0)
                events_.listItemClicked(id, list1_.selectedRow());
            // The moves of the drag that follows come here, wherever the
            // pointer goes, until the button is up.
            if (GetKeyState(message == WM_LBUTTONDOWN ? VK_LBUTTON : VK_RBUTTON) < 0)
                SetCapture(list);
            else
                events_.listMouseUp(id);
            return result;
        }
        case WM_MOUSEMOVE:
            if (id == IdListView1) {
                POINT screen = at;
                ClientToScreen(list, &screen);
                // The screen y goes with the row, so positions can be compared when the pointer is
                // outside the list.
                events_.listMouseMoved(id, list1_.rowAt(at.x, at.y), screen.y);
            }
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            if (id == IdListView1) {
                // Capture is released only if this list holds it.
                if (GetCapture() == list)
                    ReleaseCapture();
                events_.listMouseUp(id);
            }
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(list, listProc, 1);
            break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

// "Read files as": each entry, and a line above the last one ("Other code
// page..."), which is not an encoding of the list but asks for one.
void MainWindow::drawComboItem(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // itemID -1 means an empty combo: only the background is filled.
    if (item.itemID == static_cast<UINT>(-1))
        return;
    const int count = static_cast<int>(SendMessageW(item.hwndItem, CB_GETCOUNT, 0, 0));
    // ODS_COMBOBOXEDIT marks the closed box's face, which gets no line.
    const bool inList = (item.itemState & ODS_COMBOBOXEDIT) == 0;
    // The line goes only in the open list, above the last entry, and only when there are at least
    // two. With 5 entries, it goes above entry 4.
    if (inList && count > 1 && static_cast<int>(item.itemID) == count - 1) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.right, r.top);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    const int length =
        static_cast<int>(SendMessageW(item.hwndItem, CB_GETLBTEXTLEN, item.itemID, 0));
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    SendMessageW(item.hwndItem, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // A 3-pixel inset from the left edge.
    r.left += 3;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// Runs before IsDialogMessageW, so the keys taken here reach neither dialog navigation nor the
// control.
bool MainWindow::takeKey(const MSG& message) {
    if (message.message != WM_KEYDOWN || window_ == nullptr)
        return false;
    if (message.hwnd != window_ && !IsChild(window_, message.hwnd))
        return false;
    const ControlId id = idOf(message.hwnd);
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    // Escape counts wherever the focus is in the window.
    if (message.wParam == VK_ESCAPE) {
        events_.escape();
        return true;
    }
    // Ctrl+Z in either list means undo. Elsewhere it is left to the control.
    if (message.wParam == 'Z' && ctrl && (id == IdListView1 || id == IdListView2)) {
        events_.undo(id);
        return true;
    }
    if (id != IdText1 && id != IdText2)
        return false;
    // Tab in a multiline box would insert a tab; here it moves the focus instead, backwards with
    // Shift. Ctrl+Tab is left to the box.
    if (message.wParam == VK_TAB && !ctrl) {
        SetFocus(GetNextDlgTabItem(window_, message.hwnd, shift));
        return true;
    }
    // Enter in either box starts "Start Extracting"; Shift+Enter is the
    // box's own line break. Holding Enter down would start one run after
    // another.
    if (message.wParam == VK_RETURN && !shift) {
        // Bit 30 of lParam, the previous key state, is set on auto-repeat.
        const bool repeated = (message.lParam & (1 << 30)) != 0;
        if (!repeated)
            SendMessageW(control(IdPushButton4), BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

void MainWindow::dispatch(MSG& message) {
    if (takeKey(message))
        return;
    // Gives the other controls their Tab and arrow navigation.
    if (window_ != nullptr && IsDialogMessageW(window_, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

bool MainWindow::pumpMessages() {
    MSG message;
    // Handles only the messages already queued and never waits. The result is false once the
    // program is quitting.
    while (!quitting_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quitting_ = true;
            // A WM_QUIT taken here would otherwise be lost. Posting it again lets run's
            // GetMessageW see it and stop.
            PostQuitMessage(static_cast<int>(message.wParam));  // for run() to see
            break;
        }
        dispatch(message);
    }
    return !quitting_;
}

int MainWindow::run() {
    MSG message;
    // GetMessageW returns 0 on WM_QUIT and -1 on error, and both end the loop. wParam is the code
    // given to PostQuitMessage.
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        dispatch(message);
    return static_cast<int>(message.wParam);
}

}  // namespace corvina::win32
