// The window's command line: the files it starts with, and what start-up
// reports about the program folder.

#include "qt/command_line.h"

#include <unistd.h>

#include "app/form1.h"
#include "window_fixture.h"

namespace {

// Adds two helpers to the window fixture: one reads the file list back as text, the other finds
// out what a drop adds, so expectations can come from the program's own drop handling.
class CommandLineTest : public WindowTest {
  protected:
    // Copies each row's text in row order. An empty list gives an empty QStringList.
    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < window->FileList().count(); ++i)
            out << window->FileList().text(i);
        return out;
    }
    // What dropping these paths on a fresh list adds.
    QStringList dropped(const QStringList& paths) {
        // The list is cleared first so the result holds only what this drop adds, not rows left
        // from earlier steps.
        window->FileList().clear();
        // ListView1_DragDrop takes byte strings, so each path goes through scripted::bytes in the
        // given order.
        std::vector<std::string> bytes;
        for (const QString& path : paths)
            bytes.push_back(scripted::bytes(path));
        window->logic().ListView1_DragDrop(bytes);
        QStringList out = listed();
        // Clearing again leaves the list empty, so a later call in the test starts from no rows.
        window->FileList().clear();
        return out;
    }
};

// A lone "-" counts as a path. "--startup-report" sets report. "--" ends the options, so "--help"
// and "-b.txt" after it are kept as paths.
TEST(StartupArguments, OptionsAndPaths) {
    std::string a0 = "corvina", a1 = "a.txt", a2 = "-", a3 = "--startup-report", a4 = "--",
                a5 = "--help", a6 = "-b.txt";
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), a6.data()};
    const shell::StartupArguments parsed = shell::parseStartupArguments(7, argv);
    EXPECT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_TRUE(parsed.report);
    // argv[0] is not a path. The two option words are consumed, and the paths keep their
    // command-line order.
    EXPECT_EQ(parsed.paths, (std::vector<std::string>{"a.txt", "-", "--help", "-b.txt"}));
    // After "--" even --help is a file name, so it is not answered either.
    EXPECT_EQ(shell::answerInformationOptions(7, argv), -1);
}

// The error text is only checked for the option's name in single quotes, not for its full wording.
TEST(StartupArguments, AnUnknownOptionIsNamed) {
    std::string a0 = "corvina", a1 = "--frobnicate", a2 = "a.txt";
    char* argv[] = {a0.data(), a1.data(), a2.data()};
    const shell::StartupArguments parsed = shell::parseStartupArguments(3, argv);
    EXPECT_NE(parsed.error.find("'--frobnicate'"), std::string::npos) << parsed.error;
}

// The folder's expected rows are whatever a drop of that folder produces, so this ties the command
// line to drop behaviour rather than to fixed names.
TEST_F(CommandLineTest, ListsEachPathInTheGivenOrderAndScansFoldersAsADropDoes) {
    const QString a = file(QStringLiteral("a.txt"), "x");
    files.mkpath(QStringLiteral("dir/sub"));
    file(QStringLiteral("dir/one.txt"), "1");
    file(QStringLiteral("dir/sub/two.txt"), "2");
    const QString folder = files.filePath(QStringLiteral("dir"));
    const QString missing = files.filePath(QStringLiteral("gone.txt"));
    // A name with a line break and non-ASCII letters must pass through unchanged.
    const QString odd = file(QStringLiteral("two\nlines Ωмега.txt"), "x");

    const QStringList expectedFolder = dropped({folder});
    window->logic().listCommandLinePaths({a.toStdString(), folder.toStdString() + "/", "",
                                          missing.toStdString(), odd.toStdString()});
    // The trailing "/" on the folder changes nothing. The empty argument adds no row. The missing
    // file is still listed, in its place.
    const QStringList expected = QStringList{a} + expectedFolder + QStringList{missing, odd};
    EXPECT_EQ(listed(), expected);
}

TEST_F(CommandLineTest, RelativePathsAreListedInFull) {
    file(QStringLiteral("a.txt"), "x");
    // getcwd with a null buffer allocates the string, which std::free releases below. The old
    // folder is restored before the list is checked.
    char* before = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(QFile::encodeName(files.path()).constData()), 0);
    window->logic().listCommandLinePaths({"a.txt", ".//a.txt"});
    ASSERT_EQ(::chdir(before), 0);
    std::free(before);
    // The expected prefix is the canonical form of the test folder. The "./" of ".//a.txt" is
    // kept, while the doubled slash is not.
    const QString full = QDir(files.path()).canonicalPath();
    EXPECT_EQ(listed(),
              (QStringList{full + QStringLiteral("/a.txt"), full + QStringLiteral("/./a.txt")}));
}

// The report lines come in a fixed order. The sample count of 2 covers the two files, and the
// empty nested folder adds nothing.
TEST_F(CommandLineTest, ReportsWhatTheProgramFolderHolds) {
    QDir program(programDir.path());
    // Opening a temporary QFile for writing creates an empty file, which is closed when the
    // temporary is destroyed.
    QFile(program.filePath(QStringLiteral("HAND-M.CUR"))).open(QIODevice::WriteOnly);
    program.mkpath(QStringLiteral("Samples/nested"));
    for (const char* name : {"Samples/a.txt", "Samples/b.html"})
        QFile(program.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    window->FileList().append(QStringLiteral("/x.txt"));

    EXPECT_EQ(shell::startupReport(*window),
              (QStringList{QStringLiteral("program folder: ") + programDir.path(),
                           QStringLiteral("x/o.cjs: missing"), QStringLiteral("HAND-M.CUR: found"),
                           QStringLiteral("drag.ico: missing"), QStringLiteral("Samples: found"),
                           QStringLiteral("sample files: 2"), QStringLiteral("listed files: 1")}));
}

}  // namespace
