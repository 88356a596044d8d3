// "Start Extracting" through a scripted view: a real file listed, x and y
// typed, the run, and what the results, the caption and the messages say.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/error_report.h"
#include "app/form1.h"
#include "folder_fixture.h"
#include "list_rows.h"
#include "scripted_view.h"

namespace {

using namespace corvina::app;

// Unlike Shell, this fixture gives the view no program folder and never runs Form_Load. SetUp only
// fills the encoding choices, and files are appended by hand.
class StartExtracting : public FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        // "Read files as" as the window shows it after start-up.
        view.setReadAsChoices({"auto", "windows-1252", "utf-8", "utf-16", "Other code page..."});
    }
    void type(const std::string& x, const std::string& y) {
        view.setText(TextBox::Text1, x);
        view.setText(TextBox::Text2, y);
    }
    std::vector<std::string> results() { return resultRows(logic); }

    ScriptedView view;
    ScriptedDialogs dialogs;
    Form1 logic{view};
};

TEST_F(StartExtracting, ListsEveryPairAndSaysDone) {
    // "one" appears twice, once after a CRLF, and is listed only once because Keep duplicates
    // stays clear.
    logic.fileList().append(write("a.txt", "<b>one</b> and <b>two</b>\r\n<b>one</b>"));
    type("<b>", "</b>");
    view.ticks[1] = true;  // include y only
    logic.PushButton4_Click();
    EXPECT_EQ(results(), (std::vector<std::string>{"one</b>", "two</b>"}));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Done."});
    // The caption counts results and files, in the singular for one file. Afterwards the pointer
    // is Default again and BusyFlag is false.
    EXPECT_EQ(view.caption, "Corvina \u2014 2 results from 1 file");
    EXPECT_EQ(view.pointer, Pointer::Default);
    EXPECT_FALSE(logic.BusyFlag());
}

TEST_F(StartExtracting, CopyPutsTheTickedResultsOnTheClipboard) {
    logic.fileList().append(write("a.txt", "(one)(two)"));
    // Form_Load is not run here, so the results column is named by hand.
    logic.results().setHeader("Results");  // as Form_Load names the column
    type("(", ")");
    logic.PushButton4_Click();
    // Unticking row 1 ("two") leaves only "one" on the clipboard, ending in CRLF.
    logic.results().setChecked(1, false);
    logic.PushButton10_Click();
    EXPECT_EQ(view.clipboard, "one\r\n");
    EXPECT_EQ(dialogs.texts().back(),
              "Results have been copied to the clipboard.\r\rClick a text area where you "
              "normally type and press Ctrl+V to paste the clipboard.");
}

// An empty x or y gives the same message, whether or not a file is listed. Both filled but no file
// gives "No files added." No row is listed and nothing is left busy.
TEST_F(StartExtracting, RefusesWithoutMarkersOrFiles) {
    struct Case {
        const char* x;
        const char* y;
        bool listed;
        const char* said;
    };
    const Case cases[] = {
        {"", "y", true,
         "Fill out starting text (or character) and fill out ending text (or character)."},
        {"x", "", true,
         "Fill out starting text (or character) and fill out ending text (or character)."},
        {"x", "y", false, "No files added."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        ScriptedView fresh;
        ScriptedDialogs said;
        Form1 window(fresh);
        if (c.listed)
            window.fileList().append(write("x.txt", "xay"));
        fresh.setText(TextBox::Text1, c.x);
        fresh.setText(TextBox::Text2, c.y);
        window.PushButton4_Click();
        EXPECT_EQ(said.texts(), std::vector<std::string>{c.said});
        EXPECT_EQ(window.results().rowCount(), 0);
        EXPECT_FALSE(window.BusyFlag());
    }
}

// The missing path comes first and the readable file after it. Its error is composed with code 102
// and the system's message, and later steps still run and report. The caption counts both listed
// files, though only one gave a result.
TEST_F(StartExtracting, AMissingFileIsReportedAndTheRunGoesOn) {
    const std::string missing = folder + "/gone.txt";
    logic.fileList().append(missing);
    logic.fileList().append(write("b.txt", "[kept]"));
    type("[", "]");
    logic.PushButton4_Click();
    EXPECT_EQ(results(), std::vector<std::string>{"kept"});
    // Each step after the failed one goes on (and says so) as the reports
    // of resume-next do; the first tells why.
    const std::vector<std::string> texts = dialogs.texts();
    ASSERT_GE(texts.size(), 2U);
    EXPECT_EQ(texts.front(), composeErrorReport("in Tessel2021/08/31.Main.ReadFileToStringFSO ",
                                                102, missing + ": No such file or directory"));
    EXPECT_EQ(texts.back(), "Done.");
    EXPECT_EQ(view.caption, "Corvina \u2014 1 result from 2 files");
}

}  // namespace
