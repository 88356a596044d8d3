// The window as it opens, and the two help buttons.

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>

#include "qt/dialogs.h"
#include "qt/list_view.h"
#include "window_fixture.h"

namespace {

// The window fixture, with nothing added.
class Form1Test : public WindowTest {};

// Every control, in tab order, with its container and caption.
struct Expected {
    // Compared with the control's objectName.
    const char* name;
    // The objectName of the control's parent widget.
    const char* container;
    // The text as captionOf reads it.
    const char* caption;
};
// The table order is the expected tab order. Entries that take no tab focus are checked for place
// and caption but left out of the order check.
const Expected kTabOrder[] = {
    {"ListView1", "Form1", ""},
    {"PushButton1", "Form1", "Add Files"},
    {"PushButton5", "Form1", "Add All Files In Folder"},
    {"PushButton7", "Form1", "Clear List"},
    {"PushButton2", "Form1", "Load Sample/Example Files"},
    {"Check3", "Frame4", "Keep duplicates"},
    {"PushButton4", "Form1", "Start Extracting"},
    {"ListView2", "Form1", ""},
    {"Frame4", "Form1", "Options"},
    {"PushButton6", "Form1", "Save Results As Text File"},
    {"PushButton12", "Form1", "Save Results With Comma"},
    {"PushButton10", "Form1", "Copy Results To Clipboard"},
    {"PushButton9", "Form1", "Clear Results"},
    {"PushButton11", "Form1", "Help"},
    {"PushButton21", "Form1", "Load List Of Files From Text File"},
    {"PushButton22", "Form1", "Help"},
    {"Check4", "Frame4", "Put filename next to results"},
    {"PushButton19", "Form1", "Remove Results Containing X"},
    {"PushButton20", "Form1", "Remove Results Not Containing X"},
    {"Frame1", "Form1", "and y"},
    {"Text2", "Frame1", ""},
    {"Frame2", "Form1", "Extract between x.."},
    {"Text1", "Frame2", ""},
    {"Frame3", "Form1", "Include Option"},
    {"Check1", "Frame3", "Include x text in results"},
    {"Check2", "Frame3", "Include y text in results"},
    {"PushButton3", "Form1", "Remove Results Containing X"},
    {"PushButton8", "Form1", "Remove Results Not Containing X"},
    {"Label1", "Frame4", "Read files as"},
    {"Combo1", "Frame4", ""},
};

// Reads a button's text, a group box's title or a label's text. Any other widget gives an empty
// string, matching the "" entries for the lists, text boxes and combo box.
QString captionOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return QString();
}

TEST_F(Form1Test, ControlsSitInTheirContainersInTabOrder) {
    QStringList order;
    for (const Expected& e : kTabOrder) {
        auto* w = window->findChild<QWidget*>(e.name);
        ASSERT_NE(w, nullptr) << e.name;
        EXPECT_EQ(w->parentWidget()->objectName(), e.container) << e.name;
        EXPECT_EQ(captionOf(w), e.caption) << e.name;
        EXPECT_TRUE(w->isVisible()) << e.name;
        // geometry() is in the parent's coordinates, so the parent's rect() is the matching frame
        // to test it against.
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << e.name;
        if (w->focusPolicy() & Qt::TabFocus)
            order << e.name;
    }
    // The keyboard walks the controls that take focus in table order.
    QStringList chain;
    // The focus chain is a cycle, so stepping from ListView1 until it comes round again visits
    // every widget once.
    QWidget* w = window->ListView1;
    do {
        // Widgets outside the order list, such as frames and labels, are skipped, so only the
        // relative order of focusable controls is compared.
        if (order.contains(w->objectName()))
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != window->ListView1);
    EXPECT_EQ(chain, order);
}

TEST_F(Form1Test, StartUpState) {
    EXPECT_EQ(window->windowTitle(), "Corvina");
    EXPECT_EQ(platform::applicationTitle(), "Corvina");
    // Not the display name: the window system would add it to the title of
    // every dialog ("Application Error — Corvina").
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(window->size(), QSize(1064, 524));
    // Equal minimum and maximum sizes fix the window at 1064 by 524.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(window->Text1->toPlainText().isEmpty());
    EXPECT_TRUE(window->Text2->toPlainText().isEmpty());
    EXPECT_TRUE(window->Check1->isChecked());
    EXPECT_TRUE(window->Check2->isChecked());
    EXPECT_FALSE(window->Check3->isChecked());
    EXPECT_FALSE(window->Check4->isChecked());
    EXPECT_FALSE(window->BusyFlag());
    EXPECT_EQ(window->MousePointer(), PointerDefault);
    EXPECT_EQ(window->font().family(), "Arial");
    EXPECT_TRUE(window->font().bold());
    EXPECT_DOUBLE_EQ(window->PushButton4->font().pointSizeF(), 11.25);
    EXPECT_EQ(window->ListView1->toolTip(),
              "Drag and drop files here. Double-click item to remove it. Move | line to right "
              "and out of window to reveal full names.");
    EXPECT_EQ(window->ListView2->toolTip(),
              "Move | line to right and out of window to reveal full names.");
    EXPECT_TRUE(window->PushButton4->toolTip().isEmpty());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Form1Test, EachListShowsOneColumn7000TwipsWide) {
    struct Case {
        platform::ListView* list;
        const char* header;
    };
    for (Case c : {Case{window->ListView1, "File(s)"}, Case{window->ListView2, "Results"}}) {
        EXPECT_EQ(c.list->model()->columnCount(), 1);
        EXPECT_EQ(c.list->model()->headerData(0, Qt::Horizontal).toString(), c.header);
        // 467 pixels is 7000 twips at 15 twips to the pixel (7000 / 15 = 466.7, rounded).
        EXPECT_EQ(c.list->columnWidth(0), 467);
        // Interactive lets the user drag the column divider that the tool tips mention.
        EXPECT_EQ(c.list->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    }
}

// x/o.cjs must exist before openWindow, since the window is opened again only after the file is
// created. The window, a frame and a check box all take the button colour as their background.
TEST_F(Form1Test, SkinFileTurnsBackgroundsButtonFace) {
    QDir(programDir.path()).mkpath("x");
    QFile(programDir.filePath("x/o.cjs")).open(QIODevice::WriteOnly);
    openWindow();
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (QWidget* w : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(window->Frame1),
                       static_cast<QWidget*>(window->Check3)}) {
        EXPECT_EQ(w->palette().color(QPalette::Window), face) << w->objectName().toStdString();
    }
}

// Both help buttons show one message each, titled with the program's name, with no icon and an OK
// button only.
TEST_F(Form1Test, HelpMessages) {
    click(window->PushButton11);
    click(window->PushButton22);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text,
              "If one of the files has this for content:\r\rThe rain in Spain falls mainly on "
              "the plain.\r\rand your input is: \rp\rn\r\rthen \r\rai\rlai\r\rwill be extracted.");
    EXPECT_EQ(dialogs.shown[1].text,
              "Questions? Please contact Team Varnhold at " CORVINA_CONTACT_URL);
    for (const scripted::Message& m : dialogs.shown) {
        EXPECT_EQ(m.title, "Corvina");
        EXPECT_EQ(m.icon, platform::Icon::None);
        EXPECT_EQ(m.buttons, platform::Buttons::Ok);
    }
}

// The yield hook clicks Help during a run. Help's text comes first and the run still ends with
// "Done.", so Help answers mid-run.
TEST_F(Form1Test, HelpWorksWhileARunYields) {
    window->FileList().append(file("a.txt", "(1)"));
    // With "(" and ")" as markers, "(1)" in a.txt gives one result.
    setMarkers("(", ")");
    corvina::app::setYieldHook([&] { click(window->PushButton11); });
    start();
    EXPECT_TRUE(dialogs.texts().first().startsWith("If one of the files"));
    EXPECT_EQ(dialogs.texts().last(), "Done.");
}

}  // namespace
