// Event procedures of the result commands: filters, clearing, save, copy.

#include <QShortcut>

#include "app/form1.h"
#include "qt/form1.h"
#include "qt/list_view.h"

// Ties the result buttons to the logic's click procedures; PushButton10 alone goes to a member of
// this window instead.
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
    // With WidgetShortcut the undo key works only while ListView2 has focus, so it does not take
    // Ctrl+Z from the text boxes.
    auto* undo = new QShortcut(QKeySequence::Undo, ListView2);
    undo->setContext(Qt::WidgetShortcut);
    connect(undo, &QShortcut::activated, this, [this] { logic().ListView2_Undo(); });
}
