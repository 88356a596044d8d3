#include "qt/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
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
