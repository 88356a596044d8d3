// The two help buttons.

#include "app/dialogs.h"
#include "app/error_report.h"
#include "app/form1.h"

namespace corvina::app {

void Form1::PushButton11_Click() {
    Procedure p("in Tessel2021/08/31.Form1.PushButton11_Click ");
    p.at(100, [&] {
        // Single carriage returns only: the message box shows each as a line break.
        const std::string cr = "\r";
        messageBox("If one of the files has this for content:" + cr + cr +
                   "The rain in Spain falls mainly on the plain." + cr + cr +
                   "and your input is: " + cr + "p" + cr + "n" + cr + cr + "then " + cr + cr +
                   "ai" + cr + "lai" + cr + cr + "will be extracted.");
    });
}

void Form1::PushButton22_Click() {
    Procedure p("in Tessel2021/08/31.Form1.PushButton22_Click ");
    p.at(100, [&] {
        messageBox(std::string("Questions? Please contact Team Varnhold at ") +
                   CORVINA_CONTACT_URL);
    });
}

}  // namespace corvina::app
