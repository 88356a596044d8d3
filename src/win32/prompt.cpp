// The text-input prompt: the question above, OK and Cancel to its right, the
// answer's box below, as Windows programs have long asked for one line. Built
// as an in-memory dialog template, so the program needs no resource script
// for it.

#include <cstdint>
#include <vector>

#include "dialogs.h"

namespace corvina::win32 {

namespace {

// The ids of the static text and the answer's box. OK and Cancel keep IDOK and IDCANCEL, so the
// dialog manager sends Enter and Escape to the same WM_COMMAND cases as the buttons.
constexpr int kPromptId = 100, kAnswerId = 101;

// Lays out a DLGTEMPLATE in 16-bit units. The header words must be appended first, in the order
// the system reads them, and only then each item().
class Template {
  public:
    void word(std::uint16_t w) { data_.push_back(w); }
    // The low half goes first, so the DWORD lands little-endian. For example, 0x50000000 is stored
    // as 0x0000 and then 0x5000.
    void dword(std::uint32_t d) {
        word(static_cast<std::uint16_t>(d & 0xFFFF));
        word(static_cast<std::uint16_t>(d >> 16));
    }
    // A NUL-terminated UTF-16 string. An empty string takes one zero word.
    void text(const std::wstring& s) {
        for (wchar_t c : s)
            word(static_cast<std::uint16_t>(c));
        word(0);
    }
    // Each item must start on a 4-byte boundary. Since data_ counts 2-byte units, an odd count
    // means two bytes short, so one zero word pads it.
    void align() {
        if (data_.size() % 2 != 0)
            word(0);
    }
    // One control; `atom`: 0x80 button, 0x81 edit, 0x82 static.
    void item(DWORD style, short x, short y, short cx, short cy, int id, std::uint16_t atom,
              const std::wstring& caption) {
        align();
        // WS_CHILD and WS_VISIBLE are forced on every item. The next word pair is the extended
        // style, left at 0.
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        word(static_cast<std::uint16_t>(x));
        word(static_cast<std::uint16_t>(y));
        word(static_cast<std::uint16_t>(cx));
        word(static_cast<std::uint16_t>(cy));
        word(static_cast<std::uint16_t>(id));
        // 0xFFFF says the following word is a predefined class atom rather than a class name
        // string.
        word(0xFFFF);
        word(atom);
        text(caption);
        // The size of the creation data, which is none.
        word(0);
    }
    // Valid only while this Template lives and nothing more is appended, since a push_back may
    // move the buffer.
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(data_.data()); }

  private:
    std::vector<std::uint16_t> data_;
};

// Points into prompt()'s own arguments, which outlive the modal dialog. answer is filled only on
// OK.
struct PromptState {
    const std::wstring* text;
    const std::wstring* proposed;
    std::wstring answer;
};

INT_PTR CALLBACK promptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<PromptState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            state = reinterpret_cast<PromptState*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            // Line breaks may come as a lone "\r"; a static control wants
            // "\r\n".
            std::wstring shown;
            // "a\rb" becomes "a\r\nb", a trailing "\r" gains its "\n", and an existing "\r\n" is
            // left as it is.
            for (std::size_t i = 0; i < state->text->size(); ++i) {
                const wchar_t c = (*state->text)[i];
                shown += c;
                if (c == L'\r' && (i + 1 == state->text->size() || (*state->text)[i + 1] != L'\n'))
                    shown += L'\n';
            }
            SetDlgItemTextW(dialog, kPromptId, shown.c_str());
            SetDlgItemTextW(dialog, kAnswerId, state->proposed->c_str());
            HWND answer = GetDlgItem(dialog, kAnswerId);
            // Selects the whole proposed answer, so typing replaces it.
            SendMessageW(answer, EM_SETSEL, 0, -1);
            SetFocus(answer);
            return FALSE;  // the focus is set
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                HWND answer = GetDlgItem(dialog, kAnswerId);
                // One unit more for the terminating NUL that GetWindowTextW writes. The resize
                // then drops that NUL again.
                std::wstring typed(static_cast<std::size_t>(GetWindowTextLengthW(answer)) + 1,
                                   L'\0');
                GetWindowTextW(answer, typed.data(), static_cast<int>(typed.size()));
                typed.resize(typed.size() - 1);
                state->answer = typed;
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            break;
    }
    // Unhandled messages get the dialog manager's default processing.
    return FALSE;
}

}  // namespace

std::wstring prompt(HWND owner, const std::wstring& text, const std::wstring& title,
                    const std::wstring& proposed, bool& cancelled) {
    Template t;
    // DS_SETFONT requires the point size and typeface right after the title, which is why those
    // come after it.
    t.dword(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.dword(0);
    // Must equal the number of item() calls below.
    t.word(4);  // controls
    // x and y are 0 because DS_CENTER places the dialog. It is 262 by 100 dialog units.
    t.word(0);
    t.word(0);
    t.word(262);
    t.word(100);
    t.word(0);  // no menu
    t.word(0);  // the standard dialog class
    t.text(title);
    t.word(8);
    t.text(L"MS Shell Dlg");
    // The prompt sits on the left, 190 wide. The buttons sit to its right at x 205, and the answer
    // spans the bottom: 7 + 248 leaves a margin of 7 in 262.
    t.item(SS_LEFT | SS_NOPREFIX, 7, 7, 190, 64, kPromptId, 0x82, L"");
    t.item(BS_DEFPUSHBUTTON | WS_TABSTOP, 205, 7, 50, 14, IDOK, 0x80, L"OK");
    t.item(BS_PUSHBUTTON | WS_TABSTOP, 205, 25, 50, 14, IDCANCEL, 0x80, L"Cancel");
    t.item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 78, 248, 13, kAnswerId, 0x81, L"");
    // Lives on this stack frame through the whole modal call, which promptProc relies on.
    PromptState state{&text, &proposed, {}};
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.get(), owner,
                                                   promptProc, reinterpret_cast<LPARAM>(&state));
    // Any result but IDOK counts as cancelled and yields an empty string. That covers Cancel,
    // Escape, the close box, and a dialog that could not be made.
    cancelled = result != IDOK;
    return cancelled ? std::wstring() : state.answer;
}

}  // namespace corvina::win32
