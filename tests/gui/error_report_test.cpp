// The report-and-go-on rule shared by every reporting procedure.

#include <QApplication>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <system_error>

#include "shell/error_report.h"
#include "window_fixture.h"

namespace {

TEST(Procedure, ReportsTheFailedLineAndGoesOn) {
    ScriptedDialogs dialogs;
    Procedure p(nullptr, "in Tessel2021/08/31.Form1.Form_Load ");
    QStringList ran;
    p.at(130, [&] { ran << "130"; });
    p.at(132, [&] { throw std::system_error(ENOENT, std::generic_category()); });
    p.at(134, [&] { ran << "134"; });
    // A test that fails runs the statements it guards.
    if (p.test(136, []() -> bool { throw std::runtime_error("Type mismatch"); }))
        ran << "guarded";
    if (p.test(138, [] { return false; }))
        ran << "not run";
    p.at(140, [] { throw 42; });

    EXPECT_EQ(ran, QStringList({"130", "134", "guarded"}));
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].text,
              "No such file or directory\r\nin Tessel2021/08/31.Form1.Form_Load at line 132\r\r"
              "Please email screenshot of this message to " CORVINA_SUPPORT_EMAIL);
    EXPECT_TRUE(dialogs.shown[1].text.startsWith("Type mismatch\r\n"));
    EXPECT_TRUE(dialogs.shown[1].text.contains("at line 136\r"));
    EXPECT_TRUE(dialogs.shown[2].text.contains("at line 140\r"));
    for (const platform::Message& m : dialogs.shown) {
        EXPECT_EQ(m.title, "Application Error");
        EXPECT_EQ(m.icon, platform::Icon::Warning);
        EXPECT_EQ(m.buttons, platform::Buttons::Ok);
    }
}

TEST(Procedure, NeverSwallowsTheEndOfTheProgram) {
    ScriptedDialogs dialogs;
    Procedure p(nullptr, "in Tessel2021/08/31.Form1.PushButton4_Click ");
    EXPECT_THROW(p.at(100, [] { throw corvina::app::ProgramEnding{}; }), corvina::app::ProgramEnding);
    EXPECT_TRUE(dialogs.shown.empty());
}

// The real message box tells Escape and its close button from its OK
// button: only those stop a command.
TEST(MessageBox, TellsEscapeFromOk) {
    struct Case {
        const char* what;
        std::function<void(QWidget* box)> close;
        platform::Answer answer;
    };
    const Case cases[] = {
        {"OK", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }, platform::Answer::Ok},
        {"Escape", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); },
         platform::Answer::Escape},
        {"the close button", [](QWidget* box) { box->close(); }, platform::Answer::Escape},
    };
    for (const Case& c : cases) {
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            c.close(box);
        });
        EXPECT_EQ(platform::messageBox(nullptr, "report", platform::Icon::Warning), c.answer)
            << c.what;
    }
}

}  // namespace
