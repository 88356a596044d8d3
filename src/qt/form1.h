#pragma once
// The Qt window: Form1's controls, and the view (app/view.h) the window's
// logic works against. Its events are handed to the logic's procedures of
// the same names (app/form1.h), where every command's body lives; form1.cpp
// builds the controls and wires the events, form1_view.cpp shows what the
// logic asks.

#include <QCursor>
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>

#include "app/caption.h"
#include "app/view.h"
#include "app/work.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMimeData;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class FileListModel;
class ResultList;
class QTimer;

namespace platform {
class ListView;
}
namespace corvina {
class EncodingChoice;
class FileSearch;
namespace app {
class Form1;
class Procedure;
}  // namespace app
}  // namespace corvina

// Values of the window pointer.
enum Pointer { PointerDefault = 0, PointerArrow = 1, PointerBusy = 11, PointerCustom = 99 };

class Form1 : public QWidget, public corvina::app::View {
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
    QLabel* Label1 = nullptr;     // "Read files as"
    QComboBox* Combo1 = nullptr;  // the encoding files are read in

    FileListModel& FileList() { return *fileList_; }
    ResultList& Results() { return *results_; }
    // The caption behind the product name: progress, counts, notes.
    corvina::app::Caption& caption();
    // The window's logic, which this window shows.
    corvina::app::Form1& logic() { return *logic_; }

    // True only while "Start Extracting" runs: its run is on the work stack.
    bool BusyFlag() const { return corvina::app::Work::extracting(); }
    // The window pointer, as the logic derives it (a Pointer value).
    int MousePointer() const;

    // The start and end texts as they stand in their boxes.
    const QString& startText() const { return startText_; }
    const QString& endText() const { return endText_; }

    // x and y changed: the box fits its wrapping, and the logic writes it.
    void Text1_Change();
    void Text2_Change();

    // A move over ListView1's header or scroll bars: the ordinary pointer,
    // as over the window (its rows have a mouse move of their own).
    void pointerOverList();

    // Extraction (extraction/).
    void PushButton4_Click();

    // File list (filelist/).
    // A move over the file list's rows (viewport coordinates), handed to
    // the logic as the row under the pointer and how near an edge it is.
    void ListView1_MouseMove(int x, int y);
    // True when the dragged data offers a list of files to drop.
    bool ListView1_DragOver(const QMimeData* data) const;
    void ListView1_DragDrop(const QMimeData* data);

    // Results (results/).
    void PushButton10_Click();

    // The view the logic works against (app/view.h).
    std::string text(corvina::app::TextBox box) const override;
    void setText(corvina::app::TextBox box, const std::string& text) override;
    bool isTicked(corvina::app::Tick tick) const override;
    void setTicked(corvina::app::Tick tick, bool ticked) override;
    void setReadAsChoices(const std::vector<std::string>& entries) override;
    int readAsIndex() const override;
    void setReadAsIndex(int index) override;
    void setCaption(const std::string& caption) override;
    void showPointer(corvina::app::Pointer pointer) override;
    void showListPointer(corvina::app::ListPointer pointer) override;
    std::vector<int> selectedRows(corvina::app::ListId list) const override;
    int currentRow(corvina::app::ListId list) const override;
    void selectRow(corvina::app::ListId list, int row) override;
    void makeVisible(corvina::app::ListId list, int row) override;
    int rowUnderPointer(corvina::app::ListId list) const override;
    bool clearClipboard() override;
    bool setClipboardText(const std::string& text) override;
    void later(int slot, int ms, std::function<void()> callback) override;
    std::string openFolder(const std::string& path) override;
    void closeWindow() override;
    std::string programFolder() const override;
    void applySkin() override;
    void setPointerPicture(const std::string& path) override;
    void setColumnWidth(corvina::app::ListId list, int twips) override;
    // Results
    int topRow(corvina::app::ListId list) const override;
    void scrollRowToTop(corvina::app::ListId list, int row) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void createControls();
    void connectProcedures();
    // Each subsystem wires its own event procedures (in its own folder).
    void connectShellProcedures();
    void connectPointerProcedures();
    void writeSetting(const char* key, const QString& value);
    void connectFileListProcedures();
    void connectResultProcedures();
    // Runs `procedure` on every click of `button`; once the program is
    // ending, a command that was waiting in the event loop stops where it is.
    void onClick(QPushButton* button, void (Form1::*procedure)());
    // The same for a procedure of the logic's.
    void onClick(QPushButton* button, void (corvina::app::Form1::*procedure)());

    FileListModel* fileList_ = nullptr;
    ResultList* results_ = nullptr;
    std::unique_ptr<corvina::app::Form1> logic_;
    std::map<int, QTimer*> timers_;  // View::later()
    // The hourglass is Qt's override pointer, over every widget.
    bool hourglassShown_ = false;
    QString startText_, endText_;
    // The picture pointer value 99 shows; none: the platform's pointing hand.
    std::optional<QCursor> pointerPicture_;
};
