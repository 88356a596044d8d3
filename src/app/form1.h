#pragma once
// The window's logic: Form1 as its event procedures, under their given
// names, with no widget in it. A window (src/qt, src/win32) builds its
// controls, implements View (view.h) and calls these procedures from its
// events; everything a procedure decides happens here, against the view.
//
// The procedures keep the numbered lines their error reports show
// ("in Tessel2021/08/31.Form1.PushButton4_Click at line 128").

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/caption.h"
#include "app/file_list.h"
#include "app/filelist/tracked_row.h"
#include "app/result_list.h"
#include "app/view.h"
#include "files/mapped_file.h"
#include "text/text_encoding.h"

namespace corvina::app {

class Form1 {
  public:
    // The lists and the caption start empty; Form_Load fills in the rest.
    explicit Form1(View& view);
    ~Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    View& view() { return view_; }
    FileList& fileList() { return fileList_; }  // ListView1
    ResultList& results() { return results_; }  // ListView2
    Caption& caption() { return caption_; }

    // True only while "Start Extracting" runs (its Work is on the stack).
    bool BusyFlag() const;
    // The window pointer: the hourglass while a command on the work stack
    // shows it, else what the pointer feedback last set.
    Pointer MousePointer() const;
    // True while a command is at work: anything on the work stack.
    bool commandAtWork() const;

    // Start-up and end.
    void Form_Load();
    void Form_Unload();
    // Lists the sample files beside the program and stores them under
    // "Snapshot" (at the first start, and when every listed one has gone).
    void BuildSampleList();
    // The paths given on the window's command line, listed once the window
    // is up, in the given order: a file (or a path that does not exist) as
    // it is, a folder scanned as a dropped folder is; an empty one skipped.
    // Existence is left to the run, which reports a missing file.
    void listCommandLinePaths(const std::vector<std::string>& paths);

    // Settings, written through at every change: the view calls these once
    // the control shows its new value.
    void Text1_Change();
    void Text2_Change();
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    // A choice made in "Read files as"; "Other code page..." asks for a name.
    void Combo1_Click(int index);
    // The encoding "Read files as" names, for a run.
    corvina::EncodingChoice encodingChoice() const;
    // Start-up: "Read files as" as last chosen (settings key "Encoding").
    void restoreEncodingChoice();

    // Writes one setting through. A store that refuses writes (a read-only
    // file or folder, a full disk) is said once, at the first change that
    // cannot be saved; start-up's own writes (see setLoading) say nothing,
    // since they lose nothing of the user's.
    void writeSetting(const std::string& key, const std::string& value);
    // True while the window starts up (Form_Load).
    void setLoading(bool loading) { loading_ = loading; }

    // How the files searched and the list files loaded are read: os::read.
    // The disk cannot be made to fail on purpose, so tests give a read that
    // fails partway, or one during which the file shrinks.
    ReadFunction fileRead() const { return fileRead_; }
    void setFileRead(ReadFunction read) { fileRead_ = read; }

    // Pointer feedback: each sets the window pointer, unless it shows the
    // hourglass of a running command.
    void PushButton_MouseMove();  // any of the sixteen push buttons
    void Check3_MouseMove();
    void Form_MouseMove();
    void Frame_MouseMove();  // any of Frame1 to Frame4
    void ListView2_MouseMove();
    // Escape: the command at work stops at its next yield.
    void Form_Escape();
    // Ctrl+Z in a list: its last removal is taken back, unless a command is
    // at work.
    void ListView1_Undo();
    void ListView2_Undo();

    // Extraction.
    void PushButton4_Click();   // Start Extracting
    void PushButton11_Click();  // Help (the extraction)
    void PushButton22_Click();  // Help (the list file)

    // File list.
    void PushButton1_Click();   // Add Files
    void PushButton2_Click();   // Load Sample/Example Files
    void PushButton5_Click();   // Add All Files In Folder
    void PushButton7_Click();   // Clear List
    void PushButton21_Click();  // Load List Of Files From Text File
    void ListView1_MouseDown();
    // The pointer moved over the file list's rows: `hitRow` is the row under
    // it (-1: none); `edge` is -1 near the top edge of the rows, 1 near the
    // bottom one, else 0.
    void ListView1_MouseMove(int hitRow, int edge);
    void ListView1_MouseUp();
    void ListView1_ItemClick();
    void ListView1_KeyDown(int keyCode);  // 46: Delete
    void ListView1_DblClick();
    // Files and folders dropped on the file list: a file as given, a folder
    // scanned with every folder below it.
    void ListView1_DragDrop(const std::vector<std::string>& paths);
    // The drag of a row: true from a press on the list to the release; the
    // row picked up (-1: none), which stays picked up after the release.
    bool listMouseDown() const { return listMouseDown_; }
    int dragItem() const { return dragItem_.row(); }
    // Adds the stored sample files still there to `list`, offers to open
    // their folder.
    void LoadSampleFiles(FileList& list);

    // Results.
    void PushButton19_Click();  // Remove Results Containing X
    void PushButton20_Click();  // Remove Results Not Containing X
    void PushButton3_Click();   // Remove (files) Containing X
    void PushButton8_Click();   // Remove (files) Not Containing X
    void PushButton9_Click();   // Clear Results
    // Remove every item of the list whose text contains (does not contain)
    // `text`, letter case aside.
    void RemoveItemsContaining(ListId list, const std::string& text);
    void RemoveItemsNotContaining(ListId list, const std::string& text);
    void PushButton6_Click();   // Save Results As Text File
    void PushButton12_Click();  // Save Results With Comma
    void PushButton10_Click();  // Copy Results To Clipboard

  private:
    void chooseEncoding(const std::string& name);
    // Puts the ticked rows of the list on the clipboard as padded text;
    // throws when the clipboard would not take it.
    void CopyListViewToClipboard(ResultList& list);
    // The window pointer follows the work stack (see MousePointer).
    void followWork();
    void showMousePointer();
    void setPointerUnlessBusy(Pointer pointer);
    // Ctrl+Z in `list`: `undo` takes back its last removal (false when none
    // is left), unless a command is at work; the caption says why nothing
    // came back.
    void takeBackRemoval(const ListModel& list, const std::function<bool()>& undo);

    View& view_;
    FileList fileList_;
    ResultList results_;
    Caption caption_;
    Pointer feedbackPointer_ = Pointer::Default;
    Pointer shownPointer_ = Pointer::Default;  // what the view was told last
    // The drag of a file-list row: pressed on the list, the row picked up.
    bool listMouseDown_ = false;
    TrackedRow dragItem_{fileList_};
    // Each save dialog preselects the filter chosen in it last time.
    int textSaveFilter_ = 0, commaSaveFilter_ = 0;
    // A refused settings write is said once.
    bool settingsRefusalShown_ = false;
    bool loading_ = false;
    ReadFunction fileRead_ = os::read;
    // "Read files as": the names listed ("Other code page..." follows them),
    // and the one in force.
    std::vector<std::string> readAsNames_;
    std::string chosenEncoding_;
};

}  // namespace corvina::app
