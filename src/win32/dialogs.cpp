#include "dialogs.h"

#include <cderr.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

namespace corvina::win32 {

namespace {

// "Text files (*.txt)" to the pair the common dialogs want: the whole entry
// as its description and what stands between its last parentheses as the
// pattern ("*.*" when it has none).
void appendFilter(std::wstring& out, const std::wstring& entry) {
    const auto open = entry.rfind(L'(');
    const auto close = entry.rfind(L')');
    std::wstring pattern = L"*.*";
    if (open != std::wstring::npos && close != std::wstring::npos && close > open + 1)
        pattern = entry.substr(open + 1, close - open - 1);
    for (wchar_t& c : pattern) {
        if (c == L' ')
            c = L';';
    }
    out += entry;
    out += L'\0';
    out += pattern;
    out += L'\0';
}

// A box with OK alone answers OK to Escape and to its close button too; the
// logic tells them apart (Escape on an error report stops the command). Both
// reach the box as the command IDCANCEL, which a hook on the box notes.
thread_local bool boxEscaped = false;

LRESULT CALLBACK watchBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)
        boxEscaped = true;
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(box, watchBox, 1);
    return DefSubclassProc(box, message, wParam, lParam);
}

LRESULT CALLBACK boxCreated(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const auto* created = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
        if (created->lpcs->lpszClass == MAKEINTATOM(32770))  // the dialog class
            SetWindowSubclass(reinterpret_cast<HWND>(wParam), watchBox, 1, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

BoxAnswer messageBox(HWND owner, const std::wstring& text, const std::wstring& title, BoxIcon icon,
                     BoxButtons buttons) {
    UINT style = MB_APPLMODAL | MB_SETFOREGROUND;
    style |= buttons == BoxButtons::YesNo ? MB_YESNO : MB_OK;
    if (icon == BoxIcon::Warning)
        style |= MB_ICONEXCLAMATION;
    boxEscaped = false;
    HHOOK hook = SetWindowsHookExW(WH_CBT, boxCreated, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxW(owner, text.c_str(), title.c_str(), style);
    if (hook != nullptr)
        UnhookWindowsHookEx(hook);
    switch (answer) {
        case IDYES:
            return BoxAnswer::Yes;
        case IDNO:
            return BoxAnswer::No;
        default:
            return buttons == BoxButtons::Ok && boxEscaped ? BoxAnswer::Escape : BoxAnswer::Ok;
    }
}

std::wstring openFiles(HWND owner, const std::wstring& title, const std::wstring& filter,
                       bool multiSelect, int bufferSize, bool& tooMany) {
    tooMany = false;
    std::wstring filters;
    appendFilter(filters, filter);
    filters += L'\0';
    std::wstring buffer(static_cast<std::size_t>(bufferSize > 2 ? bufferSize : 2), L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filters.c_str();
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (multiSelect)
        ofn.Flags |= OFN_ALLOWMULTISELECT;
    if (!GetOpenFileNameW(&ofn)) {
        tooMany = CommDlgExtendedError() == FNERR_BUFFERTOOSMALL;
        return {};
    }
    // The answer ends at the first pair of NULs: one path, or the folder
    // followed by each name.
    std::size_t end = 0;
    while (end + 1 < buffer.size() && !(buffer[end] == L'\0' && buffer[end + 1] == L'\0'))
        ++end;
    return buffer.substr(0, end);
}

std::wstring saveFile(HWND owner, const std::wstring& title,
                      const std::vector<std::wstring>& filters, int& filterIndex) {
    std::wstring filterText;
    for (const std::wstring& entry : filters)
        appendFilter(filterText, entry);
    filterText += L'\0';
    std::wstring buffer(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filterText.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(filterIndex + 1);
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (!GetSaveFileNameW(&ofn))
        return {};
    filterIndex = ofn.nFilterIndex > 0 ? static_cast<int>(ofn.nFilterIndex) - 1 : 0;
    return buffer.c_str();
}

namespace {

int CALLBACK startAt(HWND browser, UINT message, LPARAM, LPARAM folder) {
    if (message == BFFM_INITIALIZED && folder != 0)
        SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, folder);
    return 0;
}

}  // namespace

// The program has called OleInitialize (main.cpp): the browser of the newer
// style needs it.
std::wstring browseForFolder(HWND owner, const std::wstring& title,
                             const std::wstring& startFolder) {
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    if (!startFolder.empty()) {
        info.lpfn = startAt;
        info.lParam = reinterpret_cast<LPARAM>(startFolder.c_str());
    }
    std::wstring chosen;
    if (PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info)) {
        wchar_t path[MAX_PATH * 4] = {};
        if (SHGetPathFromIDListW(list, path))
            chosen = path;
        CoTaskMemFree(list);
    }
    return chosen;
}

}  // namespace corvina::win32
