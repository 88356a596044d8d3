#pragma once
// The Win32 window as the logic's view: it shows what app::Form1 tells it,
// hands every event to the procedure of its given name, and answers the
// logic's modal dialogs with the Windows ones. No rule of the program lives
// here.

#include <windows.h>

#include <memory>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/list_model.h"
#include "app/view.h"
#include "win32/main_window.h"

namespace corvina::win32 {

class Form1View : public app::View, public app::Dialogs, public WindowEvents {
  public:
    Form1View();
    ~Form1View() override;

    // Creates the window, starts the logic (Form_Load) and shows the window.
    bool open(HINSTANCE instance, int show);
    int run() { return window_.run(); }
    // The paths from the command line, listed once the window shows.
    void listCommandLinePaths(const std::vector<std::string>& paths);

    // app::View
    std::string text(app::TextBox box) const override;
    void setText(app::TextBox box, const std::string& text) override;
    bool isTicked(app::Tick tick) const override;
    void setTicked(app::Tick tick, bool ticked) override;
    void setReadAsChoices(const std::vector<std::string>& entries) override;
    int readAsIndex() const override;
    void setReadAsIndex(int index) override;
    void setCaption(const std::string& caption) override;
    void showPointer(app::Pointer pointer) override;
    void showListPointer(app::ListPointer pointer) override;
    std::vector<int> selectedRows(app::ListId list) const override;
    int currentRow(app::ListId list) const override;
    void selectRow(app::ListId list, int row) override;
    void makeVisible(app::ListId list, int row) override;
    int rowUnderPointer(app::ListId list) const override;
    bool clearClipboard() override;
    bool setClipboardText(const std::string& text) override;
    void later(int slot, int ms, std::function<void()> callback) override;
    std::string openFolder(const std::string& path) override;
    void closeWindow() override;
    std::string programFolder() const override;
    void applySkin() override;
    void setPointerPicture(const std::string& path) override;
    void setColumnWidth(app::ListId list, int twips) override;
    // Results
    int topRow(app::ListId list) const override;
    void scrollRowToTop(app::ListId list, int row) override;

    // app::Dialogs
    app::Answer showMessage(const app::Message& message) override;
    app::OpenDialogResult showOpen(const app::OpenDialogRequest& request) override;
    std::string showPrompt(const app::PromptRequest& request) override;
    app::SaveDialogChoice showSave(const app::SaveDialogRequest& request) override;
    std::string browseForFolder(const app::FolderRequest& request) override;

    // WindowEvents
    void clicked(ControlId button) override;
    void textChanged(ControlId box) override;
    void checkChanged(ControlId box) override;
    void comboChosen(int index) override;
    void pointerMoved(ControlId over) override;
    void listKeyDown(ControlId list, int keyCode) override;
    void listDoubleClicked(ControlId list) override;
    void tickClicked(ControlId list, int row) override;
    void listMouseDown(ControlId list) override;
    void listItemClicked(ControlId list, int row) override;
    void listMouseMoved(ControlId list, int row, int screenY) override;
    void listMouseUp(ControlId list) override;
    void undo(ControlId list) override;
    void filesDropped(const std::vector<std::wstring>& paths) override;
    void escape() override;
    void closing() override;
    std::wstring headerTip(ControlId list) override;

  private:
    class ListFollower;
    // Runs one event procedure: a procedure reports its own failures; a
    // stop or the end of the program only ends it here.
    template <typename Procedure>
    void run(Procedure procedure);
    ListView& listView(app::ListId list);
    const ListView& listView(app::ListId list) const;
    app::ListModel& model(ControlId list);
    // While a modal dialog waits, the ordinary pointer, whatever the window
    // shows.
    class DialogPointer;

    MainWindow window_;
    std::unique_ptr<app::Form1> logic_;
    std::unique_ptr<ListFollower> files_, results_;
    HCURSOR dragPicture_ = nullptr;
    bool loaded_ = false;
};

}  // namespace corvina::win32
