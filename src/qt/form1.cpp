#include "qt/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextDocument>
#include <QTimer>

#include "app/event_loop.h"
#include "app/form1.h"
#include "app/layout.h"
#include "app/work.h"
#include "qt/app_icon.h"
#include "qt/dialogs.h"
#include "qt/file_list_model.h"
#include "qt/list_view.h"
#include "qt/result_list.h"
#include "qt/text_box.h"

using platform::twips;

namespace {

using corvina::app::ControlPlace;
using Kind = corvina::app::ControlKind;
using corvina::app::kControls;
using corvina::app::kFileListTip;
using corvina::app::kResultListTip;

// The text of a box exactly as typed: plain-text export would turn no-break
// spaces, common in HTML exports, into ordinary ones.
QString boxText(const QPlainTextEdit* box) {
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

QFont windowFont() {
    QFont font(QStringLiteral("Arial"), 9);
    font.setBold(true);
    return font;
}

QFont buttonFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    return font;
}

QWidget* createControl(QWidget* form, const ControlPlace& c) {
    auto* container =
        c.container ? form->findChild<QWidget*>(QString::fromLatin1(c.container)) : form;
    const QString caption = QString::fromLatin1(c.caption);
    QWidget* w = nullptr;
    switch (c.kind) {
        case Kind::List:
            w = new platform::ListView(container);
            break;
        case Kind::Button: {
            auto* button = new QPushButton(caption, container);
            button->setFont(buttonFont());
            w = button;
            break;
        }
        case Kind::Check:
            w = new QCheckBox(caption, container);
            break;
        case Kind::Text: {
            auto* text = new QPlainTextEdit(container);
            text->setTabChangesFocus(true);
            w = text;
            break;
        }
        case Kind::Frame:
            w = new QGroupBox(caption, container);
            break;
        case Kind::Label:
            w = new QLabel(caption, container);
            break;
        case Kind::Combo:
            w = new QComboBox(container);
            break;
    }
    w->setObjectName(QString::fromLatin1(c.name));
    w->setGeometry(twips(c.left), twips(c.top), twips(c.width), twips(c.height));
    return w;
}

}  // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(twips(corvina::app::kClientWidth), twips(corvina::app::kClientHeight));
    setFont(windowFont());
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // The logic's yield runs this window's event loop.
    corvina::app::setEventPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    corvina::app::setQuitHandler([] { QCoreApplication::quit(); });
    platform::installQtDialogs(this);
    // The logic owns the lists and the caption; the Qt models only show them.
    logic_ = std::make_unique<corvina::app::Form1>(*this);
    fileList_ = new FileListModel(logic_->fileList(), this);
    results_ = new ResultList(logic_->results(), this);
    setWindowIcon(applicationIcon());
    createControls();
    connectProcedures();
    try {
        logic_->Form_Load();
    } catch (const corvina::app::ProgramEnding&) {
    }

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

Form1::~Form1() {
    platform::installQtDialogs(nullptr);
    for (auto& [slot, timer] : timers_)
        timer->stop();
    // The views and their models go before the logic's lists they show.
    delete ListView1;
    delete ListView2;
    ListView1 = ListView2 = nullptr;
    delete fileList_;
    delete results_;
    fileList_ = nullptr;
    results_ = nullptr;
    logic_.reset();
    if (hourglassShown_)
        QApplication::restoreOverrideCursor();
}

int Form1::MousePointer() const {
    return static_cast<int>(logic_->MousePointer());
}

void Form1::createControls() {
    // Frames first, so that their contents have a container to go into.
    for (const ControlPlace& c : kControls) {
        if (c.kind == Kind::Frame)
            createControl(this, c);
    }
    QWidget* previous = nullptr;
    for (const ControlPlace& c : kControls) {
        QWidget* w = c.kind == Kind::Frame ? findChild<QWidget*>(QString::fromLatin1(c.name))
                                           : createControl(this, c);
        if (previous != nullptr)
            setTabOrder(previous, w);
        previous = w;
    }
    auto find = [this](auto*& field, const char* name) {
        using Type = std::remove_pointer_t<std::remove_reference_t<decltype(field)>>;
        field = findChild<Type*>(QString::fromLatin1(name));
    };
    find(ListView1, "ListView1");
    find(ListView2, "ListView2");
    find(PushButton1, "PushButton1");
    find(PushButton2, "PushButton2");
    find(PushButton3, "PushButton3");
    find(PushButton4, "PushButton4");
    find(PushButton5, "PushButton5");
    find(PushButton6, "PushButton6");
    find(PushButton7, "PushButton7");
    find(PushButton8, "PushButton8");
    find(PushButton9, "PushButton9");
    find(PushButton10, "PushButton10");
    find(PushButton11, "PushButton11");
    find(PushButton12, "PushButton12");
    find(PushButton19, "PushButton19");
    find(PushButton20, "PushButton20");
    find(PushButton21, "PushButton21");
    find(PushButton22, "PushButton22");
    find(Check1, "Check1");
    find(Check2, "Check2");
    find(Check3, "Check3");
    find(Check4, "Check4");
    find(Text1, "Text1");
    find(Text2, "Text2");
    find(Frame1, "Frame1");
    find(Frame2, "Frame2");
    find(Frame3, "Frame3");
    find(Frame4, "Frame4");
    find(Label1, "Label1");
    find(Combo1, "Combo1");
    Label1->setBuddy(Combo1);
    ListView1->setTextModel(fileList_);
    ListView2->setTextModel(results_);
    ListView1->setToolTip(QString::fromLatin1(kFileListTip));
    ListView2->setToolTip(QString::fromLatin1(kResultListTip));
    // Results are appended at the bottom: a list left at its end shows them
    // arrive, one scrolled elsewhere by the user stays put.
    ListView2->setFollowsNewRows(true);
}

void Form1::onClick(QPushButton* button, void (Form1::*procedure)()) {
    connect(button, &QPushButton::clicked, this, [this, procedure] {
        try {
            (this->*procedure)();
        } catch (const corvina::app::ProgramEnding&) {
        } catch (const corvina::app::Stopped&) {
            // Every command that can be stopped ends itself; this only keeps
            // a stop from running into the event loop.
        }
    });
}

void Form1::onClick(QPushButton* button, void (corvina::app::Form1::*procedure)()) {
    connect(button, &QPushButton::clicked, this, [this, procedure] {
        try {
            (logic_.get()->*procedure)();
        } catch (const corvina::app::ProgramEnding&) {
        } catch (const corvina::app::Stopped&) {
        }
    });
}

void Form1::connectProcedures() {
    onClick(PushButton4, &Form1::PushButton4_Click);
    onClick(PushButton11, &corvina::app::Form1::PushButton11_Click);
    onClick(PushButton22, &corvina::app::Form1::PushButton22_Click);
    // The choice as the logic counts it: the separator takes no place there.
    connect(Combo1, &QComboBox::activated, this, [this] {
        try {
            logic_->Combo1_Click(readAsIndex());
        } catch (const corvina::app::ProgramEnding&) {
        }
    });
    connect(Text1, &QPlainTextEdit::textChanged, this, [this] { startText_ = boxText(Text1); });
    connect(Text2, &QPlainTextEdit::textChanged, this, [this] { endText_ = boxText(Text2); });
    connectShellProcedures();
    connectFileListProcedures();
    connectResultProcedures();
}

void Form1::closeEvent(QCloseEvent* event) {
    logic_->Form_Unload();
    event->accept();
}

corvina::app::Caption& Form1::caption() {
    return logic_->caption();
}

void Form1::PushButton4_Click() {
    logic_->PushButton4_Click();
}

void Form1::PushButton10_Click() {
    logic_->PushButton10_Click();
}

// ---- The shell's events: x, y and the options handed to the logic, which
// writes them at every change (the pointer feedback is in
// pointer_feedback.cpp).

void Form1::connectShellProcedures() {
    // The start and end texts are taken from the boxes first (see
    // connectProcedures), so startText() and endText() are current here.
    connect(Text1, &QPlainTextEdit::textChanged, this, &Form1::Text1_Change);
    connect(Text2, &QPlainTextEdit::textChanged, this, &Form1::Text2_Change);
    // Enter in either box starts "Start Extracting".
    pressOnEnter(Text1, PushButton4);
    pressOnEnter(Text2, PushButton4);
    // Every change of state, by the user or by the program, as a click.
    connect(Check1, &QCheckBox::stateChanged, this, [this] { logic_->Check1_Click(); });
    connect(Check2, &QCheckBox::stateChanged, this, [this] { logic_->Check2_Click(); });
    connect(Check3, &QCheckBox::stateChanged, this, [this] { logic_->Check3_Click(); });
    connect(Check4, &QCheckBox::stateChanged, this, [this] { logic_->Check4_Click(); });
    connectPointerProcedures();
    // Escape anywhere in the window; a message box takes its own Escape.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { logic_->Form_Escape(); });
}

void Form1::Text1_Change() {
    fitWrapping(Text1, startText().size());
    logic_->Text1_Change();
}

void Form1::Text2_Change() {
    fitWrapping(Text2, endText().size());
    logic_->Text2_Change();
}

void Form1::writeSetting(const char* key, const QString& value) {
    logic_->writeSetting(key, value.toStdString());
}

// ---- The file list's events: the commands that fill and edit it, and the
// list's own mouse, key and drop events.

namespace {

using Logic = corvina::app::Form1;

// Runs one of the logic's procedures from an event; once the program is
// ending, a command that was waiting in the event loop stops where it is.
void runLogic(Logic& logic, void (Logic::*procedure)()) {
    try {
        (logic.*procedure)();
    } catch (const corvina::app::ProgramEnding&) {
    } catch (const corvina::app::Stopped&) {
        // Every command that can be stopped ends itself.
    }
}

// Hands the list's events to the window's procedures. Mouse and drop events
// arrive at the list's viewport, keys at the list itself.
class ListView1Events : public QObject {
  public:
    explicit ListView1Events(Form1* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        try {
            return handle(watched, event);
        } catch (const corvina::app::ProgramEnding&) {
            return true;
        } catch (const corvina::app::Stopped&) {
            return true;
        }
    }

  private:
    bool handle(QObject* watched, QEvent* event) {
        if (watched == window_->ListView1)
            return key(event);
        Logic& logic = window_->logic();
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                logic.ListView1_MouseDown();
                return false;  // the list selects the row, then reports the press
            case QEvent::MouseMove: {
                const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
                window_->ListView1_MouseMove(at.x(), at.y());
                // While a row is carried the move is the drag's alone: the
                // list must not select rows of its own as the pointer passes.
                return logic.listMouseDown();
            }
            case QEvent::MouseButtonRelease:
                logic.ListView1_MouseUp();
                return false;
            case QEvent::MouseButtonDblClick:
                logic.ListView1_DblClick();
                return true;
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (window_->ListView1_DragOver(drag->mimeData()))
                    drag->acceptProposedAction();
                else
                    drag->ignore();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                if (window_->ListView1_DragOver(drop->mimeData())) {
                    drop->acceptProposedAction();
                    window_->ListView1_DragDrop(drop->mimeData());
                }
                return true;
            }
            default:
                return false;
        }
    }

    bool key(QEvent* event) {
        if (event->type() == QEvent::KeyPress) {
            // Qt's code for the Delete key differs from the one the
            // procedure knows it by.
            const int code = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete ? 46 : 0;
            window_->logic().ListView1_KeyDown(code);
        }
        return false;  // the list's own key handling still sees the key
    }

    Form1* window_;
};

}  // namespace

void Form1::connectFileListProcedures() {
    for (auto [button, procedure] : {std::pair{PushButton1, &Logic::PushButton1_Click},
                                     std::pair{PushButton2, &Logic::PushButton2_Click},
                                     std::pair{PushButton5, &Logic::PushButton5_Click},
                                     std::pair{PushButton7, &Logic::PushButton7_Click},
                                     std::pair{PushButton21, &Logic::PushButton21_Click}}) {
        connect(button, &QPushButton::clicked, this,
                [this, procedure] { runLogic(logic(), procedure); });
    }

    auto* events = new ListView1Events(this);
    ListView1->installEventFilter(events);
    ListView1->viewport()->installEventFilter(events);
    ListView1->viewport()->setMouseTracking(true);
    ListView1->setAcceptDrops(true);
    ListView1->viewport()->setAcceptDrops(true);
    // The list picks a row up when it is pressed, before the first move.
    connect(ListView1, &QAbstractItemView::pressed, this,
            [this] { runLogic(logic(), &Logic::ListView1_ItemClick); });
    auto* undo = new QShortcut(QKeySequence::Undo, ListView1);
    undo->setContext(Qt::WidgetShortcut);
    connect(undo, &QShortcut::activated, this,
            [this] { runLogic(logic(), &Logic::ListView1_Undo); });
}

void Form1::ListView1_MouseMove(int x, int y) {
    const QModelIndex hit = ListView1->indexAt(QPoint(x, y));
    int edge = 0;
    if (hit.isValid()) {
        // Within a row's height of the top or bottom edge of the rows.
        const int height = ListView1->rowHeight(hit.row());
        edge = y < height ? -1 : y >= ListView1->viewport()->height() - height ? 1 : 0;
    }
    logic_->ListView1_MouseMove(hit.isValid() ? hit.row() : -1, edge);
}

// ---- The result commands' events: filters, clearing, save, copy.

void Form1::connectResultProcedures() {
    using Logic = corvina::app::Form1;
    onClick(PushButton19, &Logic::PushButton19_Click);
    onClick(PushButton20, &Logic::PushButton20_Click);
    onClick(PushButton3, &Logic::PushButton3_Click);
    onClick(PushButton8, &Logic::PushButton8_Click);
    onClick(PushButton9, &Logic::PushButton9_Click);
    onClick(PushButton6, &Logic::PushButton6_Click);
    onClick(PushButton12, &Logic::PushButton12_Click);
    onClick(PushButton10, &Form1::PushButton10_Click);
    auto* undo = new QShortcut(QKeySequence::Undo, ListView2);
    undo->setContext(Qt::WidgetShortcut);
    connect(undo, &QShortcut::activated, this, [this] { logic().ListView2_Undo(); });
}
