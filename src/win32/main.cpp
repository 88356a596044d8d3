// corvina.exe: Form1 as a native window over the window's logic.

#include <windows.h>

#include <ole2.h>

#include "os/program.h"
#include "win32/form1_view.h"
#include "win32/main_window.h"

namespace {

int runWindow(HINSTANCE instance, int show) {
    corvina::win32::Form1View view;
    if (!view.open(instance, show))
        return 1;
    // "Open with" and a shortcut's arguments: the files the window starts
    // with, listed in view.
    view.listCommandLinePaths(corvina::os::programArguments(0, nullptr));
    return view.run();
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
