// Pointer feedback: the hand over what can be clicked, the ordinary pointer
// over the rest, the hourglass over everything while a long command runs.

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <optional>

#include "app/form1.h"
#include "qt/list_view.h"
#include "window_fixture.h"

namespace {

// The hand shipped beside the program.
const QString kShippedHand = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                             QStringLiteral("/../../resources/program-folder/HAND-M.CUR");

class Pointer : public WindowTest {
  protected:
    // The mouse moves over a control, at `at` (default: its middle).
    static void moveOver(QWidget* w, QPoint at = QPoint(-1, -1)) {
        if (at == QPoint(-1, -1))
            at = w->rect().center();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    // A spot of a container where none of its controls lies.
    static QPoint background(QWidget* container) {
        for (int y = 1; y < container->height(); y += 3) {
            for (int x = 1; x < container->width(); x += 3) {
                if (container->childAt(x, y) == nullptr)
                    return QPoint(x, y);
            }
        }
        return QPoint(0, 0);
    }

    struct Place {
        const char* what;
        std::function<void()> move;
        int becomes;  // -1: left as it was
    };
    // The window pointer as a move or a command leaves it: the hand, the
    // ordinary pointer, or the hourglass of a command at work (held in
    // `busy` until it is reset).
    void holdPointer(int pointer) {
        busy.reset();
        if (pointer == PointerBusy) {
            busy.emplace();
            busy->showHourglass();
        } else if (pointer == PointerCustom) {
            window->logic().PushButton_MouseMove();
        } else {
            window->logic().Form_MouseMove();
        }
        ASSERT_EQ(window->MousePointer(), pointer);
    }
    std::optional<corvina::app::Work> busy;

    std::vector<Place> places() {
        Form1* w = window.get();
        std::vector<Place> out;
        for (QPushButton* b :
             {w->PushButton1, w->PushButton2, w->PushButton3, w->PushButton4, w->PushButton5,
              w->PushButton6, w->PushButton7, w->PushButton8, w->PushButton9, w->PushButton10,
              w->PushButton11, w->PushButton12, w->PushButton19, w->PushButton20, w->PushButton21,
              w->PushButton22}) {
            out.push_back({"a push button", [b] { moveOver(b); }, PointerCustom});
        }
        out.push_back({"Keep duplicates", [w] { moveOver(w->Check3); }, PointerCustom});
        out.push_back({"background", [w] { moveOver(w, background(w)); }, PointerDefault});
        for (QGroupBox* f : {w->Frame1, w->Frame2, w->Frame3, w->Frame4})
            out.push_back({"a frame", [f] { moveOver(f, background(f)); }, PointerDefault});
        out.push_back(
            {"file list rows", [w] { moveOver(w->ListView1->viewport()); }, PointerDefault});
        out.push_back(
            {"result list rows", [w] { moveOver(w->ListView2->viewport()); }, PointerDefault});
        // A list's header and scroll bars are the list.
        for (platform::ListView* list : {w->ListView1, w->ListView2}) {
            out.push_back({"a list's header",
                           [list] { moveOver(list->horizontalHeader()->viewport()); },
                           PointerDefault});
            out.push_back({"a list's scroll bar", [list] { moveOver(list->verticalScrollBar()); },
                           PointerDefault});
        }
        // No procedure: the move that a box or a text box lets pass on to
        // its frame still belongs to it.
        for (QWidget* quiet :
             std::initializer_list<QWidget*>{w->Text1, w->Text1->viewport(), w->Text2->viewport(),
                                             w->Check1, w->Check2, w->Check4}) {
            out.push_back(
                {"a control without a pointer procedure", [quiet] { moveOver(quiet); }, -1});
        }
        return out;
    }
};

TEST_F(Pointer, EachPlaceSetsTheWindowPointerUnlessTheHourglassShows) {
    for (int before : {PointerDefault, PointerCustom, PointerBusy}) {
        for (const Place& p : places()) {
            holdPointer(before);
            p.move();
            const int want = before == PointerBusy || p.becomes < 0 ? before : p.becomes;
            EXPECT_EQ(window->MousePointer(), want) << p.what << ", from " << before;
        }
    }
    holdPointer(PointerDefault);
}

TEST_F(Pointer, WhatEachValueShows) {
    // Without a hand beside the program: the platform's pointing hand.
    holdPointer(PointerCustom);
    EXPECT_EQ(window->cursor().shape(), Qt::PointingHandCursor);
    // A button has no pointer of its own: it shows the window's.
    EXPECT_FALSE(window->PushButton4->testAttribute(Qt::WA_SetCursor));
    holdPointer(PointerBusy);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    holdPointer(PointerDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Pointer, TheHandBesideTheProgramIsThePointerPicture) {
    ASSERT_TRUE(QFile::copy(kShippedHand, programDir.filePath("HAND-M.CUR")))
        << kShippedHand.toStdString();
    openWindow();
    holdPointer(PointerCustom);
    EXPECT_EQ(window->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(window->cursor().pixmap().size(), QSize(32, 32));
    EXPECT_EQ(window->cursor().hotSpot(), QPoint(6, 0));  // the finger tip
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Pointer, AHandFileThatHoldsNoPictureIsReportedAtLine104) {
    file("unused", "");
    QFile bad(programDir.filePath("HAND-M.CUR"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a cursor");
    bad.close();
    dialogs.shown.clear();
    openWindow();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(bad.fileName() + ": "));
    EXPECT_TRUE(dialogs.shown[0].text.contains("Form1.Form_Load at line 104\r"));
    // Start-up went on, and the hand is the platform's.
    EXPECT_EQ(window->ListView2->model()->headerData(0, Qt::Horizontal).toString(), "Results");
    holdPointer(PointerCustom);
    EXPECT_EQ(window->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(Pointer, TheHourglassWinsWhileARunWorks) {
    window->FileList().append(file("a.txt", "(1)(2)(3)"));
    setMarkers("(", ")");
    int busyMoves = 0, moves = 0;
    corvina::app::setYieldHook([&] {
        for (const Place& p : places()) {
            p.move();
            ++moves;
            busyMoves += window->MousePointer() == PointerBusy;
        }
    });
    dialogs.onMessage = [&](const scripted::Message&) {
        // "Done." comes after the pointer is back.
        EXPECT_EQ(window->MousePointer(), PointerDefault);
    };
    start();
    corvina::app::setYieldHook(nullptr);
    ASSERT_GT(moves, 0);
    EXPECT_EQ(busyMoves, moves);
    EXPECT_EQ(dialogs.texts(), QStringList({"Done."}));
    moveOver(window->PushButton4);
    EXPECT_EQ(window->MousePointer(), PointerCustom);
}

}  // namespace
