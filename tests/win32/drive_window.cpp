// Drives corvina.exe as a user would, by sending its controls the messages
// that clicks and typing send: list a file through "Add Files", type x and
// y, "Start Extracting", "Copy Results To Clipboard", then read the
// clipboard. A program of its own (not a test inside the window) so that
// the window runs exactly as it is shipped, with its real dialogs.
//
//   drive_window CORVINA_EXE
//
// Prints each step; exits 0 when the clipboard holds what the run found.
// Every wait is for something the window does, with a generous bound:
// under wine a first window can take many seconds.

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "win32/layout.h"

namespace {

using namespace corvina::win32;

DWORD childProcess = 0;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "drive_window: %s\n", why.c_str());
    std::exit(1);
}

std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// Waits until `found` gives a window, for at most two minutes.
HWND waitFor(const char* what, const std::function<HWND()>& found) {
    std::printf("waiting for %s\n", what);
    std::fflush(stdout);
    for (int tenth = 0; tenth < 1200; ++tenth) {
        if (HWND w = found())
            return w;
        DWORD code = 0;
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, childProcess);
        if (process != nullptr) {
            GetExitCodeProcess(process, &code);
            CloseHandle(process);
        }
        if (code != STILL_ACTIVE)
            fail(std::string("the window ended while waiting for ") + what);
        Sleep(100);
    }
    fail(std::string("gave up waiting for ") + what);
}

std::wstring classOf(HWND w) {
    wchar_t name[64] = {};
    GetClassNameW(w, name, 64);
    return name;
}

std::wstring textOf(HWND w) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
    const int n = GetWindowTextW(w, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return text;
}

// The visible top-level windows of the program under test.
std::vector<HWND> windowsOfChild() {
    std::vector<HWND> found;
    EnumWindows(
        [](HWND w, LPARAM list) -> BOOL {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == childProcess && IsWindowVisible(w))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The texts of a dialog's static controls: a message box's message.
std::wstring staticTexts(HWND dialog) {
    std::wstring all;
    EnumChildWindows(
        dialog,
        [](HWND w, LPARAM out) -> BOOL {
            if (classOf(w) == L"Static") {
                auto& text = *reinterpret_cast<std::wstring*>(out);
                text += textOf(w);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

HWND dialogOfChild(const std::function<bool(HWND)>& wanted = {}) {
    for (HWND w : windowsOfChild()) {
        if (classOf(w) == L"#32770" && (!wanted || wanted(w)))
            return w;
    }
    return nullptr;
}

// Waits for a message box, checks its text begins as expected and closes it
// with OK.
void answerMessage(const std::wstring& expectedStart) {
    HWND box = waitFor("a message box", [] { return dialogOfChild(); });
    const std::wstring text = staticTexts(box);
    std::printf("message: %s\n", narrow(text).c_str());
    if (text.rfind(expectedStart, 0) != 0)
        fail("expected a message starting \"" + narrow(expectedStart) + "\"");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    waitFor("the message box to close",
            [box]() -> HWND { return IsWindow(box) ? nullptr : GetDesktopWindow(); });
}

void click(HWND window, ControlId id) {
    PostMessageW(GetDlgItem(window, id), BM_CLICK, 0, 0);
}

void type(HWND box, const std::wstring& text) {
    for (wchar_t c : text)
        SendMessageW(box, WM_CHAR, c, 1);
}

std::wstring windowsPath(std::string path) {
    // A path of the build host under wine: its root is drive Z:.
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    std::wstring wide(path.begin(), path.end());
    for (wchar_t& c : wide) {
        if (c == L'/')
            c = L'\\';
    }
    return wide;
}

std::wstring clipboard() {
    std::wstring text;
    for (int attempt = 0; attempt < 50 && !OpenClipboard(nullptr); ++attempt)
        Sleep(100);
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        fail("usage: drive_window CORVINA_EXE");
    // A folder of our own: the input file, and the settings of a first start.
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder =
        std::wstring(temp) + L"corvina-drive-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring input = folder + L"\\rain.txt";
    std::ofstream(input.c_str(), std::ios::binary)
        << "The rain in Spain falls mainly on the plain.";
    SetEnvironmentVariableW(L"APPDATA", folder.c_str());

    std::wstring command = L"\"" + windowsPath(argv[1]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        fail("cannot start " + std::string(argv[1]));
    }
    childProcess = process.dwProcessId;

    HWND form = waitFor("the window", [] {
        for (HWND w : windowsOfChild()) {
            if (classOf(w) == kWindowClass)
                return w;
        }
        return HWND(nullptr);
    });

    // Add Files: the open dialog, the file's name typed into it, Open.
    click(form, IdPushButton1);
    HWND open = waitFor("the open dialog", [] {
        return dialogOfChild([](HWND w) {
            return GetDlgItem(w, 1148) != nullptr || GetDlgItem(w, 1152) != nullptr;
        });
    });
    HWND name = GetDlgItem(open, 1148) != nullptr ? GetDlgItem(open, 1148) : GetDlgItem(open, 1152);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(input.c_str()));
    PostMessageW(open, WM_COMMAND, IDOK, 0);
    waitFor("the file in the list", [form]() -> HWND {
        return SendMessageW(GetDlgItem(form, IdListView1), LVM_GETITEMCOUNT, 0, 0) == 1 ? form
                                                                                        : nullptr;
    });

    type(GetDlgItem(form, IdText1), L"p");
    type(GetDlgItem(form, IdText2), L"n");
    click(form, IdPushButton4);
    answerMessage(L"Done.");
    click(form, IdPushButton10);
    answerMessage(L"Results have been copied to the clipboard.");

    // On a first start x and y are kept in each result.
    const std::wstring expected = L"pain\r\nplain\r\n";
    const std::wstring copied = clipboard();
    std::printf("clipboard: %s\n", narrow(copied).c_str());

    PostMessageW(form, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0)
        fail("the window did not end when closed");
    if (copied != expected)
        fail("the clipboard does not hold \"pain\" and \"plain\", one a line");
    std::printf("ok\n");
    return 0;
}
