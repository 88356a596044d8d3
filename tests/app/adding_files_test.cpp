// The ways files come into the file list, through a scripted view and real
// files: Add Files, a list file, a folder scan, a drop and the samples.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/program_folder.h"
#include "folder_fixture.h"
#include "list_rows.h"
#include "scripted_view.h"

namespace {

using namespace corvina::app;
using Rows = std::vector<std::string>;

// The last part of a path, whichever separator it was joined with.
std::string nameOf(const std::string& path) {
    // Either separator counts. "C:\\d/a.txt" gives "a.txt", and a path with no separator comes
    // back whole.
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// Member order matters: view must be built before logic, which binds to it.
class AddingFiles : public FolderTest {
  protected:
    Rows listed() { return fileRows(logic); }
    // The listed rows without their folders, for checks that do not depend on where the fixture
    // folder is.
    Rows listedNames() {
        Rows out;
        for (const std::string& path : listed())
            out.push_back(nameOf(path));
        return out;
    }

    ScriptedView view;
    ScriptedDialogs dialogs;
    Form1 logic{view};
};

TEST_F(AddingFiles, AddFilesListsTheChosenFiles) {
    // A doubled separator, which must be listed exactly as chosen and not collapsed.
    const std::string doubled =
        std::string("/d") + corvina::os::kSeparator + corvina::os::kSeparator + "a.txt";
    struct Case {
        const char* what;
        OpenDialogResult answer;
        Rows added;
        const char* message;
    };
    // An empty answer is a cancel. The multi-select answer is the folder, then NUL-separated
    // names: 2 + 1 + 5 + 1 + 5 = 14 characters.
    const Case cases[] = {
        {"cancelled", {}, {}, nullptr},
        {"one file, as chosen", {doubled, 0}, {doubled}, nullptr},
        {"several in one folder",
         {std::string("/d\0a.txt\0b.txt", 14), 0},
         {std::string("/d") + corvina::os::kSeparator + "a.txt",
          std::string("/d") + corvina::os::kSeparator + "b.txt"},
         nullptr},
        {"too many",
         {std::string(), OpenDialogResult::kBufferTooSmall},
         {},
         "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button."},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty list and no shown messages, so its rows and messages are
        // its own.
        logic.fileList().clear();
        dialogs.shown.clear();
        dialogs.openResults = {c.answer};
        logic.PushButton1_Click();
        EXPECT_EQ(listed(), c.added) << c.what;
        EXPECT_EQ(dialogs.texts(), c.message ? Rows{c.message} : Rows{}) << c.what;
    }
    // The open request is checked once, from the first click.
    ASSERT_FALSE(dialogs.openRequests.empty());
    EXPECT_EQ(dialogs.openRequests[0].title, "Add File(s) - Hold Ctrl to select multiple files");
    EXPECT_EQ(dialogs.openRequests[0].bufferSize, 30000);
    EXPECT_TRUE(dialogs.openRequests[0].multiSelect);
}

TEST_F(AddingFiles, AListFileGivesOneEntryPerLine) {
    // Blank lines and surrounding spaces are kept as entries. The missing gone.txt adds nothing
    // but a "File not found" message, which comes after the format example.
    const std::string crlf = write("crlf.txt", "C:\\a.txt\r\n\r\n b.txt \r\n");
    const std::string lf = write("lf.txt", "c\nd\n");
    const std::string gone = (std::filesystem::path(folder) / "gone.txt").string();
    dialogs.openResults = {joinSelection({crlf, gone, lf}, 30000)};
    logic.PushButton21_Click();
    EXPECT_EQ(listed(), (Rows{"C:\\a.txt", "", " b.txt ", "c", "d"}));
    EXPECT_EQ(
        dialogs.texts(),
        (Rows{"File should look like:\rC:\\test\\1.txt\rC:\\test\\2.txt\retc.", "File not found"}));

    // Cancelled after the example: nothing more.
    dialogs.shown.clear();
    logic.PushButton21_Click();
    EXPECT_EQ(listed().size(), 5u);
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(AddingFiles, AListFileThatIsNoListIsReported) {
    const std::string binary = write("binary.dat", std::string("a\0b", 3));
    dialogs.openResults = {{binary, 0}};
    logic.PushButton21_Click();
    EXPECT_TRUE(listed().empty());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_NE(dialogs.shown[1].text.find("Form1.PushButton21_Click at line 108"),
              std::string::npos);
    EXPECT_EQ(dialogs.shown[1].title, "Application Error");
}

TEST_F(AddingFiles, FolderScanAsksThenListsEveryLevelInTurn) {
    // Expected to leave out ~skip.txt and c.log, to match a.TXT despite its case, and to list each
    // folder level before the next.
    write("tree/b.txt");
    write("tree/~skip.txt");
    write("tree/c.log");
    write("tree/sub/a.TXT");
    write("tree/sub/deeper/d.txt");
    const std::string tree = (std::filesystem::path(folder) / "tree").string();

    // No extension: nothing kept, nothing asked further.
    logic.PushButton5_Click();
    EXPECT_EQ(dialogs.prompts.at(0).defaultAnswer, "txt");
    EXPECT_TRUE(stored.empty());
    EXPECT_TRUE(dialogs.folderRequests.empty());
    // No folder: the extension is kept, the folder not.
    dialogs.promptAnswers = {"txt"};
    logic.PushButton5_Click();
    EXPECT_EQ(stored, (std::map<std::string, std::string>{{"Extension", "txt"}}));
    EXPECT_EQ(dialogs.folderRequests.at(0).title, "Please select folder:");
    EXPECT_TRUE(listed().empty());

    dialogs.promptAnswers = {"txt"};
    dialogs.folderAnswers = {tree};
    // After a full scan, the pointer is back to Default, no command is at work, and no message was
    // shown.
    logic.PushButton5_Click();
    EXPECT_EQ(listedNames(), (Rows{"b.txt", "a.TXT", "d.txt"}));
    EXPECT_EQ(stored["LastFolder"], tree);
    EXPECT_EQ(view.pointer, Pointer::Default);
    EXPECT_FALSE(logic.commandAtWork());
    EXPECT_TRUE(dialogs.shown.empty());

    // The next scan starts where the last one was.
    dialogs.promptAnswers = {"*"};
    // Answering "*" still shows the stored "txt" as the proposed extension.
    logic.PushButton5_Click();
    EXPECT_EQ(dialogs.prompts.back().defaultAnswer, "txt");
    EXPECT_EQ(dialogs.folderRequests.back().startFolder, tree);
}

TEST_F(AddingFiles, ADropListsFilesAsGivenAndFoldersScanned) {
    write("dropped/x.log");
    write("dropped/~y.txt");
    const std::string tree = (std::filesystem::path(folder) / "dropped").string();
    const std::string missing = (std::filesystem::path(folder) / "~gone.txt").string();
    // A path that does not exist is listed as given, tilde and all. A folder is scanned without an
    // extension filter but without its ~y.txt, and a folder dropped twice is listed twice.
    logic.ListView1_DragDrop({missing, tree, tree});
    EXPECT_EQ(listedNames(), (Rows{"~gone.txt", "x.log", "x.log"}));
    EXPECT_EQ(listed().front(), missing);

    // A folder with nothing in it says so in the caption.
    const std::string empty = (std::filesystem::path(folder) / "empty").string();
    std::filesystem::create_directory(empty);
    logic.ListView1_DragDrop({empty});
    EXPECT_NE(view.caption.find("no files found in " + empty), std::string::npos);
}

TEST_F(AddingFiles, SamplesAreListedOnceAndLoaded) {
    // Samples must lie under the program's folder, which the view reports.
    view.folder = folder;
    write("Samples/a.txt");
    write("Samples/b.txt");
    logic.BuildSampleList();
    EXPECT_FALSE(stored["Snapshot"].empty());

    const std::string samples = folder + corvina::os::kSeparator + "Samples";
    // b.txt is already listed, so loading adds only a.txt. The names are sorted because their
    // order is not part of the check.
    logic.fileList().append(samples + corvina::os::kSeparator + "b.txt");
    dialogs.answers = {Answer::Yes};
    logic.PushButton2_Click();
    Rows names = listedNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Rows{"a.txt", "b.txt"}));
    EXPECT_EQ(view.openedFolders, Rows{samples + corvina::os::kSeparator});
    EXPECT_EQ(view.text(TextBox::Text1), "<extractme>");
    EXPECT_EQ(view.text(TextBox::Text2), "</extractme>");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].buttons, Buttons::YesNo);

    // Loaded again: nothing new, the question again, No opens nothing.
    dialogs.answers = {Answer::No};
    // The second load lists nothing new, asks again, and No opens no folder.
    logic.PushButton2_Click();
    EXPECT_EQ(listed().size(), 2u);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(view.openedFolders.size(), 1u);
}

TEST_F(AddingFiles, WithoutSamplesTheListIsEmptyAndTheQuestionStillAsked) {
    // With no Samples folder, Snapshot is stored as an empty string.
    view.folder = folder;
    logic.BuildSampleList();
    EXPECT_EQ(stored["Snapshot"], "");
    logic.PushButton2_Click();
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(view.text(TextBox::Text1), "<extractme>");
}

}  // namespace
