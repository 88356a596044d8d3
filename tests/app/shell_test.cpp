// Start-up, the window pointer and the shell's keys through a scripted view:
// what Form_Load restores and reports, the hourglass following the commands
// at work, Escape and Ctrl+Z in the results.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/error_report.h"
#include "app/event_loop.h"
#include "app/form1.h"
#include "app/program_folder.h"
#include "app/sample_list.h"
#include "app/work.h"
#include "folder_fixture.h"
#include "scripted_view.h"

namespace {

using namespace corvina::app;

// The fixture's view, dialogs and Form1 are members declared in that order, so `view` is built
// before `logic{view}` binds to it. Every test gets a fresh set, and nothing stored or shown
// carries over from one test to the next.
class Shell : public FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        // Start-up looks in this folder for the samples, the hand picture and the skin file, so
        // the view must know it before any Form_Load.
        view.folder = folder;
    }
    // The view as it stands after start-up: x, y and the four ticks.
    std::string restored() const {
        // Joins text 0 and text 1, then one digit per tick. For example, the stored texts "" and
        // "</b>" with ticks false, true, true, true give "|</b>|0111".
        std::string out = view.texts[0] + "|" + view.texts[1] + "|";
        for (bool tick : view.ticks)
            out += tick ? '1' : '0';
        return out;
    }

    ScriptedView view;
    ScriptedDialogs dialogs;
    Form1 logic{view};
};

TEST_F(Shell, AFirstStartNamesTheColumnsTicksXAndYAndListsTheSamples) {
    write("Samples/a.txt", "<extractme>a</extractme>");
    // With nothing stored, Form_Load sets the defaults, shows no dialog and stores the sample list
    // under "Snapshot".
    logic.Form_Load();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(logic.fileList().header(), "File(s)");
    EXPECT_EQ(logic.results().header(), "Results");
    EXPECT_EQ(view.columnWidths[0], 7000);
    EXPECT_EQ(view.columnWidths[1], 7000);
    EXPECT_EQ(view.caption, "Corvina");
    // Check1 and Check2 (include x, include y) ticked, the others clear.
    EXPECT_EQ(restored(), "||1100");
    const std::string samples = folder + corvina::os::kSeparator + "Samples";
    // The stored snapshot is decoded with plainSampleList and must name the one sample by its full
    // path under folder/Samples.
    EXPECT_EQ(plainSampleList(stored["Snapshot"]), samples + corvina::os::kSeparator + "a.txt");
    // No hand, no skin beside the program: nothing to load, nothing recoloured.
    EXPECT_TRUE(view.pointerPicture.empty());
    EXPECT_FALSE(view.skinned);
}

// Stored options are read as numbers, so "1.0" and " 1 " tick their boxes and "0" clears one. A
// Snapshot that is already stored is left as it is, even with a sample file present.
TEST_F(Shell, ALaterStartRestoresWhatWasLeftAndKeepsTheSampleList) {
    stored = {{"Text3", ""},     {"Text4", "</b>"}, {"Check21", "0"},    {"Check22", "1"},
              {"Check3", "1.0"}, {"Check1", " 1 "}, {"Snapshot", "kept"}};
    write("Samples/a.txt");
    logic.Form_Load();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(restored(), "|</b>|0111");
    EXPECT_EQ(stored["Snapshot"], "kept");
}

// Each case stores a single option beside Snapshot. Values that come to exactly 0 or 1 in any
// spelling ("0.1E+1", "100e-2", "-0.0") are taken with no dialog. Words, empty text, fractions,
// other whole numbers and an exponent too large to hold each give one report and leave the box
// clear.
TEST_F(Shell, AStoredOptionThatIsNotZeroOrOneIsReportedAtItsLine) {
    struct Case {
        const char* key;
        const char* value;
        int line;  // 0: taken as the state in `ticked`
        bool ticked;
    };
    const Case cases[] = {
        {"Check3", "yes", 136, false},
        {"Check1", "", 138, false},
        {"Check21", "1.5", 140, false},
        {"Check22", "7", 142, false},
        {"Check22", "1e999999999999999999999", 142, false},
        {"Check3", "0.1E+1", 0, true},
        {"Check21", "-0.0", 0, false},
        {"Check3", "100e-2", 0, true},
    };
    for (const Case& c : cases) {
        stored = {{"Snapshot", "kept"}, {c.key, c.value}};
        // A new view and Form1 for each case, so no tick from an earlier case can make a wrong
        // value look accepted.
        ScriptedView fresh;
        fresh.folder = folder;
        dialogs.shown.clear();
        Form1 start(fresh);
        start.Form_Load();
        // Maps each key to its place in `ticks`: Check21 is 0, Check22 is 1, Check3 is 2 and
        // Check1 is 3, the same order restored() prints.
        const int box = std::string(c.key) == "Check3"    ? 2
                        : std::string(c.key) == "Check1"  ? 3
                        : std::string(c.key) == "Check21" ? 0
                                                          : 1;
        EXPECT_EQ(fresh.ticks[box], c.ticked) << c.key << "=" << c.value;
        if (c.line == 0) {
            EXPECT_TRUE(dialogs.shown.empty()) << c.key << "=" << c.value;
            continue;
        }
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.key << "=" << c.value;
        // The report must name Form1.Form_Load and the number given for that key, followed by
        // "\r".
        EXPECT_NE(
            dialogs.shown[0].text.find("Form1.Form_Load at line " + std::to_string(c.line) + "\r"),
            std::string::npos)
            << dialogs.shown[0].text;
        EXPECT_EQ(stored[c.key], c.value);  // left until the box changes
    }
}

// A file beside the program named HAND-M.CUR becomes the pointer picture, and x/o.cjs makes
// start-up skin the view. When the picture won't load, one report is shown and the rest of
// start-up still runs. A second Form_Load, with loading allowed, sets the full path.
TEST_F(Shell, TheHandAndTheSkinBesideTheProgram) {
    const std::string hand = write("HAND-M.CUR", "not a cursor");
    write("x/o.cjs");
    view.pointerPictureLoads = false;
    logic.Form_Load();
    // A hand that holds no picture is reported, and start-up goes on.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("Form1.Form_Load at line 104\r"), std::string::npos);
    EXPECT_EQ(logic.results().header(), "Results");
    EXPECT_TRUE(view.skinned);
    view.pointerPictureLoads = true;
    logic.Form_Load();
    EXPECT_EQ(view.pointerPicture, folder + corvina::os::kSeparator + "HAND-M.CUR");
}

// Round trip over bytes 1 to 255 in one string; byte 0 is not part of it.
TEST_F(Shell, TheStoredSampleListGivesBackEveryByte) {
    std::string plain;
    for (int c = 1; c < 256; ++c)
        plain += static_cast<char>(c);
    EXPECT_EQ(plainSampleList(storedSampleList(plain)), plain);
}

TEST_F(Shell, EachMoveSetsThePointerUnlessTheHourglassShows) {
    struct Move {
        const char* what;
        void (Form1::*procedure)();
        Pointer becomes;
    };
    const Move moves[] = {
        {"push button", &Form1::PushButton_MouseMove, Pointer::Custom},
        {"Keep duplicates", &Form1::Check3_MouseMove, Pointer::Custom},
        {"background", &Form1::Form_MouseMove, Pointer::Default},
        {"frame", &Form1::Frame_MouseMove, Pointer::Default},
        {"result list", &Form1::ListView2_MouseMove, Pointer::Default},
    };
    // Each handler is run after every handler, itself included, so the pointer it sets must not
    // depend on the move before it.
    for (const Move& m : moves) {
        for (const Move& before : moves) {
            (logic.*before.procedure)();
            (logic.*m.procedure)();
            EXPECT_EQ(logic.MousePointer(), m.becomes) << m.what << " after " << before.what;
            EXPECT_EQ(view.pointer, m.becomes) << m.what << " after " << before.what;
        }
        // The optional lets the Work end at a chosen moment with reset(), inside the loop.
        std::optional<Work> command;
        command.emplace();
        command->showHourglass();
        (logic.*m.procedure)();
        EXPECT_EQ(logic.MousePointer(), Pointer::Busy) << m.what;
        EXPECT_EQ(view.pointer, Pointer::Busy) << m.what;
        // Ending the Work that showed the hourglass puts back Default, even after a Custom move.
        command.reset();
        // The command's end leaves the ordinary pointer.
        EXPECT_EQ(view.pointer, Pointer::Default) << m.what;
    }
}

// commandAtWork holds for the whole life of a Work, with or without the hourglass. The hourglass
// is shown while any Work still shows it, so the inner hide leaves it up. BusyFlag stays false
// throughout.
TEST_F(Shell, TheHourglassLastsWhileAnyCommandAtWorkShowsIt) {
    EXPECT_FALSE(logic.commandAtWork());
    {
        Work outer;
        EXPECT_TRUE(logic.commandAtWork());
        EXPECT_EQ(view.pointer, Pointer::Default);  // at work, no hourglass yet
        outer.showHourglass();
        {
            // A command started while the other one let the window breathe.
            Work inner;
            inner.showHourglass();
            inner.hideHourglass();
            EXPECT_EQ(view.pointer, Pointer::Busy);
        }
        EXPECT_EQ(view.pointer, Pointer::Busy);
        EXPECT_FALSE(logic.BusyFlag());
        outer.hideHourglass();
        EXPECT_EQ(view.pointer, Pointer::Default);
        EXPECT_TRUE(logic.commandAtWork());
    }
    EXPECT_FALSE(logic.commandAtWork());
}

// The second Form1 was made before the first was destroyed, and it must still receive the
// hourglass afterwards.
TEST_F(Shell, AWindowOpenedBeforeAnotherClosesStillShowsTheHourglass) {
    ScriptedView firstView, nextView;
    auto first = std::make_unique<Form1>(firstView);
    auto next = std::make_unique<Form1>(nextView);
    first.reset();
    Work command;
    command.showHourglass();
    EXPECT_EQ(nextView.pointer, Pointer::Busy);
}

TEST_F(Shell, EscapeStopsTheCommandAtWork) {
    // With no Work alive, Escape sets no stop request; Work::stopping() is still false below.
    logic.Form_Escape();  // none at work: nothing to stop
    Work command;
    EXPECT_FALSE(Work::stopping());
    logic.Form_Escape();
    EXPECT_TRUE(Work::stopping());
    // stopIfAsked throws Stopped and clears the request, so the next command does not start
    // already stopped.
    EXPECT_THROW(stopIfAsked(), Stopped);
    EXPECT_FALSE(Work::stopping());
}

// Two rows are shown, then row 0 is removed, leaving one. An undo while a Work is alive is refused
// with a caption. After the Work ends, the undo restores the row. A further undo finds nothing and
// says so.
TEST_F(Shell, CtrlZInTheResultsTakesBackTheLastRemovalUnlessACommandIsAtWork) {
    ResultList& results = logic.results();
    results.offer("one", "", corvina::AddingRule{});
    results.offer("two", "", corvina::AddingRule{});
    results.showNewRows();
    results.removeItems({0});
    {
        Work command;
        logic.ListView2_Undo();
        EXPECT_EQ(results.rowCount(), 1);
        EXPECT_EQ(view.caption, "Corvina \u2014 nothing taken back while a command is at work");
    }
    logic.ListView2_Undo();
    EXPECT_EQ(results.rowCount(), 2);
    logic.ListView2_Undo();
    EXPECT_EQ(view.caption, "Corvina \u2014 nothing left to take back");
}

TEST_F(Shell, ClosingEndsTheProgram) {
    logic.Form_Unload();
    // The ending flag is shared by the whole process, so it is reset before later tests run.
    EXPECT_TRUE(programEnding());
    resetProgramEnding();
}

}  // namespace
