// The two help buttons.

#include "app/error_report.h"
#include "platform/dialogs.h"
#include "shell/form1.h"

// Shows a worked example: a file's text, two input lines, and the two pieces that are extracted
// from it.
void Form1::PushButton11_Click() {
    corvina::app::Procedure p("in Tessel2021/08/31.Form1.PushButton11_Click ");
    p.at(100, [&] {
        // Single carriage returns only: the message box shows each as a line break.
        const QString cr = QStringLiteral("\r");
        // The message is joined from separate literals; each blank line comes from two carriage
        // returns in a row.
        platform::messageBox(QStringLiteral("If one of the files has this for content:") + cr + cr +
                             QStringLiteral("The rain in Spain falls mainly on the plain.") + cr +
                             cr + QStringLiteral("and your input is: ") + cr + QStringLiteral("p") +
                             cr + QStringLiteral("n") + cr + cr + QStringLiteral("then ") + cr +
                             cr + QStringLiteral("ai") + cr + QStringLiteral("lai") + cr + cr +
                             QStringLiteral("will be extracted."));
    });
}

// Shows only a contact line, whose address comes from the macro CORVINA_CONTACT_URL.
void Form1::PushButton22_Click() {
    corvina::app::Procedure p("in Tessel2021/08/31.Form1.PushButton22_Click ");
    p.at(100, [&] {
        platform::messageBox(QStringLiteral("Questions? Please contact Team Varnhold at ") +
                             QStringLiteral(CORVINA_CONTACT_URL));
    });
}
