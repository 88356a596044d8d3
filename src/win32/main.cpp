// corvina.exe: Form1 as a native window over the window's logic.

#include <windows.h>

#include <ole2.h>

#include "os/program.h"
#include "win32/form1_view.h"
#include "win32/main_window.h"

namespace {

#ifndef CORVINA_WINDOW_LOGIC
// Until src/app holds every procedure of Form1, the window shows its layout
// and its lists' columns, and nothing it is asked to do has an effect.
class LayoutOnly : public corvina::win32::WindowEvents {
  public:
    void clicked(corvina::win32::ControlId) override {}
    void textChanged(corvina::win32::ControlId) override {}
    void checkChanged(corvina::win32::ControlId) override {}
    void comboChosen(int) override {}
    void pointerMoved(corvina::win32::ControlId) override {}
    void listKeyDown(corvina::win32::ControlId, int) override {}
    void listDoubleClicked(corvina::win32::ControlId) override {}
    void tickClicked(corvina::win32::ControlId, int) override {}
    void listMouseDown(corvina::win32::ControlId) override {}
    void listItemClicked(corvina::win32::ControlId, int) override {}
    void listMouseMoved(corvina::win32::ControlId, int, int) override {}
    void listMouseUp(corvina::win32::ControlId) override {}
    void undo(corvina::win32::ControlId) override {}
    void filesDropped(const std::vector<std::wstring>&) override {}
    void escape() override {}
    void closing() override {}
    std::wstring headerTip(corvina::win32::ControlId) override { return {}; }
};
#endif

int runWindow(HINSTANCE instance, int show) {
#ifdef CORVINA_WINDOW_LOGIC
    corvina::win32::Form1View view;
    if (!view.open(instance, show))
        return 1;
    // "Open with" and a shortcut's arguments: the files the window starts
    // with, listed in view.
    view.listCommandLinePaths(corvina::os::programArguments(0, nullptr));
    return view.run();
#else
    using namespace corvina::win32;
    LayoutOnly events;
    MainWindow window(events);
    if (!window.create(instance))
        return 1;
    window.setColumnTitle(IdListView1, L"File(s)");
    window.setColumnTitle(IdListView2, L"Results");
    window.show(show);
    return window.run();
#endif
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // The folder browser of the newer style wants OLE on this thread.
    const HRESULT ole = OleInitialize(nullptr);
    const int status = runWindow(instance, show);
    if (SUCCEEDED(ole))
        OleUninitialize();
    return status;
}
