#pragma once
// The window's controls: where each sits (twips, relative to its container),
// what it shows, and its control id. Listed in tab order. The driver test
// finds the controls by these ids.

namespace corvina::win32 {

enum class Kind { List, Button, Check, Text, Frame, Label, Combo };

enum ControlId : int {
    IdListView1 = 1001,
    IdListView2,
    IdPushButton1,
    IdPushButton2,
    IdPushButton3,
    IdPushButton4,
    IdPushButton5,
    IdPushButton6,
    IdPushButton7,
    IdPushButton8,
    IdPushButton9,
    IdPushButton10,
    IdPushButton11,
    IdPushButton12,
    IdPushButton19,
    IdPushButton20,
    IdPushButton21,
    IdPushButton22,
    IdCheck1,
    IdCheck2,
    IdCheck3,
    IdCheck4,
    IdText1,
    IdText2,
    IdFrame1,
    IdFrame2,
    IdFrame3,
    IdFrame4,
    IdLabel1,
    IdCombo1,
};

struct Control {
    const char* name;
    ControlId id;
    Kind kind;
    ControlId container;  // 0: the window
    const char* caption;
    int left, top, width, height;
};

inline constexpr ControlId kWindow = ControlId(0);

inline constexpr Control kControls[] = {
    {"ListView1", IdListView1, Kind::List, kWindow, "", 120, 630, 7800, 1080},
    {"PushButton1", IdPushButton1, Kind::Button, kWindow, "Add Files", 120, 1780, 3840, 405},
    {"PushButton5", IdPushButton5, Kind::Button, kWindow, "Add All Files In Folder", 4080, 1780,
     3840, 405},
    {"PushButton7", IdPushButton7, Kind::Button, kWindow, "Clear List", 120, 2310, 3840, 405},
    {"PushButton2", IdPushButton2, Kind::Button, kWindow, "Load Sample/Example Files", 4080, 2310,
     3840, 405},
    {"Check3", IdCheck3, Kind::Check, IdFrame4, "Keep duplicates", 240, 300, 1815, 255},
    {"PushButton4", IdPushButton4, Kind::Button, kWindow, "Start Extracting", 8040, 120, 7800, 405},
    {"ListView2", IdListView2, Kind::List, kWindow, "", 8040, 615, 7800, 5610},
    {"Frame4", IdFrame4, Kind::Frame, kWindow, "Options", 120, 7050, 7800, 690},
    {"PushButton6", IdPushButton6, Kind::Button, kWindow, "Save Results As Text File", 8040, 6315,
     3840, 405},
    {"PushButton12", IdPushButton12, Kind::Button, kWindow, "Save Results With Comma", 12000, 6315,
     3840, 405},
    {"PushButton10", IdPushButton10, Kind::Button, kWindow, "Copy Results To Clipboard", 8040, 6825,
     3840, 405},
    {"PushButton9", IdPushButton9, Kind::Button, kWindow, "Clear Results", 12000, 6825, 3840, 405},
    {"PushButton11", IdPushButton11, Kind::Button, kWindow, "Help", 120, 120, 7800, 405},
    {"PushButton21", IdPushButton21, Kind::Button, kWindow, "Load List Of Files From Text File",
     120, 2820, 3840, 405},
    {"PushButton22", IdPushButton22, Kind::Button, kWindow, "Help", 4080, 2820, 3840, 405},
    {"Check4", IdCheck4, Kind::Check, IdFrame4, "Put filename next to results", 2280, 300, 2655,
     255},
    {"PushButton19", IdPushButton19, Kind::Button, kWindow, "Remove Results Containing X", 8040,
     7335, 3840, 405},
    {"PushButton20", IdPushButton20, Kind::Button, kWindow, "Remove Results Not Containing X",
     12000, 7335, 3840, 405},
    {"Frame1", IdFrame1, Kind::Frame, kWindow, "and y", 120, 5040, 7800, 1245},
    {"Text2", IdText2, Kind::Text, IdFrame1, "", 240, 300, 7320, 765},
    {"Frame2", IdFrame2, Kind::Frame, kWindow, "Extract between x..", 120, 3750, 7800, 1245},
    {"Text1", IdText1, Kind::Text, IdFrame2, "", 240, 300, 7320, 765},
    {"Frame3", IdFrame3, Kind::Frame, kWindow, "Include Option", 120, 6330, 7800, 690},
    {"Check1", IdCheck1, Kind::Check, IdFrame3, "Include x text in results", 240, 300, 2535, 255},
    {"Check2", IdCheck2, Kind::Check, IdFrame3, "Include y text in results", 3120, 300, 3015, 255},
    {"PushButton3", IdPushButton3, Kind::Button, kWindow, "Remove Results Containing X", 120, 3330,
     3840, 405},
    {"PushButton8", IdPushButton8, Kind::Button, kWindow, "Remove Results Not Containing X", 4080,
     3330, 3840, 405},
    // "Read files as": the drop-down in the free end of the options row,
    // its caption above it, level with the frame's own.
    {"Label1", IdLabel1, Kind::Label, IdFrame4, "Read files as", 5160, 0, 2400, 240},
    {"Combo1", IdCombo1, Kind::Combo, IdFrame4, "", 5160, 285, 2400, 300},
};

inline constexpr int kClientWidth = 15960, kClientHeight = 7860;  // twips
inline constexpr int kColumnWidth = 7000;                         // each list's one column

inline constexpr char kFileListTip[] =
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of "
    "window to reveal full names.";
inline constexpr char kResultListTip[] =
    "Move | line to right and out of window to reveal full names.";

// The class of the main window, by which the driver test finds it.
inline constexpr wchar_t kWindowClass[] = L"Corvina.Form1";

}  // namespace corvina::win32
