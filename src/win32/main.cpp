// corvina.exe: Form1 as a native window.

#include <windows.h>

#include "win32/main_window.h"

namespace {

using namespace corvina::win32;

class NoEvents : public WindowEvents {
  public:
    void clicked(ControlId) override {}
    void textChanged(ControlId) override {}
    void checkChanged(ControlId) override {}
    void comboChosen(int) override {}
    void pointerMoved(ControlId) override {}
    void listKeyDown(ControlId, int) override {}
    void listDoubleClicked(ControlId) override {}
    void tickClicked(ControlId, int) override {}
    void listMouseDown(ControlId) override {}
    void listItemClicked(ControlId, int) override {}
    void listMouseMoved(ControlId, int, int) override {}
    void listMouseUp(ControlId) override {}
    void undo(ControlId) override {}
    void filesDropped(const std::vector<std::wstring>&) override {}
    void escape() override {}
    void closing() override {}
    std::wstring headerTip(ControlId) override { return {}; }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    NoEvents events;
    MainWindow window(events);
    if (!window.create(instance))
        return 1;
    window.list(IdListView1)
        .addColumn(L"File(s)", window.twipsToPixels(corvina::app::kColumnWidth));
    window.list(IdListView2)
        .addColumn(L"Results", window.twipsToPixels(corvina::app::kColumnWidth));
    window.show(show);
    return window.run();
}
