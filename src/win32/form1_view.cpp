/*
 * Sits between MainWindow and app::Form1: it shows what the logic asks for, and passes each window
 * event to the logic procedure of the matching name through run(). run() ends a procedure quietly
 * on app::Stopped or app::ProgramEnding. Texts go between the logic's UTF-8 with "\n" and the
 * controls' wide text with "\r\n". Two ListFollower objects listen to the file and result models
 * and keep the virtual list views in step, saving the selection before removals and moves and
 * restoring it after. Each modal dialog is wrapped in a DialogPointer. open() must come first: it
 * registers this object as the dialogs, pump, quit handler and settings, then builds the logic and
 * runs Form_Load.
 */
#include "win32/form1_view.h"

#include <commctrl.h>
#include <shellapi.h>

#include <stdexcept>

#include "app/event_loop.h"
#include "app/settings_store.h"
#include "app/work.h"
#include "win32/clipboard.h"
#include "win32/dialogs.h"
#include "win32/settings_file.h"
#include "win32/text.h"

namespace corvina::win32 {

namespace {

using os::win32::utf8;
using os::win32::wide;

// A box holds its lines as "\r\n"; the logic's texts, as typed, hold "\n".
std::string fromBox(const std::wstring& text) {
    std::wstring plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly followed by LF is dropped, so a lone "\r" stays: "a\r\nb\rc" becomes
        // "a\nb\rc".
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            continue;
        plain += text[i];
    }
    return utf8(plain);
}

std::wstring toBox(const std::string& text) {
    std::wstring out;
    // Every "\n" gets a "\r" before it, so "a\nb" reaches the box as "a\r\nb".
    for (wchar_t c : wide(text)) {
        if (c == L'\n')
            out += L'\r';
        out += c;
    }
    return out;
}

// Messages break lines with "\r\n" and with a lone "\r"; Windows' own boxes
// are shown the pair for both.
std::wstring lineBreaks(const std::string& text) {
    const std::wstring in = wide(text);
    std::wstring out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        out += in[i];
        // A CR gains an LF unless one already follows it, at the end of the text too: "x\ry\r\nz"
        // becomes "x\r\ny\r\nz".
        if (in[i] == L'\r' && (i + 1 == in.size() || in[i + 1] != L'\n'))
            out += L'\n';
    }
    return out;
}

ControlId idOf(app::TextBox box) {
    return box == app::TextBox::Text1 ? IdText1 : IdText2;
}

ControlId idOf(app::Tick tick) {
    switch (tick) {
        case app::Tick::Check1:
            return IdCheck1;
        case app::Tick::Check2:
            return IdCheck2;
        case app::Tick::Check3:
            return IdCheck3;
        // Check4, and any value outside the named ones, ends up at IdCheck4 after the switch,
        // which also gives every path a return.
        case app::Tick::Check4:
            break;
    }
    return IdCheck4;
}

ControlId idOf(app::ListId list) {
    return list == app::ListId::ListView1 ? IdListView1 : IdListView2;
}

// The folder corvina.exe is in, with a trailing "\".
std::wstring ownFolder() {
    // 32768 characters is the longest path Windows allows; GetModuleFileNameW returns the count it
    // copied, and the resize cuts the string there.
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n);
    // "C:\Tools\corvina.exe" gives "C:\Tools\"; with no separator at all, npos + 1 wraps to 0 and
    // the result is empty.
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring systemMessage(DWORD code) {
    wchar_t* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // `text`, which LocalFree releases below; when no message exists, `text` stays null and the
    // result is empty.
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = text != nullptr ? text : L"";
    LocalFree(text);
    // System messages end in a line break, removed so the text can be joined into a longer
    // message.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
        message.pop_back();
    return message;
}

}  // namespace

// Keeps a virtual list view in step with its model: the count of rows, the
// rows to paint anew, the selection across removals, the column's title.
class Form1View::ListFollower : public app::ListListener {
  public:
    // The view asks the model for each row's text and tick as it paints, so rows are never copied
    // into the control; the listener stays registered until the destructor removes it.
    ListFollower(MainWindow& window, ControlId id, app::ListModel& model)
        : window_(window), id_(id), model_(model) {
        ListView& view = window_.list(id_);
        view.setTextSource([this](int row) { return wide(model_.shownText(row)); },
                           [this](int row) { return model_.isChecked(row); });
        model_.addListener(this);
    }
    ~ListFollower() override { model_.removeListener(this); }

    // Called before the model changes: for removals and moves the selection is read now, while the
    // view's row numbers still match the old rows.
    void listChanging(const app::ListChange& change) override {
        if (change.kind == app::ListChange::Kind::Removed ||
            change.kind == app::ListChange::Kind::Moved)
            selected_ = selectedRows();
    }

    void listChanged(const app::ListChange& change) override {
        ListView& view = window_.list(id_);
        using Kind = app::ListChange::Kind;
        switch (change.kind) {
            case Kind::Header:
                window_.setColumnTitle(id_, wide(model_.header()));
                return;
            case Kind::Changed:
                // The changed range is inclusive: first 4 with count 3 repaints rows 4 to 6.
                view.refreshRows(change.first, change.first + change.count - 1);
                return;
            case Kind::Appended: {
                // Results arrive at the bottom: a list left at its end shows
                // them come, one the user scrolled elsewhere stays put.
                const bool follow = id_ == IdListView2 && view.showsLastRow();
                // showsLastRow was read above, before the count grows; afterwards the old last row
                // would no longer be the last one.
                view.setRowCount(model_.rowCount());
                if (follow && model_.rowCount() > 0)
                    view.ensureVisible(model_.rowCount() - 1);
                return;
            }
            case Kind::Removed:
                view.setRowCount(model_.rowCount());
                reselectAfterRemoval(*change.rows);
                return;
            case Kind::Moved:
                view.setRowCount(model_.rowCount());
                reselectAfterMove(change.first, change.to);
                return;
            case Kind::Reset:
                view.setRowCount(model_.rowCount());
                // A reset can change texts at an unchanged count, so the whole client area is
                // repainted and not only the new rows.
                InvalidateRect(view.handle(), nullptr, TRUE);
                return;
        }
    }

  private:
    std::vector<int> selectedRows() const {
        std::vector<int> rows;
        // ListView_GetNextItem starting from -1 walks the selected rows in ascending order until
        // it returns -1.
        HWND list = window_.list(id_).handle();
        for (int r = ListView_GetNextItem(list, -1, LVNI_SELECTED); r >= 0;
             r = ListView_GetNextItem(list, r, LVNI_SELECTED))
            rows.push_back(r);
        return rows;
    }

    // The rows that stay keep their selection, at their new places.
    void reselectAfterRemoval(const std::vector<int>& removed) {
        // Both selected_ and `removed` are walked forward together, so both must be ascending.
        // With selected {2, 5, 7} and removed {1, 5}: 2 becomes 1, 5 is dropped, and 7 becomes 5.
        HWND list = window_.list(id_).handle();
        // Row -1 applies the state to every row, so all selection and focus are cleared before the
        // kept rows are selected again; the focus is not restored.
        ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        std::size_t gone = 0;
        for (int row : selected_) {
            while (gone < removed.size() && removed[gone] < row)
                ++gone;
            if (gone < removed.size() && removed[gone] == row)
                continue;
            const int now = row - static_cast<int>(gone);
            ListView_SetItemState(list, now, LVIS_SELECTED, LVIS_SELECTED);
        }
    }

    // The moved row goes to `to` and the rows between shift by one toward the gap. From 1 to 4:
    // rows 2 to 4 become 1 to 3. From 4 to 1: rows 1 to 3 become 2 to 4.
    void reselectAfterMove(int from, int to) {
        HWND list = window_.list(id_).handle();
        ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (int row : selected_) {
            int now = row;
            if (row == from)
                now = to;
            else if (from < to && row > from && row <= to)
                --now;
            else if (from > to && row >= to && row < from)
                ++now;
            ListView_SetItemState(list, now, LVIS_SELECTED, LVIS_SELECTED);
        }
    }

    MainWindow& window_;
    ControlId id_;
    app::ListModel& model_;
    std::vector<int> selected_;
};

// The ordinary pointer over a modal dialog and the window behind it, the
// window's own again when the dialog has gone.
class Form1View::DialogPointer {
  public:
    // Its destructor runs however the dialog call ends, an exception included, so the window's own
    // pointer always comes back.
    explicit DialogPointer(MainWindow& window) : window_(window) { window_.setDialogOpen(true); }
    ~DialogPointer() { window_.setDialogOpen(false); }

  private:
    MainWindow& window_;
};

// The window reports its events to this object from creation on, so handlers that need the logic
// check logic_ first.
Form1View::Form1View() : window_(*this) {}

// The followers go before the logic, so their destructors unsubscribe from models reached through
// it while it still exists; the dialogs registration is then withdrawn.
Form1View::~Form1View() {
    files_.reset();
    results_.reset();
    logic_.reset();
    app::setWindowDialogs(nullptr);
}

bool Form1View::open(HINSTANCE instance, int show) {
    if (!window_.create(instance))
        return false;
    // The drag picture is read from drag.ico next to the program; when the file is missing,
    // dragPicture_ stays null.
    const std::wstring drag = ownFolder() + L"drag.ico";
    dragPicture_ = static_cast<HCURSOR>(
        LoadImageW(nullptr, drag.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));

    // These registrations come before the logic is built, so the logic finds dialogs, the message
    // pump, the quit handler and the settings store from its construction on.
    app::setWindowDialogs(this);
    app::setEventPump([this] { window_.pumpMessages(); });
    app::setQuitHandler([this] { window_.close(); });
    app::setSettingsStore(settingsFile(defaultSettingsPath()));
    logic_ = std::make_unique<app::Form1>(*this);
    files_ = std::make_unique<ListFollower>(window_, IdListView1, logic_->fileList());
    results_ = std::make_unique<ListFollower>(window_, IdListView2, logic_->results());
    // Form_Load runs before the window is shown, so whatever it sets is in place at the first
    // paint.
    run([this] { logic_->Form_Load(); });
    loaded_ = true;
    window_.show(show);
    return true;
}

template <typename Procedure>
void Form1View::run(Procedure procedure) {
    // Events that arrive before open() has built the logic are dropped.
    if (!logic_)
        return;
    // Any other exception passes on to the caller.
    try {
        procedure();
    } catch (const app::ProgramEnding&) {
    } catch (const app::Stopped&) {
        // Every command that can be stopped ends itself; this only keeps a
        // stop from running into the message loop.
    }
}

void Form1View::listCommandLinePaths(const std::vector<std::string>& paths) {
    // `paths` is captured by reference; run calls the procedure at once, before returning.
    run([this, &paths] { logic_->listCommandLinePaths(paths); });
}

// ---- app::View ----

std::string Form1View::text(app::TextBox box) const {
    // The box's "\r\n" line breaks come back to the logic as "\n".
    return fromBox(window_.text(idOf(box)));
}

void Form1View::setText(app::TextBox box, const std::string& text) {
    window_.setText(idOf(box), toBox(text));
}

bool Form1View::isTicked(app::Tick tick) const {
    return window_.checked(idOf(tick));
}

void Form1View::setTicked(app::Tick tick, bool ticked) {
    window_.setChecked(idOf(tick), ticked);
}

void Form1View::setReadAsChoices(const std::vector<std::string>& entries) {
    window_.clearComboItems();
    for (const std::string& entry : entries)
        window_.addComboItem(wide(entry));
}

int Form1View::readAsIndex() const {
    return window_.comboIndex();
}

void Form1View::setReadAsIndex(int index) {
    window_.setComboIndex(index);
}

void Form1View::setCaption(const std::string& caption) {
    window_.setCaption(wide(caption));
}

// Default, and any value not listed, ends at Pointer::Default after the switch.
void Form1View::showPointer(app::Pointer pointer) {
    switch (pointer) {
        case app::Pointer::Busy:
            window_.setPointer(Pointer::Busy);
            return;
        case app::Pointer::Custom:
            window_.setPointer(Pointer::Custom);
            return;
        case app::Pointer::Arrow:
            window_.setPointer(Pointer::Arrow);
            return;
        case app::Pointer::Default:
            break;
    }
    window_.setPointer(Pointer::Default);
}

void Form1View::showListPointer(app::ListPointer pointer) {
    // Drag uses the custom pointer with the picture loaded in open(), which can be null.
    window_.setListPointer(pointer == app::ListPointer::Drag ? Pointer::Custom : Pointer::Arrow,
                           dragPicture_);
}

ListView& Form1View::listView(app::ListId list) {
    return window_.list(idOf(list));
}

const ListView& Form1View::listView(app::ListId list) const {
    // The const overload reaches the same list through the non-const accessor; nothing is changed
    // through it.
    return const_cast<MainWindow&>(window_).list(idOf(list));
}

std::vector<int> Form1View::selectedRows(app::ListId list) const {
    std::vector<int> rows;
    HWND handle = listView(list).handle();
    for (int r = ListView_GetNextItem(handle, -1, LVNI_SELECTED); r >= 0;
         r = ListView_GetNextItem(handle, r, LVNI_SELECTED))
        rows.push_back(r);
    return rows;
}

int Form1View::currentRow(app::ListId list) const {
    // LVNI_FOCUSED gives the row with the focus, or -1 when no row has it.
    return ListView_GetNextItem(listView(list).handle(), -1, LVNI_FOCUSED);
}

void Form1View::selectRow(app::ListId list, int row) {
    listView(list).select(row);
}

void Form1View::makeVisible(app::ListId list, int row) {
    listView(list).ensureVisible(row);
}

int Form1View::topRow(app::ListId list) const {
    return listView(list).topRow();
}

void Form1View::scrollRowToTop(app::ListId list, int row) {
    listView(list).scrollRowToTop(row);
}

int Form1View::rowUnderPointer(app::ListId list) const {
    POINT at{};
    GetCursorPos(&at);
    HWND handle = listView(list).handle();
    // GetCursorPos gives screen coordinates; rowAt needs them relative to the list's client area.
    ScreenToClient(handle, &at);
    return listView(list).rowAt(at.x, at.y);
}

bool Form1View::clearClipboard() {
    return win32::clearClipboard(window_.handle());
}

bool Form1View::setClipboardText(const std::string& text) {
    return win32::setClipboardText(window_.handle(), wide(text));
}

void Form1View::later(int slot, int ms, std::function<void()> callback) {
    // An empty callback is passed on empty rather than wrapped; a real one is wrapped so a stop or
    // program end inside it is caught by run like any event.
    if (!callback) {
        window_.later(slot, ms, {});
        return;
    }
    window_.later(slot, ms, [this, callback = std::move(callback)] { run(callback); });
}

std::string Form1View::openFolder(const std::string& path) {
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
        window_.handle(), L"open", wide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success with a value above 32; an empty text means success, otherwise
    // the system's description of the last error.
    if (result > 32)
        return {};
    return utf8(systemMessage(GetLastError()));
}

void Form1View::closeWindow() {
    window_.close();
}

std::string Form1View::programFolder() const {
    std::wstring folder = ownFolder();
    // "C:\Tools\" becomes "C:\Tools".
    folder.pop_back();  // the trailing separator
    return utf8(folder);
}

void Form1View::applySkin() {
    window_.useButtonFace();
}

void Form1View::setPointerPicture(const std::string& path) {
    HCURSOR picture = LoadCursorFromFileW(wide(path).c_str());
    // The error text carries the path and the system's reason, for example "x.cur: " followed by
    // the message.
    if (picture == nullptr)
        throw std::runtime_error(path + ": " + utf8(systemMessage(GetLastError())));
    window_.setPointerPicture(picture);
}

void Form1View::setColumnWidth(app::ListId list, int twips) {
    window_.setColumnWidth(idOf(list), twips);
}

// ---- app::Dialogs ----

app::Answer Form1View::showMessage(const app::Message& message) {
    DialogPointer pointer(window_);
    // Both the lone "\r" and the "\r\n" of the message text reach the box as "\r\n".
    const BoxAnswer answer =
        messageBox(window_.handle(), lineBreaks(message.text), wide(message.title),
                   message.icon == app::Icon::Warning ? BoxIcon::Warning : BoxIcon::None,
                   message.buttons == app::Buttons::YesNo ? BoxButtons::YesNo : BoxButtons::Ok);
    switch (answer) {
        case BoxAnswer::Yes:
            return app::Answer::Yes;
        case BoxAnswer::No:
            return app::Answer::No;
        case BoxAnswer::Escape:
            return app::Answer::Escape;
        case BoxAnswer::Ok:
            break;
    }
    return app::Answer::Ok;
}

app::OpenDialogResult Form1View::showOpen(const app::OpenDialogRequest& request) {
    DialogPointer pointer(window_);
    bool tooMany = false;
    const std::wstring chosen =
        openFiles(window_.handle(), wide(request.title), wide(request.filter), request.multiSelect,
                  request.bufferSize, tooMany);
    app::OpenDialogResult result;
    // A selection too large for request.bufferSize comes back as an error with no file name; a
    // cancel gives an empty file name and no error.
    if (tooMany) {
        result.error = app::OpenDialogResult::kBufferTooSmall;
        return result;
    }
    // The dialog's own answer is already one path, or the folder and the
    // names separated by NUL characters.
    result.fileName = utf8(chosen);
    return result;
}

std::string Form1View::showPrompt(const app::PromptRequest& request) {
    DialogPointer pointer(window_);
    bool cancelled = false;
    const std::wstring answer = prompt(window_.handle(), wide(request.prompt), wide(request.title),
                                       wide(request.defaultAnswer), cancelled);
    // A cancel and an empty typed answer both come back as an empty string.
    return cancelled ? std::string() : utf8(answer);
}

app::SaveDialogChoice Form1View::showSave(const app::SaveDialogRequest& request) {
    DialogPointer pointer(window_);
    std::vector<std::wstring> filters;
    for (const std::string& filter : request.filters)
        filters.push_back(wide(filter));
    // The filter index counts from 0 both ways; saveFile turns it into the dialog's 1-based index
    // and back.
    int index = request.filterIndex;
    const std::wstring path = saveFile(window_.handle(), wide(request.title), filters, index);
    return app::SaveDialogChoice(utf8(path), index);
}

std::string Form1View::browseForFolder(const app::FolderRequest& request) {
    DialogPointer pointer(window_);
    return utf8(
        win32::browseForFolder(window_.handle(), wide(request.title), wide(request.startFolder)));
}

// ---- WindowEvents ----

void Form1View::clicked(ControlId button) {
    // The lambdas capture `f` by reference, which holds because run calls them before returning;
    // buttons without a case are ignored.
    app::Form1& f = *logic_;
    switch (button) {
        case IdPushButton1:
            return run([&] { f.PushButton1_Click(); });
        case IdPushButton2:
            return run([&] { f.PushButton2_Click(); });
        case IdPushButton3:
            return run([&] { f.PushButton3_Click(); });
        case IdPushButton4:
            return run([&] { f.PushButton4_Click(); });
        case IdPushButton5:
            return run([&] { f.PushButton5_Click(); });
        case IdPushButton6:
            return run([&] { f.PushButton6_Click(); });
        case IdPushButton7:
            return run([&] { f.PushButton7_Click(); });
        case IdPushButton8:
            return run([&] { f.PushButton8_Click(); });
        case IdPushButton9:
            return run([&] { f.PushButton9_Click(); });
        case IdPushButton10:
            return run([&] { f.PushButton10_Click(); });
        case IdPushButton11:
            return run([&] { f.PushButton11_Click(); });
        case IdPushButton12:
            return run([&] { f.PushButton12_Click(); });
        case IdPushButton19:
            return run([&] { f.PushButton19_Click(); });
        case IdPushButton20:
            return run([&] { f.PushButton20_Click(); });
        case IdPushButton21:
            return run([&] { f.PushButton21_Click(); });
        case IdPushButton22:
            return run([&] { f.PushButton22_Click(); });
        default:
            return;
    }
}

void Form1View::textChanged(ControlId box) {
    if (!logic_)
        return;
    // Any box other than IdText1 is treated as Text2.
    if (box == IdText1)
        run([this] { logic_->Text1_Change(); });
    else
        run([this] { logic_->Text2_Change(); });
}

void Form1View::checkChanged(ControlId box) {
    if (!logic_)
        return;
    // Any box other than the first three goes to Check4_Click.
    switch (box) {
        case IdCheck1:
            return run([this] { logic_->Check1_Click(); });
        case IdCheck2:
            return run([this] { logic_->Check2_Click(); });
        case IdCheck3:
            return run([this] { logic_->Check3_Click(); });
        default:
            return run([this] { logic_->Check4_Click(); });
    }
}

void Form1View::comboChosen(int index) {
    run([this, index] { logic_->Combo1_Click(index); });
}

void Form1View::pointerMoved(ControlId over) {
    if (!logic_)
        return;
    // The order of tests decides: a button wins over everything else, and Check3 is tested before
    // the frames.
    if (isKind(over, app::ControlKind::Button))
        run([this] { logic_->PushButton_MouseMove(); });
    else if (over == IdCheck3)
        run([this] { logic_->Check3_MouseMove(); });
    else if (isKind(over, app::ControlKind::Frame))
        run([this] { logic_->Frame_MouseMove(); });
    else if (over == IdListView2)
        run([this] { logic_->ListView2_MouseMove(); });
    else if (over == kWindow)
        run([this] { logic_->Form_MouseMove(); });
    // ListView1's pointer reset is the first step of its own mouse move;
    // the text boxes and the other check boxes leave the pointer as it is.
}

void Form1View::listKeyDown(ControlId list, int keyCode) {
    if (list == IdListView1)
        run([this, keyCode] { logic_->ListView1_KeyDown(keyCode); });
}

void Form1View::listDoubleClicked(ControlId list) {
    if (list == IdListView1)
        run([this] { logic_->ListView1_DblClick(); });
}

app::ListModel& Form1View::model(ControlId list) {
    if (list == IdListView1)
        return logic_->fileList();
    return logic_->results();
}

void Form1View::tickClicked(ControlId list, int row) {
    app::ListModel& rows = model(list);
    // Ticks toggle only in a checkable model and only for a row within range, so a click outside
    // the rows (-1) does nothing.
    if (rows.checkable() && row >= 0 && row < rows.rowCount())
        rows.setChecked(row, !rows.isChecked(row));
}

void Form1View::listMouseDown(ControlId) {
    // Whatever list sent it, the event goes to the ListView1 procedure.
    run([this] { logic_->ListView1_MouseDown(); });
}

void Form1View::listItemClicked(ControlId, int) {
    run([this] { logic_->ListView1_ItemClick(); });
}

void Form1View::listMouseMoved(ControlId, int row, int screenY) {
    // Near the top or the bottom edge of the rows (within a row's height)
    // the logic scrolls the dragged entry on.
    HWND list = window_.list(IdListView1).handle();
    RECT rows{}, header{};
    // The client rectangle includes the column header; adding the header's height moves the top
    // edge down to the first row.
    GetClientRect(list, &rows);
    if (GetWindowRect(window_.list(IdListView1).header(), &header))
        rows.top += header.bottom - header.top;
    POINT at{0, screenY};
    ScreenToClient(list, &at);
    RECT first{};
    // 255 twips is the fallback row height when no row's rectangle is available, as in an empty
    // list.
    int rowHeight = window_.twipsToPixels(255);
    if (ListView_GetItemRect(list, ListView_GetTopIndex(list), &first, LVIR_BOUNDS))
        rowHeight = first.bottom - first.top;
    int edge = 0;
    // With rows.top 24, a row height of 17 and a bottom of 300: y below 41 gives -1 (scroll up), y
    // of 283 or more gives 1 (scroll down), anything else 0.
    if (at.y < rows.top + rowHeight)
        edge = -1;
    else if (at.y >= rows.bottom - rowHeight)
        edge = 1;
    run([this, row, edge] { logic_->ListView1_MouseMove(row, edge); });
}

void Form1View::listMouseUp(ControlId) {
    run([this] { logic_->ListView1_MouseUp(); });
}

void Form1View::undo(ControlId list) {
    // Any list other than ListView1 undoes in ListView2.
    if (list == IdListView1)
        run([this] { logic_->ListView1_Undo(); });
    else
        run([this] { logic_->ListView2_Undo(); });
}

void Form1View::filesDropped(const std::vector<std::wstring>& paths) {
    std::vector<std::string> names;
    for (const std::wstring& path : paths)
        names.push_back(utf8(path));
    // The paths are converted to UTF-8 first; `names` lives until run returns, so capturing it by
    // reference holds.
    run([this, &names] { logic_->ListView1_DragDrop(names); });
}

void Form1View::escape() {
    run([this] { logic_->Form_Escape(); });
}

void Form1View::closing() {
    run([this] { logic_->Form_Unload(); });
}

std::wstring Form1View::headerTip(ControlId list) {
    // Before the logic exists there is no model to ask, so the tip is empty.
    return logic_ ? wide(model(list).headerTip()) : std::wstring();
}

}  // namespace corvina::win32
