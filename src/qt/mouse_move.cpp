#include "qt/mouse_move.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace platform {

namespace {

class MouseMoveWatch : public QObject {
  public:
    MouseMoveWatch(QWidget* control, bool anywhere, std::function<void()> procedure)
        : QObject(control),
          control_(control),
          anywhere_(anywhere),
          procedure_(std::move(procedure)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseMove)
            return false;
        // A move a child did not take is handed on to its container; it
        // still belongs to the child.
        if (!anywhere_ && watched == control_) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (control_->childAt(move->position().toPoint()) != nullptr)
                return false;
        }
        procedure_();
        return false;
    }

  private:
    QWidget* control_;
    bool anywhere_;
    std::function<void()> procedure_;
};

void watch(QWidget* widget, QObject* watcher) {
    widget->setMouseTracking(true);
    widget->installEventFilter(watcher);
}

}  // namespace

void onMouseMove(QWidget* control, std::function<void()> procedure) {
    watch(control, new MouseMoveWatch(control, false, std::move(procedure)));
}

void onMouseMoveAnywhereBut(QWidget* control, QWidget* except, std::function<void()> procedure) {
    // The control itself only where no part lies (its frame): a move the
    // excepted part lets pass on to it is still that part's.
    watch(control, new MouseMoveWatch(control, false, procedure));
    auto* watcher = new MouseMoveWatch(control, true, std::move(procedure));
    for (QWidget* part : control->findChildren<QWidget*>()) {
        if (part != except && !except->isAncestorOf(part))
            watch(part, watcher);
    }
}

void onMouseMoveAnywhere(QWidget* control, std::function<void()> procedure) {
    auto* watcher = new MouseMoveWatch(control, true, std::move(procedure));
    watch(control, watcher);
    for (QWidget* part : control->findChildren<QWidget*>())
        watch(part, watcher);
}

}  // namespace platform
