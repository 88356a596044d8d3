#pragma once
// The standard failure report, and the rule every reporting procedure
// follows: report the failed step with the number of the last numbered line
// passed, then go on with the next step.

#include <QString>
#include <exception>

#include "app/event_loop.h"
#include "app/work.h"

class QWidget;

// Shows "description CR LF location at line N CR CR Please email ...".
// Closed with Escape while a command is at work, it also stops that
// command, which shows no more reports on its way to the stop.
void ErrorReport(QWidget* parent, const QString& location, int line, const QString& description);
QString composeErrorReport(const QString& location, int line, const QString& description);

// One running procedure with its error report armed. Each numbered line runs
// through at() or test(): a failure in it (or in anything it calls) is
// reported with this procedure's location and that line, and the procedure
// carries on with its next line.
class Procedure {
  public:
    Procedure(QWidget* window, const char* location) : window_(window), location_(location) {}

    template <class Step>
    void at(int line, Step&& step) {
        line_ = line;
        try {
            step();
        } catch (const corvina::app::ProgramEnding&) {
            throw;
        } catch (const corvina::app::Stopped&) {
            throw;  // the command ends as the user asked
        } catch (const std::exception& e) {
            report(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            report(QStringLiteral("Unknown error"));
        }
    }

    // A test: its value, or true when evaluating it failed, so that the
    // statements it guards run next.
    template <class Condition>
    bool test(int line, Condition&& condition) {
        bool value = true;
        at(line, [&] { value = condition(); });
        return value;
    }

    int line() const { return line_; }

  private:
    void report(const QString& description) { ErrorReport(window_, location_, line_, description); }

    QWidget* window_;
    QString location_;
    int line_ = 0;
};
