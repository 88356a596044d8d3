// The result commands through a scripted view: the four filters and
// "Clear Results" on both lists, the two saves into real files, and the two
// help messages. The same logic runs in both windows, so these also prove
// the Windows build's.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/error_report.h"
#include "app/event_loop.h"
#include "app/form1.h"
#include "app/work.h"
#include "list_rows.h"
#include "scripted_view.h"
#include "temp_folder.h"

namespace {

using namespace corvina::app;

using Texts = std::vector<std::string>;

class ResultCommands : public ::testing::Test {
  protected:
    void TearDown() override {
        setYieldInterval(20);
        setYieldHook(nullptr);
        if (!folder.empty())
            corvina::testing::removeTempFolder(folder);
    }
    void fill(const Texts& results, const Texts& files) {
        for (const std::string& r : results)
            logic.results().offer(r, "f", corvina::AddingRule{true, false});
        logic.results().showNewRows();
        for (const std::string& f : files)
            logic.fileList().append(f);
    }
    Texts results() { return resultRows(logic); }
    Texts files() { return fileRows(logic); }
    std::string inFolder(const std::string& name) {
        if (folder.empty())
            folder = corvina::testing::makeTempFolder("corvina-app-save-");
        return folder + "/" + name;
    }

    std::string folder;
    ScriptedView view;
    ScriptedDialogs dialogs;
    Form1 logic{view};
};

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each filter button on its own list, letter case aside, the filter text
// as typed (a blank counts), duplicates each on their own; the other list
// is never touched.
TEST_F(ResultCommands, FiltersRemoveFromTheirOwnList) {
    const Texts entries = {"xabcx", "ABC", "a b", "other", "ABC"};
    struct Case {
        void (Form1::*button)();
        const char* answer;
        Texts results, files;  // afterwards
        const char* prompt;
    };
    const char* containing = "Remove results containing this text: ";
    const char* notContaining = "Remove results not containing this text: ";
    const Case cases[] = {
        {&Form1::PushButton19_Click, "abc", {"a b", "other"}, entries, containing},
        {&Form1::PushButton20_Click, "abc", {"xabcx", "ABC", "ABC"}, entries, notContaining},
        {&Form1::PushButton3_Click, " ", entries, {"xabcx", "ABC", "other", "ABC"}, containing},
        {&Form1::PushButton8_Click, " ", entries, {"a b"}, notContaining},
        {&Form1::PushButton19_Click, "longer than any entry", entries, entries, containing},
        {&Form1::PushButton20_Click, "longer than any entry", {}, entries, notContaining},
    };
    for (const Case& c : cases) {
        ScriptedView caseView;
        ScriptedDialogs caseDialogs;
        Form1 window(caseView);
        for (const std::string& r : entries)
            window.results().offer(r, "f", corvina::AddingRule{true, false});
        window.results().showNewRows();
        window.fileList().appendAll(entries);
        caseDialogs.promptAnswers = {c.answer};
        (window.*c.button)();
        Texts shownResults, listed;
        for (int i = 0; i < window.results().rowCount(); ++i)
            shownResults.push_back(window.results().shownText(i));
        for (int i = 0; i < window.fileList().count(); ++i)
            listed.push_back(window.fileList().text(i));
        EXPECT_EQ(shownResults, c.results) << c.answer;
        EXPECT_EQ(listed, c.files) << c.answer;
        ASSERT_EQ(caseDialogs.prompts.size(), 1u);
        EXPECT_EQ(caseDialogs.prompts[0].prompt, c.prompt);
        EXPECT_TRUE(caseDialogs.shown.empty()) << caseDialogs.texts()[0];
        EXPECT_EQ(caseView.pointer, Pointer::Default);
    }
}

// Cancel (an empty answer) does nothing at all, even on an empty list; an
// answer on an empty list says so, on either list.
TEST_F(ResultCommands, EmptyAnswerOrEmptyList) {
    for (auto button : {&Form1::PushButton19_Click, &Form1::PushButton20_Click,
                        &Form1::PushButton3_Click, &Form1::PushButton8_Click}) {
        dialogs.shown.clear();
        dialogs.promptAnswers = {""};
        (logic.*button)();
        EXPECT_TRUE(dialogs.shown.empty());
        dialogs.promptAnswers = {"x"};
        (logic.*button)();
        EXPECT_EQ(dialogs.texts(), Texts{"There are no results to remove."});
        EXPECT_EQ(view.pointer, Pointer::Default);
    }
}

// The hourglass while the filter scans; Escape leaves the list whole; the
// removal is taken back by the list's own undo.
TEST_F(ResultCommands, FilterShowsTheHourglassStopsOnEscapeAndIsUndone) {
    fill({"keep", "drop 1", "drop 2"}, {});
    setYieldInterval(0);
    std::vector<Pointer> meanwhile;
    setYieldHook([&] { meanwhile.push_back(view.pointer); });
    dialogs.promptAnswers = {"DROP"};
    logic.PushButton19_Click();
    // One yield for each entry scanned, and more while the removal is set aside.
    ASSERT_GE(meanwhile.size(), 3u);
    EXPECT_EQ(meanwhile, std::vector<Pointer>(meanwhile.size(), Pointer::Busy));
    EXPECT_EQ(results(), Texts{"keep"});
    EXPECT_EQ(view.pointer, Pointer::Default);
    EXPECT_TRUE(logic.results().undoRemoval());
    EXPECT_EQ(results(), (Texts{"keep", "drop 1", "drop 2"}));

    setYieldHook([] { Work::stopInnermost(); });  // Escape
    dialogs.promptAnswers = {"drop"};
    logic.PushButton19_Click();
    EXPECT_EQ(results(), (Texts{"keep", "drop 1", "drop 2"}));
    EXPECT_EQ(view.pointer, Pointer::Default);
}

// The view keeps its place: the first row left at or below the old top row
// is at the top again.
TEST_F(ResultCommands, FilterKeepsTheTopRow) {
    fill({"drop", "keep a", "drop", "keep b", "keep c"}, {});
    view.top[1] = 3;  // "keep b"
    dialogs.promptAnswers = {"drop"};
    logic.PushButton19_Click();
    EXPECT_EQ(view.top[1], 1);
    EXPECT_EQ(results()[1], "keep b");
}

// "Clear Results" empties the results without a word, leaves the file list
// alone, and can be taken back; not while a command walks the results.
TEST_F(ResultCommands, ClearResults) {
    fill({"a", "b"}, {"f"});
    logic.PushButton9_Click();
    EXPECT_TRUE(results().empty());
    EXPECT_EQ(files(), Texts{"f"});
    EXPECT_TRUE(dialogs.shown.empty());
    logic.PushButton9_Click();  // already empty: still nothing said
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(logic.results().undoRemoval());
    EXPECT_EQ(results(), (Texts{"a", "b"}));
    {
        ListModel::Walk walk(logic.results());
        logic.PushButton9_Click();
    }
    EXPECT_EQ(results(), (Texts{"a", "b"}));
    EXPECT_NE(view.caption.find("not cleared"), std::string::npos) << view.caption;
}

// The two forms, a new file and an empty list, and each dialog keeping its
// own filter choice.
TEST_F(ResultCommands, SavesWriteEachForm) {
    struct Case {
        void (Form1::*button)();
        Texts results;
        std::string written;
    };
    const Case cases[] = {
        {&Form1::PushButton6_Click, {"a", "b,c", "d"}, "a\r\nb,c\r\nd\r\n"},
        {&Form1::PushButton12_Click, {"a", "b,c", "d"}, "a,b,c,d,\r\n"},
        {&Form1::PushButton6_Click, {}, ""},
        {&Form1::PushButton12_Click, {}, "\r\n"},
    };
    int k = 0;
    for (const Case& c : cases) {
        logic.results().clear();
        fill(c.results, {});
        const std::string path = inFolder("saved" + std::to_string(k++));  // no extension added
        dialogs.saveAnswers = {SaveDialogChoice(path, 1)};
        (logic.*c.button)();
        EXPECT_EQ(contentOf(path), c.written);
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts()[0];
        EXPECT_EQ(view.pointer, Pointer::Default);
    }
    ASSERT_EQ(dialogs.saveRequests.size(), 4u);
    EXPECT_EQ(dialogs.saveRequests[0].title, "Save");
    EXPECT_EQ(dialogs.saveRequests[0].filterIndex, 0);
    EXPECT_EQ(dialogs.saveRequests[1].filterIndex, 0);  // the other button's choice is its own
    EXPECT_EQ(dialogs.saveRequests[2].filterIndex, 1);
    EXPECT_EQ(dialogs.saveRequests[3].filterIndex, 1);
}

// Cancel writes nothing; an existing file is overwritten only on Yes.
TEST_F(ResultCommands, SaveAsksBeforeOverwriting) {
    fill({"new"}, {});
    const std::string path = inFolder("old.txt");
    std::ofstream(path, std::ios::binary) << "old";
    dialogs.saveAnswers = {SaveDialogChoice()};
    logic.PushButton6_Click();
    EXPECT_TRUE(dialogs.shown.empty());
    for (Answer answer : {Answer::No, Answer::Yes}) {
        dialogs.shown.clear();
        dialogs.saveAnswers = {SaveDialogChoice(path)};
        dialogs.answers = {answer};
        logic.PushButton6_Click();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, "Are you sure you wish to overwrite " + path + " ?");
        EXPECT_EQ(dialogs.shown[0].buttons, Buttons::YesNo);
        EXPECT_EQ(contentOf(path), answer == Answer::Yes ? "new\r\n" : "old");
    }
}

// A folder cannot be written: reported once at the open, with its path,
// and the pointer goes back.
TEST_F(ResultCommands, SaveIntoAFolderIsReported) {
    fill({"a", "b"}, {});
    const std::string path = inFolder("folder");
    std::filesystem::create_directory(path);
    dialogs.saveAnswers = {SaveDialogChoice(path)};
    dialogs.answers = {Answer::Yes};
    logic.PushButton12_Click();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text,
              composeErrorReport("in Tessel2021/08/31.Form1.PushButton12_Click ", 124,
                                 path + ": Is a directory"));
    EXPECT_EQ(view.pointer, Pointer::Default);
}

TEST_F(ResultCommands, HelpMessages) {
    logic.PushButton11_Click();
    logic.PushButton22_Click();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    const std::string& first = dialogs.shown[0].text;
    EXPECT_EQ(first.find('\n'), std::string::npos);
    EXPECT_EQ(first,
              "If one of the files has this for content:\r\rThe rain in Spain falls mainly on "
              "the plain.\r\rand your input is: \rp\rn\r\rthen \r\rai\rlai\r\rwill be extracted.");
    EXPECT_EQ(dialogs.shown[1].text,
              "Questions? Please contact Team Varnhold at " CORVINA_CONTACT_URL);
    EXPECT_EQ(dialogs.shown[0].buttons, Buttons::Ok);
}

}  // namespace
