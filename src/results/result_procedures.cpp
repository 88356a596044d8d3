// Event procedures of the result commands: filters, clearing, save, copy.

#include <QShortcut>

#include "app/form1.h"
#include "platform/list_view.h"
#include "shell/form1.h"

// Ties each result button to this window's own click procedure, PushButton10 included, which
// copies the ticked results.
void Form1::connectResultProcedures() {
    onClick(PushButton19, &Form1::PushButton19_Click);
    onClick(PushButton20, &Form1::PushButton20_Click);
    onClick(PushButton3, &Form1::PushButton3_Click);
    onClick(PushButton8, &Form1::PushButton8_Click);
    onClick(PushButton9, &Form1::PushButton9_Click);
    onClick(PushButton6, &Form1::PushButton6_Click);
    onClick(PushButton12, &Form1::PushButton12_Click);
    onClick(PushButton10, &Form1::PushButton10_Click);
    // The Undo key sequence is limited to ListView2 having focus; on activation, ListView2_Undo is
    // reached through logic() and takes back the list's last removal.
    auto* undo = new QShortcut(QKeySequence::Undo, ListView2);
    undo->setContext(Qt::WidgetShortcut);
    connect(undo, &QShortcut::activated, this, [this] { logic().ListView2_Undo(); });
}
