#pragma once
// The window's modal interactions, as Windows shows them: message boxes, the
// text-input prompt, the common open and save dialogs and the folder browser.
// Each takes and returns plain texts, so the view maps them onto the logic's
// own requests and answers.

#include <windows.h>

#include <string>
#include <vector>

namespace corvina::win32 {

enum class BoxIcon { None, Warning };
enum class BoxButtons { Ok, YesNo };
// Escape: a box with OK alone closed with Escape or its close button.
enum class BoxAnswer { Ok, Yes, No, Escape };

BoxAnswer messageBox(HWND owner, const std::wstring& text, const std::wstring& title, BoxIcon icon,
                     BoxButtons buttons);

// The typed text; `cancelled` is set when the prompt was closed without OK.
std::wstring prompt(HWND owner, const std::wstring& text, const std::wstring& title,
                    const std::wstring& proposed, bool& cancelled);

// The open dialog with several files allowed. `filter` is "Description
// (pattern)". The answer, as the dialog leaves it: one path, or the folder
// and each chosen name separated by NUL characters; empty when cancelled.
// `tooMany` is set when the selection does not fit `bufferSize` characters.
std::wstring openFiles(HWND owner, const std::wstring& title, const std::wstring& filter,
                       bool multiSelect, int bufferSize, bool& tooMany);

// The save dialog: the chosen path (empty when cancelled) and the filter
// entry (from 0) chosen in it. `filters` are "Description (pattern)"
// entries; the dialog asks nothing about overwriting.
std::wstring saveFile(HWND owner, const std::wstring& title,
                      const std::vector<std::wstring>& filters, int& filterIndex);

// The folder browser, opened at `startFolder` (empty: its own default); the
// chosen folder, or empty when cancelled.
std::wstring browseForFolder(HWND owner, const std::wstring& title,
                             const std::wstring& startFolder);

}  // namespace corvina::win32
