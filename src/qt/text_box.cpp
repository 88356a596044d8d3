/*
 * Gives a text box an event filter that turns Enter into a click of a chosen button. The filter is
 * parented to the box, so it goes when the box goes. It holds the button through a QPointer, which
 * turns null if the button is destroyed first.
 */
#include "qt/text_box.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>

namespace {

class EnterPresses : public QObject {
  public:
    EnterPresses(QPlainTextEdit* box, QAbstractButton* button) : QObject(box), button_(button) {
        box->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers().testFlag(Qt::ShiftModifier))
            return false;  // the box's own line break
        // Holding Enter down would start one run after another.
        if (!key->isAutoRepeat() && button_ != nullptr)
            button_->click();
        // Returning true swallows the key, so a plain Enter, even an auto-repeated one, never
        // reaches the box as a line break.
        return true;
    }

  private:
    QPointer<QAbstractButton> button_;
};

}  // namespace

void pressOnEnter(QPlainTextEdit* box, QAbstractButton* button) {
    // The filter needs no owner here: its parent is the box.
    new EnterPresses(box, button);
}
