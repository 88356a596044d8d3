// Start-up and end of the window.

#include <algorithm>
#include <stdexcept>

#include "app/dialogs.h"
#include "app/error_report.h"
#include "app/event_loop.h"
#include "app/form1.h"
#include "app/program_folder.h"
#include "app/settings_store.h"
#include "os/files.h"

namespace corvina::app {

namespace {

constexpr char kProductName[] = "Corvina";

bool fileThere(const std::string& path) {
    os::FileInfo info;
    return os::pathInfo(path, info);
}

// The window, its frames and check boxes take the button-face colour when
// the skin file is beside the program. There is no skin engine to hand the
// file to: the colours are the skin.
void ApplySkin(View& view) {
    os::FileInfo info;
    const std::string skin = besideProgram(view.programFolder(), "x/o.cjs");
    if (!os::pathInfo(skin, info) || info.kind != os::Kind::File)
        return;
    view.applySkin();
}

// The title is the product name without its last word, shortened to at
// most 40 characters at word boundaries. A one-word name stays whole.
void SetApplicationTitle() {
    std::string title = kProductName;
    if (title.find(' ') != std::string::npos) {
        do {
            title.erase(title.rfind(' '));
        } while (title.size() > 40 && title.find(' ') != std::string::npos);
    }
    // Only the dialogs and messages take it: the window's own caption
    // already names the program in the task list.
    setApplicationTitle(title);
}

// What is shown of a stored value in a report: a hand-edited file may hold
// anything, a megabyte included. Cut between characters, not inside one.
std::string shown(const std::string& value) {
    constexpr int kMost = 40;
    std::size_t end = 0;
    for (int n = 0; end < value.size() && n < kMost; ++n) {
        ++end;
        while (end < value.size() && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
            ++end;
    }
    return end == value.size() ? value : value.substr(0, end) + "...";
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// What a stored check-box text says as a whole number: false when it is no
// number, or one with a fraction ("1.5"). A whole number may be written in
// any decimal form ("1", " 1", "+1", "1.0", "1e0", "0.1e1"); `state` is then
// 0 or 1, or -1 for any other whole number.
bool wholeNumber(const std::string& text, int& state) {
    std::size_t from = 0, to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    const std::string number = text.substr(from, to - from);
    std::size_t i = 0;
    const bool negative = i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '-' || number[i] == '+'))
        ++i;
    std::string digits;  // the mantissa's digits, the point left out
    std::ptrdiff_t point = -1;
    for (; i < number.size(); ++i) {
        if (isDigit(number[i]))
            digits += number[i];
        else if (number[i] == '.' && point < 0)
            point = static_cast<std::ptrdiff_t>(digits.size());
        else
            break;
    }
    if (digits.empty())
        return false;
    const auto count = static_cast<std::ptrdiff_t>(digits.size());
    if (point < 0)
        point = count;
    if (i < number.size()) {  // only an exponent may follow
        if (number[i] != 'e' && number[i] != 'E')
            return false;
        ++i;
        const bool down = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+'))
            ++i;
        if (i == number.size())
            return false;
        // A shift beyond the digits there are changes nothing more: the
        // exponent is counted only that far.
        const std::ptrdiff_t most = count + 1;
        std::ptrdiff_t shift = 0;
        for (; i < number.size(); ++i) {
            if (!isDigit(number[i]))
                return false;
            shift = std::min(most, shift * 10 + (number[i] - '0'));
        }
        point += down ? -shift : shift;
    }
    // Whole when no digit after the point is other than 0.
    for (std::ptrdiff_t d = std::max<std::ptrdiff_t>(point, 0); d < count; ++d) {
        if (digits[static_cast<std::size_t>(d)] != '0')
            return false;
    }
    std::string whole =
        point <= 0 ? std::string() : digits.substr(0, static_cast<std::size_t>(point));
    whole.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(point - count, 0)), '0');
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    state = whole.empty() ? 0 : whole == "1" && !negative ? 1 : -1;
    return true;
}

// A check box's stored state: "0" clear, "1" ticked. Anything else fails,
// so that the step is reported and the box keeps its designed state.
bool storedCheckState(const std::string& key, int defaultState) {
    const std::string stored = readSetting(key, std::to_string(defaultState));
    int state = 0;
    if (!wholeNumber(stored, state)) {
        throw std::runtime_error("Type mismatch: the stored value of \"" + key +
                                 "\" is not a whole number: \"" + shown(stored) + "\"");
    }
    if (state != 0 && state != 1) {
        throw std::runtime_error("Invalid property value: the stored value of \"" + key +
                                 "\" is neither 0 nor 1: \"" + shown(stored) + "\"");
    }
    return state == 1;
}

// A box takes the stored text only when it differs, as a typed change would:
// setting the same text again is no change and writes nothing.
void restoreText(View& view, TextBox box, const std::string& stored) {
    if (view.text(box) != stored)
        view.setText(box, stored);
}

}  // namespace

void Form1::Form_Load() {
    Procedure p("in Tessel2021/08/31.Form1.Form_Load ");
    setLoading(true);
    struct Loaded {
        Form1& form;
        ~Loaded() { form.setLoading(false); }
    } loaded{*this};
    p.at(100, [&] { ApplySkin(view_); });
    // The hand that the pointer shows over the buttons; without the file the
    // window shows the platform's own pointing hand.
    std::string hand;
    if (p.test(102, [&] {
            hand = besideProgram(view_.programFolder(), "HAND-M.CUR");
            return fileThere(hand);
        })) {
        p.at(104, [&] { view_.setPointerPicture(hand); });
    }
    // The sample files are listed once, at the first start.
    if (p.test(106, [&] { return readSetting("Snapshot").empty(); }))
        p.at(106, [&] { BuildSampleList(); });
    p.at(122, [&] {
        caption_.clear();
        SetApplicationTitle();
    });
    p.at(124, [&] { fileList_.setHeader("File(s)"); });
    p.at(126, [&] { view_.setColumnWidth(ListId::ListView1, 7000); });
    p.at(128, [&] { results_.setHeader("Results"); });
    p.at(130, [&] { view_.setColumnWidth(ListId::ListView2, 7000); });
    // x, y and the options as they were left. The keys cross over (the box
    // Check4 is kept under "Check1"): values stored by earlier runs depend on
    // these names. A restored value that differs from the box's designed
    // state goes through the box's change procedure and is written back.
    p.at(132, [&] { restoreText(view_, TextBox::Text1, readSetting("Text3")); });
    p.at(134, [&] { restoreText(view_, TextBox::Text2, readSetting("Text4")); });
    p.at(136, [&] { view_.setTicked(Tick::Check3, storedCheckState("Check3", 0)); });
    p.at(138, [&] { view_.setTicked(Tick::Check4, storedCheckState("Check1", 0)); });
    p.at(140, [&] { view_.setTicked(Tick::Check1, storedCheckState("Check21", 1)); });
    p.at(142, [&] { view_.setTicked(Tick::Check2, storedCheckState("Check22", 1)); });
    // How files are read, as last chosen ("Read files as").
    p.at(144, [&] { restoreEncodingChoice(); });
}

void Form1::Form_Unload() {
    // Ends the program at once; every setting has been saved as it changed.
    endProgram();
}

}  // namespace corvina::app
