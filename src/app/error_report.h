#pragma once
// The standard failure report, and the rule every reporting procedure
// follows: report the failed step with the number of the last numbered line
// passed, then go on with the next step.

#include <exception>
#include <string>

#include "app/event_loop.h"
#include "app/work.h"

namespace corvina::app {

// Shows "description CR LF location at line N CR CR Please email ...",
// titled "Application Error", with the exclamation icon and OK alone.
// Closed with Escape while a command is at work, it also stops that
// command, which shows no more reports on its way to the stop.
void ErrorReport(const std::string& location, int line, const std::string& description);
std::string composeErrorReport(const std::string& location, int line,
                               const std::string& description);

// One running procedure with its error report armed. Each numbered line runs
// through at() or test(): a failure in it (or in anything it calls) is
// reported with this procedure's location and that line, and the procedure
// carries on with its next line.
class Procedure {
  public:
    explicit Procedure(const char* location) : location_(location) {}

    template <class Step>
    void at(int line, Step&& step) {
        line_ = line;
        try {
            step();
        } catch (const ProgramEnding&) {
            throw;
        } catch (const Stopped&) {
            throw;  // the command ends as the user asked
        } catch (const std::exception& e) {
            report(e.what());
        } catch (...) {
            report("Unknown error");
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
    void report(const std::string& description) { ErrorReport(location_, line_, description); }

    std::string location_;
    int line_ = 0;
};

}  // namespace corvina::app
