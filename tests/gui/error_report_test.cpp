// The real message box behind the error report.

#include <QApplication>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <system_error>

#include "window_fixture.h"

namespace {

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
    platform::installQtDialogs(nullptr);
    for (const Case& c : cases) {
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            c.close(box);
        });
        EXPECT_EQ(platform::messageBox("report", platform::Icon::Warning), c.answer) << c.what;
    }
}

}  // namespace
