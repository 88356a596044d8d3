// Event procedures of the shell: x, y and the options handed to the logic,
// which writes them at every change (the pointer feedback is in
// pointer_feedback.cpp).

#include <QCheckBox>
#include <QPushButton>
#include <QShortcut>

#include "app/form1.h"
#include "qt/form1.h"
#include "qt/text_box.h"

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
