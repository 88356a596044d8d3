#pragma once
// Form1's controls as both windows lay them out: where each sits (twips,
// relative to its container), what it shows, in tab order; and the texts of
// the lists' tool tips. The windows differ in widgets, never in these.

#include <iterator>
#include <string_view>

namespace corvina::app {

enum class ControlKind { List, Button, Check, Text, Frame, Label, Combo };

struct ControlPlace {
    const char* name;
    ControlKind kind;
    const char* container;  // nullptr: the window
    const char* caption;
    int left, top, width, height;
};

inline constexpr ControlPlace kControls[] = {
    {"ListView1", ControlKind::List, nullptr, "", 120, 630, 7800, 1080},
    {"PushButton1", ControlKind::Button, nullptr, "Add Files", 120, 1780, 3840, 405},
    {"PushButton5", ControlKind::Button, nullptr, "Add All Files In Folder", 4080, 1780, 3840, 405},
    {"PushButton7", ControlKind::Button, nullptr, "Clear List", 120, 2310, 3840, 405},
    {"PushButton2", ControlKind::Button, nullptr, "Load Sample/Example Files", 4080, 2310, 3840,
     405},
    {"Check3", ControlKind::Check, "Frame4", "Keep duplicates", 240, 300, 1815, 255},
    {"PushButton4", ControlKind::Button, nullptr, "Start Extracting", 8040, 120, 7800, 405},
    {"ListView2", ControlKind::List, nullptr, "", 8040, 615, 7800, 5610},
    {"Frame4", ControlKind::Frame, nullptr, "Options", 120, 7050, 7800, 690},
    {"PushButton6", ControlKind::Button, nullptr, "Save Results As Text File", 8040, 6315, 3840,
     405},
    {"PushButton12", ControlKind::Button, nullptr, "Save Results With Comma", 12000, 6315, 3840,
     405},
    {"PushButton10", ControlKind::Button, nullptr, "Copy Results To Clipboard", 8040, 6825, 3840,
     405},
    {"PushButton9", ControlKind::Button, nullptr, "Clear Results", 12000, 6825, 3840, 405},
    {"PushButton11", ControlKind::Button, nullptr, "Help", 120, 120, 7800, 405},
    {"PushButton21", ControlKind::Button, nullptr, "Load List Of Files From Text File", 120, 2820,
     3840, 405},
    {"PushButton22", ControlKind::Button, nullptr, "Help", 4080, 2820, 3840, 405},
    {"Check4", ControlKind::Check, "Frame4", "Put filename next to results", 2280, 300, 2655, 255},
    {"PushButton19", ControlKind::Button, nullptr, "Remove Results Containing X", 8040, 7335, 3840,
     405},
    {"PushButton20", ControlKind::Button, nullptr, "Remove Results Not Containing X", 12000, 7335,
     3840, 405},
    {"Frame1", ControlKind::Frame, nullptr, "and y", 120, 5040, 7800, 1245},
    {"Text2", ControlKind::Text, "Frame1", "", 240, 300, 7320, 765},
    {"Frame2", ControlKind::Frame, nullptr, "Extract between x..", 120, 3750, 7800, 1245},
    {"Text1", ControlKind::Text, "Frame2", "", 240, 300, 7320, 765},
    {"Frame3", ControlKind::Frame, nullptr, "Include Option", 120, 6330, 7800, 690},
    {"Check1", ControlKind::Check, "Frame3", "Include x text in results", 240, 300, 2535, 255},
    {"Check2", ControlKind::Check, "Frame3", "Include y text in results", 3120, 300, 3015, 255},
    {"PushButton3", ControlKind::Button, nullptr, "Remove Results Containing X", 120, 3330, 3840,
     405},
    {"PushButton8", ControlKind::Button, nullptr, "Remove Results Not Containing X", 4080, 3330,
     3840, 405},
    // "Read files as": the drop-down in the free end of the options row,
    // its caption above it, level with the frame's own.
    {"Label1", ControlKind::Label, "Frame4", "Read files as", 5160, 0, 2400, 240},
    {"Combo1", ControlKind::Combo, "Frame4", "", 5160, 285, 2400, 300},
};

// The client area, and the width of each list's one column (twips).
inline constexpr int kClientWidth = 15960, kClientHeight = 7860;
inline constexpr int kColumnWidth = 7000;

inline constexpr char kFileListTip[] =
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of "
    "window to reveal full names.";
inline constexpr char kResultListTip[] =
    "Move | line to right and out of window to reveal full names.";

// The place of the control of that name in kControls, or -1.
constexpr int controlIndex(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kControls)); ++i) {
        if (name == kControls[i].name)
            return i;
    }
    return -1;
}

}  // namespace corvina::app
