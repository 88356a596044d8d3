#pragma once
// The controls of app/layout.h as the Win32 window knows them: by control
// id, 1001 and up in tab order. The driver test finds the controls by these
// ids.

#include <string_view>

#include "app/layout.h"

namespace corvina::win32 {

using ControlId = int;
inline constexpr ControlId kWindow = 0;  // the window itself, not a control

constexpr ControlId controlId(std::string_view name) {
    return 1001 + app::controlIndex(name);
}

// The control of that id, or nullptr.
inline const app::ControlPlace* placeOf(ControlId id) {
    const int index = id - 1001;
    if (index < 0 || index >= static_cast<int>(std::size(app::kControls)))
        return nullptr;
    return &app::kControls[index];
}

inline bool isKind(ControlId id, app::ControlKind kind) {
    const app::ControlPlace* place = placeOf(id);
    return place != nullptr && place->kind == kind;
}

inline constexpr ControlId IdListView1 = controlId("ListView1"),
                           IdListView2 = controlId("ListView2"),
                           IdPushButton1 = controlId("PushButton1"),
                           IdPushButton2 = controlId("PushButton2"),
                           IdPushButton3 = controlId("PushButton3"),
                           IdPushButton4 = controlId("PushButton4"),
                           IdPushButton5 = controlId("PushButton5"),
                           IdPushButton6 = controlId("PushButton6"),
                           IdPushButton7 = controlId("PushButton7"),
                           IdPushButton8 = controlId("PushButton8"),
                           IdPushButton9 = controlId("PushButton9"),
                           IdPushButton10 = controlId("PushButton10"),
                           IdPushButton11 = controlId("PushButton11"),
                           IdPushButton12 = controlId("PushButton12"),
                           IdPushButton19 = controlId("PushButton19"),
                           IdPushButton20 = controlId("PushButton20"),
                           IdPushButton21 = controlId("PushButton21"),
                           IdPushButton22 = controlId("PushButton22"),
                           IdCheck1 = controlId("Check1"), IdCheck2 = controlId("Check2"),
                           IdCheck3 = controlId("Check3"), IdCheck4 = controlId("Check4"),
                           IdText1 = controlId("Text1"), IdText2 = controlId("Text2"),
                           IdCombo1 = controlId("Combo1");

// The class of the main window, by which the driver test finds it.
inline constexpr wchar_t kWindowClass[] = L"Corvina.Form1";

}  // namespace corvina::win32
