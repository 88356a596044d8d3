#include "app/error_report.h"

#include "app/dialogs.h"
#include "app/work.h"

namespace corvina::app {

std::string composeErrorReport(const std::string& location, int line,
                               const std::string& description) {
    return description + "\r\n" + location + "at line " + std::to_string(line) +
           "\r\rPlease email screenshot of this message to " CORVINA_SUPPORT_EMAIL;
}

void ErrorReport(const std::string& location, int line, const std::string& description) {
    // A command the user stopped from one of its reports says no more on
    // its way to the stop.
    if (Work::stopping())
        return;
    const Answer answer = messageBox(composeErrorReport(location, line, description), Icon::Warning,
                                     Buttons::Ok, "Application Error");
    // Escape on a report of a command at work stops that command; OK goes on.
    if (answer == Answer::Escape)
        Work::stopCurrent();
}

}  // namespace corvina::app
