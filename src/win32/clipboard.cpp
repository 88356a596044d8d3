#include "clipboard.h"

#include <cstring>

namespace corvina::win32 {

namespace {

// Another program may hold the clipboard for a moment; a few tries over a
// few tenths of a second get it when it is only busy.
bool openClipboard(HWND owner) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(owner))
            return true;
        Sleep(30);
    }
    return false;
}

}  // namespace

bool setClipboardText(HWND owner, const std::wstring& text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr)
        return false;
    void* target = GlobalLock(memory);
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(memory);
    if (!openClipboard(owner)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!placed)
        GlobalFree(memory);  // still ours
    CloseClipboard();
    return placed;
}

bool clearClipboard(HWND owner) {
    if (!openClipboard(owner))
        return false;
    EmptyClipboard();
    CloseClipboard();
    return true;
}

std::wstring clipboardText(HWND owner) {
    if (!openClipboard(owner))
        return {};
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace corvina::win32
