#include "shell/error_report.h"

#include "platform/dialogs.h"
#include "app/work.h"

QString composeErrorReport(const QString& location, int line, const QString& description) {
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(line) +
           QStringLiteral("\r\rPlease email screenshot of this message to ") +
           QStringLiteral(CORVINA_SUPPORT_EMAIL);
}

void ErrorReport(QWidget* parent, const QString& location, int line, const QString& description) {
    // A command the user stopped from one of its reports says no more on
    // its way to the stop.
    if (corvina::app::Work::stopping())
        return;
    const platform::Answer answer = platform::messageBox(
        parent, composeErrorReport(location, line, description), platform::Icon::Warning,
        platform::Buttons::Ok, QStringLiteral("Application Error"));
    // Escape on a report of a command at work stops that command; OK goes on.
    if (answer == platform::Answer::Escape)
        corvina::app::Work::stopCurrent();
}
