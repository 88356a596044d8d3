// Enter, Shift+Enter, paste and Tab in the x and y boxes.

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include "qt/settings_store.h"
#include "window_fixture.h"

namespace {

class MarkerKeys : public WindowTest {
  protected:
    // One listed file holds two marked pieces, the second across a line break; the dialogs shown
    // during setup are cleared so each test counts only its own.
    void SetUp() override {
        WindowTest::SetUp();
        window->FileList().append(file("f.txt", "(a)(b\nc)"));
        setMarkers("(", ")");
        dialogs.shown.clear();
    }
    // Text1 holds the start marker and Text2 the end marker, as startText, endText and the Text3
    // and Text4 settings show below.
    std::vector<QPlainTextEdit*> boxes() const { return {window->Text1, window->Text2}; }
};

TEST_F(MarkerKeys, EnterStartsExtracting) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier},
    };
    for (QPlainTextEdit* box : boxes()) {
        for (const Case& c : cases) {
            // Both are cleared on each pass so results and messages belong to this keystroke
            // alone.
            window->Results().clear();
            dialogs.shown.clear();
            QTest::keyClick(box, c.key, c.modifiers);
            EXPECT_EQ(results(), QStringList({"(a)", "(b\nc)"})) << c.what;
            EXPECT_EQ(dialogs.texts(), QStringList({"Done."})) << c.what;
            // Nothing typed into the marker, nothing stored.
            EXPECT_EQ(window->startText(), "(") << c.what;
            EXPECT_EQ(window->endText(), ")") << c.what;
            // The marker in Text1 is stored as Text3 and the one in Text2 as Text4; each still
            // holds what SetUp set.
            EXPECT_EQ(platform::SettingsStore::read(box == window->Text1 ? "Text3" : "Text4"),
                      box == window->Text1 ? "(" : ")");
        }
    }
}

TEST_F(MarkerKeys, HeldEnterStartsOnce) {
    // The final true marks an autorepeat press, as a held key sends; it must start no run and add
    // no line break.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString("\r"), true);
    QApplication::sendEvent(window->Text1, &repeated);
    EXPECT_TRUE(results().isEmpty());
    EXPECT_EQ(window->startText(), "(");
}

TEST_F(MarkerKeys, ShiftEnterAndPasteKeepLineBreaks) {
    window->Text1->setPlainText("(b");
    // Ctrl+End puts the cursor after "(b", so Shift+Return adds the line break there.
    QTest::keyClick(window->Text1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(window->Text1, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(window->startText(), "(b\n");
    EXPECT_EQ(platform::SettingsStore::read("Text3"), "(b\n");

    // The pasted CR LF must arrive as a lone LF, and pasting starts no run.
    QApplication::clipboard()->setText("c\r\n)");
    window->Text2->selectAll();
    QTest::keyClick(window->Text2, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->endText(), "c\n)");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(results().isEmpty());

    // A marker that spans lines finds what it should.
    window->Text2->setPlainText(")");
    // With start "(b\n" and end ")", only "(b\nc)" in f.txt matches.
    QTest::keyClick(window->Text2, Qt::Key_Return);
    EXPECT_EQ(results(), QStringList({"(b\nc)"}));
}

TEST_F(MarkerKeys, TabMovesOn) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (QPlainTextEdit* box : boxes()) {
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_FALSE(box->hasFocus());
        // Tab moves focus on and is never typed into the box.
        EXPECT_FALSE(box->toPlainText().contains(u'\t'));
    }
}

}  // namespace
