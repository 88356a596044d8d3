// Event procedures of the file list: the commands that fill and edit it,
// and the list's own mouse, key and drop events.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>

#include "app/event_loop.h"
#include "app/form1.h"
#include "qt/file_list_model.h"
#include "qt/form1.h"
#include "qt/list_view.h"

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
