// The settings written at every change of x, y and the options.
//
// Each change is one write, flushed before the procedure returns: nothing is
// saved at the end, so nothing is lost when the program is killed. The keys
// cross over on purpose; values stored by earlier runs depend on them.

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/settings_store.h"

namespace corvina::app {

namespace {
std::string stateText(const View& view, Tick tick) {
    return view.isTicked(tick) ? "1" : "0";
}
}  // namespace

void Form1::Text1_Change() {
    writeSetting("Text3", view_.text(TextBox::Text1));
}

void Form1::Text2_Change() {
    writeSetting("Text4", view_.text(TextBox::Text2));
}

void Form1::Check1_Click() {
    writeSetting("Check21", stateText(view_, Tick::Check1));
}

void Form1::Check2_Click() {
    writeSetting("Check22", stateText(view_, Tick::Check2));
}

void Form1::Check3_Click() {
    writeSetting("Check3", stateText(view_, Tick::Check3));
}

void Form1::Check4_Click() {
    writeSetting("Check1", stateText(view_, Tick::Check4));
}

void Form1::writeSetting(const std::string& key, const std::string& value) {
    std::string why;
    if (settings().write(key, value, &why) || settingsRefusalShown_ || loading_)
        return;
    // One message per keystroke would make typing impossible.
    settingsRefusalShown_ = true;
    messageBox(why +
               "\r\n\r\nYour settings cannot be saved there. Corvina goes on, but what you "
               "change now will not be remembered.");
}

}  // namespace corvina::app
