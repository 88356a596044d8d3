#pragma once
// The one working window. It holds the controls and declares every event
// procedure under its own name; each procedure's body lives in the folder of
// its subsystem (extraction/, filelist/, results/, shell/).

#include <QString>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class FileListModel;
class ResultList;

namespace platform {
class ListView;
}

// Values of the window pointer.
enum Pointer { PointerDefault = 0, PointerArrow = 1, PointerBusy = 11, PointerCustom = 99 };

class Form1 : public QWidget {
    Q_OBJECT
  public:
    // Builds the controls and runs Form_Load; show() opens the window.
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // Controls, named as everywhere else in the program.
    platform::ListView* ListView1 = nullptr;  // FileList
    platform::ListView* ListView2 = nullptr;  // ResultList
    QPushButton *PushButton1 = nullptr, *PushButton2 = nullptr, *PushButton3 = nullptr,
                *PushButton4 = nullptr, *PushButton5 = nullptr, *PushButton6 = nullptr,
                *PushButton7 = nullptr, *PushButton8 = nullptr, *PushButton9 = nullptr,
                *PushButton10 = nullptr, *PushButton11 = nullptr, *PushButton12 = nullptr,
                *PushButton19 = nullptr, *PushButton20 = nullptr, *PushButton21 = nullptr,
                *PushButton22 = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr, *Check4 = nullptr;
    QPlainTextEdit *Text1 = nullptr, *Text2 = nullptr;
    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr;

    FileListModel& FileList() { return *fileList_; }
    ResultList& Results() { return *results_; }

    // True only while "Start Extracting" runs.
    bool BusyFlag = false;
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);

    // The start and end texts as they stand in their boxes.
    const QString& startText() const { return startText_; }
    const QString& endText() const { return endText_; }

    // Start-up and end (shell/).
    void Form_Load();
    void Form_Unload();
    void ApplySkin();
    void SetApplicationTitle();

    // Extraction (extraction/).
    void PushButton4_Click();
    void PushButton11_Click();
    void PushButton22_Click();

    // File list (filelist/).
    void PushButton1_Click();
    // Adds paths as a drop on the file list does: a file as given, a folder
    // scanned with every folder below it.
    void addDroppedPaths(const QStringList& paths);

    // Results (results/).
    void PushButton19_Click();
    void PushButton20_Click();
    void PushButton3_Click();
    void PushButton8_Click();
    void PushButton9_Click();
    // Remove every item of the list whose text contains (does not contain)
    // `text`, letter case aside.
    void RemoveItemsContaining(platform::ListView* list, const QString& text);
    void RemoveItemsNotContaining(platform::ListView* list, const QString& text);
    void PushButton6_Click();
    void PushButton12_Click();
    void PushButton10_Click();
    // Puts the ticked rows of the list on the clipboard as padded text.
    void CopyListViewToClipboard(platform::ListView* list);
    static void ClearClipboard();
    static void SetClipboardText(const QString& text);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void createControls();
    void connectProcedures();
    // Each subsystem wires its own event procedures (in its own folder).
    void connectShellProcedures();
    void connectFileListProcedures();
    void connectResultProcedures();
    // Runs `procedure` on every click of `button`; once the program is
    // ending, a command that was waiting in the event loop stops where it is.
    void onClick(QPushButton* button, void (Form1::*procedure)());
    void searchFile(class Procedure& proc, const QString& name, std::string_view text);

    FileListModel* fileList_ = nullptr;
    ResultList* results_ = nullptr;
    int mousePointer_ = PointerDefault;
    QString startText_, endText_;
};
