#pragma once
// The clipboard, as plain Unicode text (CF_UNICODETEXT).

#include <windows.h>

#include <string>

namespace corvina::win32 {

// Empties the clipboard and puts `text` on it; false when the clipboard
// could not be opened or would not take it (GetLastError() says why).
bool setClipboardText(HWND owner, const std::wstring& text);
// Empties the clipboard.
bool clearClipboard(HWND owner);
// The clipboard's text, or empty when it holds none.
std::wstring clipboardText(HWND owner);

}  // namespace corvina::win32
