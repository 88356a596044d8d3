// "Start Extracting" on the real window, offscreen.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "app/form1.h"
#include "files/mapped_file.h"
#include "search/file_search.h"
#include "window_fixture.h"

namespace {

// The last message of every run that completes; the tests compare it with dialogs.texts().last().
const QString kDone = QStringLiteral("Done.");

class StartExtracting : public WindowTest {};

// The case table covers marker matching, the two "include" options and the encodings, with want
// giving the results in order.
TEST_F(StartExtracting, OptionsAndMarkers) {
    struct Case {
        const char* what;
        QByteArray content;
        QString x, y;
        bool includeX, includeY;
        QStringList want;
    };
    // Worked example: after "p" in "Spain" comes "ai" before the "n"; after "p" in "plain" comes
    // "lai". Markers match whatever their case, a kept marker appears as typed ("<B>"), and
    // "nesting" gives "(a" because y is the first ")" after the first "(".
    const Case cases[] = {
        {"worked example",
         "The rain in Spain falls mainly on the plain.",
         "p",
         "n",
         false,
         false,
         {"ai", "lai"}},
        {"markers in other case", "xxstart1endyy", "START", "END", false, false, {"1"}},
        {"typed markers kept", "xxstart1endyy", "START", "END", true, true, {"START1END"}},
        {"x only", "<b>one</b>", "<B>", "</b>", true, false, {"<B>one"}},
        {"y only", "<b>one</b>", "<B>", "</b>", false, true, {"one</b>"}},
        {"y only before x", "y1 x2", "x", "y", true, true, {}},
        {"y right after x: nothing", "ab", "a", "b", false, false, {}},
        {"y right after x, x kept", "ab", "a", "b", true, false, {"a"}},
        {"nesting", "((a))", "(", ")", false, false, {"(a"}},
        {"CR LF kept", "<k>a\r\nb</k>", "<k>", "</k>", false, false, {"a\r\nb"}},
        {"code page letters",
         "<k>\xE9t\xE9</K>",
         "<K>",
         "</k>",
         false,
         false,
         {QString::fromUtf8("\u00E9t\u00E9")}},
        {"no-break spaces as typed",
         "a \xA0[v]\xA0 b",
         QString::fromUtf8("\u00A0["),
         QString::fromUtf8("]\u00A0"),
         false,
         false,
         {"v"}},
        {"a line break in a marker", "<k>\n1\n</k>", "<k>\n", "\n</k>", false, false, {"1"}},
        {"x outside the code page", "?a?", QString::fromUtf8("\u4E2D"), "a", false, false, {}},
    };
    // A fresh window per case, so results from earlier cases are not already in the list.
    for (const Case& c : cases) {
        openWindow();
        window->FileList().append(file("f.txt", c.content));
        setMarkers(c.x, c.y);
        // The last two ticks are keeping duplicates and putting the file name in front; both are
        // off here.
        setOptions(c.includeX, c.includeY, false, false);
        start();
        EXPECT_EQ(results(), c.want) << c.what;
        EXPECT_EQ(dialogs.texts().last(), kDone) << c.what;
    }
}

// A result already in the list is dropped, whether it comes from another file or from an earlier
// run into the same list.
TEST_F(StartExtracting, DuplicatesAcrossFilesAndRuns) {
    const QString a = file("a.txt", "[x]A[y]");
    const QString b = file("b.txt", "[x]A[y]");
    window->FileList().append(a);
    window->FileList().append(b);
    setMarkers("[x]", "[y]");
    setOptions(false, false, false, false);
    start();
    EXPECT_EQ(results(), QStringList({"A"}));
    start();
    EXPECT_EQ(results(), QStringList({"A"}));
    window->Check3->setChecked(true);
    start();
    // Check3 keeps duplicates and the list is never cleared between runs: the one "A" from before
    // plus both files' "A" makes three.
    EXPECT_EQ(results(), QStringList({"A", "A", "A"}));
}

// Each result is the file's path, a space and the text; in a, the second "A" is a duplicate and
// "[x][y]" is empty, so a gives one entry.
TEST_F(StartExtracting, FileNameInFront) {
    // Names are native: blanks, quotes, a line break and non-Latin letters.
    const QString a =
        file(QString::fromUtf8("na\u00EFve 'q' \"d\"\n\u4E2D.txt"), "[x]A[y][x]A[y][x][y]");
    const QString b = file("b.txt", "[x]A[y]");
    window->FileList().append(a);
    window->FileList().append(b);
    setMarkers("[x]", "[y]");
    setOptions(false, false, false, true);
    start();
    // The same file giving the same result twice is listed once.
    EXPECT_EQ(results(), QStringList({a + " A", b + " A"}));
}

// An empty x or empty y brings up only the fill-out message and never marks the window busy.
TEST_F(StartExtracting, PromptsLeaveTheCommandReady) {
    window->FileList().append(file("a.txt", "(1)"));
    setMarkers("", ")");
    start();
    setMarkers("(", "");
    start();
    EXPECT_FALSE(window->BusyFlag());
    const QString fill = QStringLiteral(
        "Fill out starting text (or character) and fill out ending text (or character).");
    EXPECT_EQ(dialogs.texts(), QStringList({fill, fill}));
    EXPECT_EQ(dialogs.shown.back().title, QStringLiteral("Corvina"));
    EXPECT_EQ(dialogs.shown.back().icon, platform::Icon::None);

    // An empty file list is the other case that stops before a run.
    window->FileList().clear();
    setMarkers("(", ")");
    start();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("No files added."));
    EXPECT_FALSE(window->BusyFlag());

    window->FileList().append(file("a.txt", "(1)"));
    start();
    // setOptions is never called in this test, so the first start's ticks (Check1 and Check2) hold
    // and both markers stay in the result.
    EXPECT_EQ(results(), QStringList({"(1)"}));
    EXPECT_EQ(dialogs.texts().last(), kDone);
    EXPECT_EQ(window->MousePointer(), PointerDefault);
}

TEST_F(StartExtracting, UnreadableFilesAreReportedAndTheRunGoesOn) {
    struct Case {
        const char* what;
        QString path;
        QList<int> lines;
    };
    const QString locked = file("locked.txt", "(no)");
    chmod(locked.toLocal8Bit().constData(), 0);
    // The superuser reads the locked file anyway, so then no report is expected.
    const bool root = geteuid() == 0;  // root reads it all the same
    const Case cases[] = {
        {"missing file", files.filePath("missing.txt"), {102, 104, 108, 122}},
        {"folder", files.path(), {102, 104, 108, 122}},
        {"no read permission", locked, root ? QList<int>{} : QList<int>{104, 108, 122}},
    };
    for (const Case& c : cases) {
        openWindow();
        dialogs.shown.clear();
        window->FileList().append(c.path);
        window->FileList().append(file("good.txt", "(1)"));
        setMarkers("(", ")");
        setOptions(false, false, false, false);
        start();
        QList<int> lines;
        for (const scripted::Message& m : dialogs.shown) {
            // Only error reports are parsed; "Done." and other messages are skipped.
            if (m.title != QStringLiteral("Application Error"))
                continue;
            EXPECT_EQ(m.icon, platform::Icon::Warning);
            EXPECT_TRUE(m.text.contains(
                QStringLiteral("\r\nin Tessel2021/08/31.Main.ReadFileToStringFSO at line ")))
                << c.what;
            // The description names the file first.
            EXPECT_TRUE(m.text.startsWith(c.path + QStringLiteral(": "))) << c.what;
            lines << m.text.section(QStringLiteral("at line "), 1).section('\r', 0, 0).toInt();
        }
        EXPECT_EQ(lines, c.lines) << c.what;
        // As root the locked file reads too, and its "(no)" adds a second result.
        if (!root || c.path != locked) {
            EXPECT_EQ(results(), QStringList({"1"})) << c.what;
        }
        EXPECT_EQ(dialogs.texts().last(), kDone) << c.what;
        EXPECT_FALSE(window->BusyFlag());
    }
}

TEST_F(StartExtracting, PipesAndDevicesAreReportedAlike) {
    const QString fifo = files.filePath("pipe");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), QStringLiteral("/dev/null")}) {
        openWindow();
        dialogs.shown.clear();
        window->FileList().append(path);
        window->FileList().append(file("good.txt", "(1)"));
        setMarkers("(", ")");
        setOptions(false, false, false, false);
        start();
        // At least the report and "Done." must be present before they are indexed.
        ASSERT_GE(dialogs.shown.size(), 2u) << path.toStdString();
        EXPECT_EQ(dialogs.shown.front().text,
                  composeErrorReport("in Tessel2021/08/31.Main.ReadFileToStringFSO ", 102,
                                     path + ": Not a regular file"));
        EXPECT_EQ(results(), QStringList({"1"})) << path.toStdString();
        EXPECT_EQ(dialogs.texts().last(), kDone) << path.toStdString();
    }
}

// The whole report, including the single '\r' pair before the support line, is pinned down here.
TEST_F(StartExtracting, MissingFileReportReadsInFull) {
    window->FileList().append(files.filePath("missing.txt"));
    setMarkers("(", ")");
    start();
    ASSERT_GE(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown.front().text,
              composeErrorReport("in Tessel2021/08/31.Main.ReadFileToStringFSO ", 102,
                                 files.filePath("missing.txt") + ": No such file or directory"));
    EXPECT_TRUE(dialogs.shown.front().text.endsWith(
        "at line 102\r\rPlease email screenshot of this message to " CORVINA_SUPPORT_EMAIL));
}

// The disk cannot be made to fail on purpose: the first block reads, then
// the device gives an I/O error.
std::int64_t failAfterFirstBlock(corvina::os::Handle fd, void* buffer, std::size_t size) {
    // The counter is static, so it persists between tests; a call with a negative handle resets it
    // to 0 and returns 0. Each test makes that call before its run.
    static int calls = 0;
    if (fd < 0)
        return calls = 0;
    // The first call reads at most 65536 bytes; every later call fails with EIO.
    if (calls++ == 0)
        return corvina::os::read(fd, buffer, size < 65536 ? size : 65536);
    errno = EIO;
    return -1;
}

TEST_F(StartExtracting, AReadThatFailsPartwayKeepsWhatWasRead) {
    const QString path = file("a.txt", "(1)" + QByteArray(70000, '.') + "(2)");
    window->FileList().append(path);
    setMarkers("(", ")");
    setOptions(false, false, false, false);
    failAfterFirstBlock(-1, nullptr, 0);
    window->logic().setFileRead(failAfterFirstBlock);
    start();
    EXPECT_EQ(results(), QStringList({"1"}));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text,
              composeErrorReport("in Tessel2021/08/31.Main.ReadFileToStringFSO ", 114,
                                 path + ": Input/output error"));
    EXPECT_EQ(dialogs.shown[1].text, kDone);
}

// The first block reads; then another program cuts the file short.
QByteArray shrinking;
// On the second call the file is first cut to 10 bytes and then read, so the read ends well short
// of the size already taken. A failed truncate returns -1 instead.
std::int64_t shrinkAfterFirstBlock(corvina::os::Handle fd, void* buffer, std::size_t size) {
    static int calls = 0;
    if (fd < 0)
        return calls = 0;
    if (calls++ == 0)
        return corvina::os::read(fd, buffer, size < 65536 ? size : 65536);
    if (calls == 2 && ::truncate(shrinking.constData(), 10) != 0)
        return -1;
    return corvina::os::read(fd, buffer, size);
}

TEST_F(StartExtracting, AFileThatShrinksWhileReadIsSearchedAsFarAsItWasRead) {
    const QString path = file("a.txt", "(1)" + QByteArray(200000, '.') + "(2)");
    // Kept global so shrinkAfterFirstBlock, a plain function, can name the file to truncate.
    shrinking = path.toLocal8Bit();
    window->FileList().append(path);
    setMarkers("(", ")");
    setOptions(false, false, false, false);
    shrinkAfterFirstBlock(-1, nullptr, 0);
    window->logic().setFileRead(shrinkAfterFirstBlock);
    start();
    EXPECT_EQ(results(), QStringList({"1"}));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text,
              composeErrorReport("in Tessel2021/08/31.Form1.PushButton4_Click ", 134,
                                 path + ": The file shrank while it was read; its end was lost"));
    EXPECT_EQ(dialogs.shown[1].text, kDone);
}

// An empty file is neither an error nor a result; the run just ends with "Done.".
TEST_F(StartExtracting, EmptyFileStillEndsWithDone) {
    window->FileList().append(file("empty.txt", ""));
    setMarkers("(", ")");
    start();
    EXPECT_EQ(dialogs.texts(), QStringList({kDone}));
    EXPECT_TRUE(results().isEmpty());
}

// Check3 keeps duplicates, so any nested run would show up as extra rows. The hook clicks Start
// again at each yield, and the exact 1, 2, 3 and a single "Done." show that those clicks did
// nothing.
TEST_F(StartExtracting, ASecondClickDuringARunDoesNothing) {
    window->FileList().append(file("a.txt", "(1)(2)(3)"));
    setMarkers("(", ")");
    setOptions(false, false, true, false);
    bool sawBusy = false;
    corvina::app::setYieldHook([&] {
        // Both the busy flag and the busy pointer must hold at the same yield.
        sawBusy = sawBusy || (window->BusyFlag() && window->MousePointer() == PointerBusy);
        start();
    });
    start();
    corvina::app::setYieldHook(nullptr);
    EXPECT_TRUE(sawBusy);
    EXPECT_EQ(results(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(dialogs.texts(), QStringList({kDone}));
    start();  // works again afterwards
    // The second run adds its three kept duplicates to the first three.
    EXPECT_EQ(results().size(), 6);
}

TEST_F(StartExtracting, TheFileListStaysWhileTheRunReadsIt) {
    const QString a = file("a.txt", "(1)(2)"), b = file("b.txt", "(3)");
    window->FileList().append(a);
    window->FileList().append(b);
    setMarkers("(", ")");
    setOptions(false, false, false, false);
    // Mid-run, the file list's filter is asked to remove the first file: it
    // does nothing, so the run still reads both files.
    dialogs.promptAnswers = {"a.txt"};
    bool clicked = false;
    corvina::app::setYieldHook([&] {
        // Fires once, after the first result appears; clicked keeps the filter from being clicked
        // again at later yields.
        if (!clicked && window->Results().count() == 1) {
            clicked = true;
            click(window->PushButton3);
        }
    });
    start();
    corvina::app::setYieldHook(nullptr);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(results(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(window->FileList().count(), 2);
    // Afterwards the filter works.
    dialogs.promptAnswers = {"a.txt"};
    click(window->PushButton3);
    EXPECT_EQ(window->FileList().count(), 1);
}

// The run keeps the markers and ticks it started with. In a, "(1)" and "(2)" are found, "[3]" is
// not searched for, and the second "(1)" is dropped as a duplicate; b adds "4".
TEST_F(StartExtracting, EditsDuringARunCountFromTheNextRun) {
    const QString a = file("a.txt", "(1)(2)[3](1)"), b = file("b.txt", "(4)[5]");
    window->FileList().append(a);
    window->FileList().append(b);
    setMarkers("(", ")");
    setOptions(false, false, false, false);
    // The captured flag lives in the lambda, which is mutable so that it can set it, so the edit
    // happens only once.
    corvina::app::setYieldHook([&, edited = false]() mutable {
        if (edited || window->Results().count() != 1)
            return;  // after the first pair
        edited = true;
        setMarkers("[", "]");
        setOptions(true, true, true, true);
    });
    start();
    corvina::app::setYieldHook(nullptr);
    // x, y and the four ticks as they were when the run started: the second
    // "1" is a duplicate, and nothing carries x, y or a file name.
    EXPECT_EQ(results(), QStringList({"1", "2", "4"}));
    // Cleared so that the second run's results, now with names and markers, stand alone.
    window->Results().clear();
    start();
    EXPECT_EQ(results(), QStringList({a + " [3]", b + " [5]"}));
}

// The file's reported size is 0, so only reading until end of file finds its text. The expected
// value is the first line's word after "Linux version ".
TEST_F(StartExtracting, AFileThatGivesNoSizeIsReadToItsEnd) {
    // The system makes /proc/version up as it is read: its size reads 0.
    std::ifstream in("/proc/version");
    std::string text;
    // Skipped where the file is absent or its first line does not begin as expected.
    if (!std::getline(in, text) || text.rfind("Linux version ", 0) != 0)
        GTEST_SKIP() << "no /proc/version here";
    const std::size_t from = std::strlen("Linux version ");
    const std::string number = text.substr(from, text.find(' ', from) - from);
    window->FileList().append(QStringLiteral("/proc/version"));
    setMarkers("linux VERSION ", " ");
    setOptions(false, false, false, false);
    start();
    EXPECT_EQ(dialogs.texts(), QStringList({kDone}));
    EXPECT_EQ(results(), QStringList({QString::fromStdString(number)}));
}

TEST_F(StartExtracting, ALongResultIsReadFromItsFileAgain) {
    // Longer than a search holds while it looks for y: read from the file
    // again straight into the list, and dropped there as a duplicate too.
    const QByteArray m(static_cast<qsizetype>(corvina::FileSearch::kHoldUpTo + (2 << 20)), 'v');
    const QByteArray pair = "<k>" + m + "</k>";
    const QString path = file("long.txt", pair + "<k>short</k>" + pair);
    window->FileList().append(path);
    setMarkers("<K>", "</K>");
    setOptions(true, false, false, true);
    start();
    EXPECT_EQ(dialogs.texts(), QStringList({kDone}));
    ASSERT_EQ(window->Results().count(), 2);
    // The first kept result is the path, the typed "<K>" and all of m; the second long pair is
    // dropped as a duplicate. EXPECT_TRUE on == keeps a failure from printing both strings of
    // several megabytes.
    EXPECT_TRUE(window->Results().kept(0) == (path + " <K>").toStdString() + m.toStdString());
    EXPECT_EQ(window->Results().kept(1), (path + " <K>short").toStdString());
}

// Closing the window after the first result ends the run: programEnding is set, the later pairs
// are never added, and no "Done." is shown.
TEST_F(StartExtracting, ClosingTheWindowStopsTheRun) {
    window->FileList().append(file("a.txt", "(1)(2)(3)"));
    setMarkers("(", ")");
    corvina::app::setYieldHook([&] {
        if (window->Results().count() == 1)
            window->close();
    });
    start();
    EXPECT_TRUE(corvina::app::programEnding());
    EXPECT_EQ(window->Results().count(), 1);
    EXPECT_TRUE(dialogs.texts().isEmpty());  // no "Done."
}

// Every result row comes in ticked, and row 1 shows "2".
TEST_F(StartExtracting, ResultsAreShownTicked) {
    window->FileList().append(file("a.txt", "(1)(2)"));
    setMarkers("(", ")");
    setOptions(false, false, false, false);
    start();
    ResultList& list = window->Results();
    ASSERT_EQ(list.rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(list.data(list.index(row), Qt::CheckStateRole).value<Qt::CheckState>(),
                  Qt::Checked);
    }
    EXPECT_EQ(list.data(list.index(1)).toString(), QStringLiteral("2"));
}

}  // namespace
