#include "shell/error_report.h"

#include "platform/dialogs.h"

QString composeErrorReport(const QString& location, int line, const QString& description) {
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(line) +
           QStringLiteral("\r\rPlease email screenshot of this message to ") +
           QStringLiteral(CORVINA_SUPPORT_EMAIL);
}

void ErrorReport(QWidget* parent, const QString& location, int line, const QString& description) {
    platform::messageBox(parent, composeErrorReport(location, line, description),
                         platform::Icon::Warning, platform::Buttons::Ok,
                         QStringLiteral("Application Error"));
}
