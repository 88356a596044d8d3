// The report-and-go-on rule shared by every reporting procedure.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/error_report.h"
#include "scripted_view.h"

namespace {

using namespace corvina::app;

// Each at() runs its statement. A throw is reported in a dialog, and the procedure goes on to the
// next statement.
TEST(Procedure, ReportsTheFailedLineAndGoesOn) {
    ScriptedDialogs dialogs;
    Procedure p("in Tessel2021/08/31.Form1.Form_Load ");
    std::vector<std::string> ran;
    p.at(130, [&] { ran.push_back("130"); });
    p.at(132, [&] { throw std::system_error(ENOENT, std::generic_category()); });
    p.at(134, [&] { ran.push_back("134"); });
    // A test that fails runs the statements it guards.
    if (p.test(136, []() -> bool { throw std::runtime_error("Type mismatch"); }))
        ran.push_back("guarded");
    if (p.test(138, [] { return false; }))
        ran.push_back("not run");
    // A thrown value that is no exception is reported as "Unknown error".
    p.at(140, [] { throw 42; });

    EXPECT_EQ(ran, (std::vector<std::string>{"130", "134", "guarded"}));
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].text,
              "No such file or directory\r\nin Tessel2021/08/31.Form1.Form_Load at line 132\r\r"
              "Please email screenshot of this message to " CORVINA_SUPPORT_EMAIL);
    EXPECT_EQ(dialogs.shown[1].text.rfind("Type mismatch\r\n", 0), 0u);
    EXPECT_NE(dialogs.shown[1].text.find("at line 136\r"), std::string::npos);
    EXPECT_NE(dialogs.shown[2].text.find("Unknown error\r\n"), std::string::npos);
    EXPECT_NE(dialogs.shown[2].text.find("at line 140\r"), std::string::npos);
    for (const Message& m : dialogs.shown) {
        EXPECT_EQ(m.title, "Application Error");
        EXPECT_EQ(m.icon, Icon::Warning);
        EXPECT_EQ(m.buttons, Buttons::Ok);
    }
}

TEST(Procedure, NeverSwallowsTheEndOfTheProgramNorAStop) {
    ScriptedDialogs dialogs;
    Procedure p("in Tessel2021/08/31.Form1.PushButton4_Click ");
    // ProgramEnding and Stopped pass through at() unreported.
    EXPECT_THROW(p.at(100, [] { throw ProgramEnding{}; }), ProgramEnding);
    EXPECT_THROW(p.at(102, [] { throw Stopped{}; }), Stopped);
    EXPECT_TRUE(dialogs.shown.empty());
}

// Escape on a report of a command at work stops that command at its next
// stop point; the reports on its way there are not shown.
TEST(Procedure, EscapeOnAReportStopsTheCommand) {
    ScriptedDialogs dialogs;
    // The first report is answered with Escape while a Work is alive. The second report is then
    // not shown, and stopIfAsked throws Stopped.
    dialogs.answers.push_back(Answer::Escape);
    Work work;
    Procedure p("in Tessel2021/08/31.Form1.PushButton4_Click ");
    p.at(128, [] { throw std::runtime_error("first"); });
    p.at(130, [] { throw std::runtime_error("second"); });
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_THROW(stopIfAsked(), Stopped);
}

}  // namespace
