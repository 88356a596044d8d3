// Event procedures of the shell: the settings written at every change (the
// pointer feedback is in pointer_feedback.cpp).
//
// Each change is one write, flushed before the procedure returns: nothing is
// saved at the end, so nothing is lost when the program is killed. The keys
// cross over on purpose; values stored by earlier runs depend on them.

#include <QCheckBox>
#include <QPushButton>
#include <QShortcut>

#include "app/work.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "shell/form1.h"
#include "shell/text_box.h"

namespace {

QString stateText(const QCheckBox* box) {
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

void Form1::connectShellProcedures() {
    // The start and end texts are taken from the boxes first (see
    // connectProcedures), so startText() and endText() are current here.
    connect(Text1, &QPlainTextEdit::textChanged, this, &Form1::Text1_Change);
    connect(Text2, &QPlainTextEdit::textChanged, this, &Form1::Text2_Change);
    // Enter in either box starts "Start Extracting".
    pressOnEnter(Text1, PushButton4);
    pressOnEnter(Text2, PushButton4);
    // Every change of state, by the user or by the program, as a click.
    connect(Check1, &QCheckBox::stateChanged, this, &Form1::Check1_Click);
    connect(Check2, &QCheckBox::stateChanged, this, &Form1::Check2_Click);
    connect(Check3, &QCheckBox::stateChanged, this, &Form1::Check3_Click);
    connect(Check4, &QCheckBox::stateChanged, this, &Form1::Check4_Click);
    connectPointerProcedures();
    // Escape anywhere in the window; a message box takes its own Escape.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &Form1::Form_Escape);
}

void Form1::Form_Escape() {
    corvina::app::Work::stopInnermost();
}

void Form1::Text1_Change() {
    fitWrapping(Text1, startText().size());
    writeSetting("Text3", startText());
}

void Form1::Text2_Change() {
    fitWrapping(Text2, endText().size());
    writeSetting("Text4", endText());
}

void Form1::Check1_Click() {
    writeSetting("Check21", stateText(Check1));
}

void Form1::Check2_Click() {
    writeSetting("Check22", stateText(Check2));
}

void Form1::Check3_Click() {
    writeSetting("Check3", stateText(Check3));
}

void Form1::Check4_Click() {
    writeSetting("Check1", stateText(Check4));
}

void Form1::writeSetting(const char* key, const QString& value) {
    QString why;
    if (platform::SettingsStore::write(QString::fromLatin1(key), value, &why) ||
        settingsRefusalShown_ || loading_) {
        return;
    }
    // A store that refuses writes (a read-only file or folder, a full disk)
    // is said once: one message per keystroke would make typing impossible.
    settingsRefusalShown_ = true;
    platform::messageBox(why + QStringLiteral("\r\n\r\nYour settings cannot be saved there. "
                                              "Corvina goes on, but what you change now "
                                              "will not be remembered."));
}
