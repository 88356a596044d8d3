// "Save Results As Text File" and "Save Results With Comma".

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "qt/file_system.h"
#include "result_test_fixture.h"

namespace {

class SaveResults : public ResultTest {
  protected:
    void save(QPushButton* button, const QString& path) {
        dialogs.saveAnswers = {path};
        click(button);
    }
    QStringList folderEntries() const {
        return files.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Runs a failing save with files limited to 4 KiB.
    void withSmallFiles(const std::function<void()>& action) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit small = before;
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        action();
        setrlimit(RLIMIT_FSIZE, &before);
    }
    static struct stat statOf(const QString& path) {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        return info;
    }
};

const char* const kLocation6 = "in Tessel2021/08/31.Form1.PushButton6_Click ";

TEST_F(SaveResults, ExtractedBytesComeBackAsTheyWere) {
    // Every byte from 0x80 up, the five that windows-1252 leaves undefined
    // among them, and a comma inside a result.
    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b)
        high += static_cast<char>(b);
    window->FileList().append(file("in.txt", "<k>" + high + "</k><k>a,b</k><k>c\r\nd</k>"));
    setMarkers("<k>", "</k>");
    setOptions(false, false, true, false);
    start();
    ASSERT_EQ(window->Results().count(), 3);

    const QString perLine = files.filePath("lines.txt");
    save(window->PushButton6, perLine);
    EXPECT_EQ(contentOf(perLine), high + "\r\na,b\r\nc\r\nd\r\n");
    const QString comma = files.filePath("comma.txt");
    save(window->PushButton12, comma);
    EXPECT_EQ(contentOf(comma), high + ",a,b,c\r\nd,\r\n");

    ASSERT_EQ(dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(dialogs.saveRequests[0].title, "Save");
    EXPECT_EQ(dialogs.saveRequests[0].filters,
              QStringList({"Text Files (*.txt)", "All Files (*)", "CSV, file and result (*.csv)"}));
    EXPECT_EQ(dialogs.saveRequests[1].filters,
              QStringList({"Text Files (*.txt)", "All Files (*)"}));
    EXPECT_EQ(dialogs.texts(), QStringList({"Done."})) << "no question, no message";
    EXPECT_EQ(window->MousePointer(), PointerDefault);
}

TEST_F(SaveResults, CsvKeepsEachResultsFileWhateverTheListShows) {
    // Two files with the same name part, the five bytes windows-1252 leaves
    // undefined, and results that need quoting.
    const QString a = file("a,\"1\".txt", "<k>x,y</k><k>say \"hi\"</k>");
    const QString b = file("b.txt", "<k>\x81\x8D\x8F\x90\x9D\xE9</k><k>c\r\nd</k><k>x,y</k>");
    window->FileList().append(a);
    window->FileList().append(b);
    setMarkers("<k>", "</k>");
    setOptions(false, false, true, false);
    start();
    setOptions(false, false, true, true);  // the second run lists the files too
    start();
    ASSERT_EQ(window->Results().count(), 10);
    untick(0);  // every row is saved, ticked or not

    const QString path = files.filePath("out.csv");
    dialogs.saveFilters = {"CSV, file and result (*.csv)"};
    save(window->PushButton6, path);
    const QByteArray qa = "\"" + a.toUtf8().replace("\"", "\"\"") + "\"";
    const QByteArray rowsA = qa + ",\"x,y\"\r\n" + qa + ",\"say \"\"hi\"\"\"\r\n";
    const QByteArray rowsB = b.toUtf8() + ",\u0081\u008D\u008F\u0090\u009D\u00E9\r\n" + b.toUtf8() +
                             ",\"c\r\nd\"\r\n" + b.toUtf8() + ",\"x,y\"\r\n";
    EXPECT_EQ(contentOf(path),
              "\xEF\xBB\xBF"
              "file,result\r\n" +
                  rowsA + rowsB + rowsA + rowsB);
    EXPECT_EQ(dialogs.texts(), QStringList({"Done.", "Done."}));
}

TEST_F(SaveResults, CsvGivesAPathThatIsNoTextWithASubstitute) {
    // Names in Latin-1, of a file read as UTF-8 and of one read as
    // windows-1252: the CSV file is UTF-8 text throughout.
    const QByteArray dir = platform::nativePath(files.path());
    for (const auto& [name, content] :
         {std::pair{"/caf\xE9.txt", "<k>v</k>"}, std::pair{"/d\xE9j\xE0.txt", "<k>\xE9</k>"}}) {
        const std::string path = dir.toStdString() + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const auto size = static_cast<ssize_t>(std::strlen(content));
        ASSERT_EQ(::write(fd, content, static_cast<std::size_t>(size)), size);
        ::close(fd);
        window->FileList().append(platform::pathFromNative(path));
    }
    setMarkers("<k>", "</k>");
    setOptions(false, false, true, false);
    start();
    const QString path = files.filePath("out.csv");
    dialogs.saveFilters = {"CSV, file and result (*.csv)"};
    save(window->PushButton6, path);
    const QByteArray want =
        "\xEF\xBB\xBF"
        "file,result\r\n" +
        dir + "/caf\xEF\xBF\xBD.txt,v\r\n" + dir + "/d\xEF\xBF\xBDj\xEF\xBF\xBD.txt,\xC3\xA9\r\n";
    EXPECT_EQ(contentOf(path).toStdString(), want.toStdString());
}

TEST_F(SaveResults, EmptyListAndCancel) {
    const QString perLine = files.filePath("lines");
    const QString comma = files.filePath("comma");
    save(window->PushButton6, perLine);
    save(window->PushButton12, comma);
    EXPECT_EQ(QFileInfo(perLine).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(perLine)) << "a name without extension is used as typed";
    EXPECT_EQ(contentOf(comma), "\r\n");
    // Cancelled: nothing written, nothing said.
    addResults({"a"});
    save(window->PushButton6, QString());
    EXPECT_EQ(folderEntries(), QStringList({"comma", "lines"}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SaveResults, OverwriteOnlyWhenTheUserSaysYes) {
    addResults({"new"});
    const QString path = file("old.txt", "old");
    dialogs.answers = {platform::Answer::No};
    save(window->PushButton6, path);
    EXPECT_EQ(contentOf(path), "old");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Are you sure you wish to overwrite " + path + " ?");
    EXPECT_EQ(dialogs.shown[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(dialogs.shown[0].icon, platform::Icon::None);
    EXPECT_EQ(dialogs.shown[0].title, platform::applicationTitle());
    dialogs.answers = {platform::Answer::Yes};
    save(window->PushButton12, path);
    EXPECT_EQ(contentOf(path), "new,\r\n");
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

// A path that cannot be written is reported once, at the open, whatever the
// number of results; nothing is written and the pointer comes back.
TEST_F(SaveResults, UnwritablePathReportedOnce) {
    struct Case {
        const char* what;
        QString path;
        QString reason;
        bool needsUnprivileged;
    };
    const QString readOnly = file("read-only.txt", "keep");
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    files.mkdir("folder");
    const Case cases[] = {
        {"a folder", files.filePath("folder"), "Is a directory", false},
        {"a read-only file", readOnly, "Permission denied", true},
        {"a missing folder", files.filePath("gone/out.txt"), "No such file or directory", false},
    };
    for (const Case& c : cases) {
        if (c.needsUnprivileged && geteuid() == 0)
            continue;  // the superuser writes where others may not
        for (bool comma : {false, true}) {
            openWindow();
            QPushButton* button = comma ? window->PushButton12 : window->PushButton6;
            addResults({"a", "b", "c"});
            dialogs.shown.clear();
            dialogs.answers = {platform::Answer::Yes};
            save(button, c.path);
            const auto told = reports();
            ASSERT_EQ(told.size(), 1u) << c.what;
            const char* location = comma ? "in Tessel2021/08/31.Form1.PushButton12_Click "
                                         : "in Tessel2021/08/31.Form1.PushButton6_Click ";
            EXPECT_EQ(told[0].text, composeErrorReport(location, 124, c.path + ": " + c.reason))
                << c.what;
            EXPECT_EQ(window->MousePointer(), PointerDefault) << c.what;
        }
    }
    EXPECT_EQ(contentOf(readOnly), "keep");
    EXPECT_EQ(folderEntries(), QStringList({"folder", "read-only.txt"}));
}

// A write that fails midway (here: the file may not grow past 4 KiB) leaves
// the old file whole, says so once, and leaves no stray file behind.
TEST_F(SaveResults, FailedWriteKeepsTheOldFile) {
    QStringList many;
    for (int i = 0; i < 2000; ++i)
        many << QStringLiteral("result %1").arg(i);
    addResults(many);
    const QString path = file("kept.txt", "old content");
    const QString fresh = files.filePath("fresh.txt");

    withSmallFiles([&] {
        dialogs.answers = {platform::Answer::Yes};
        save(window->PushButton6, path);
        save(window->PushButton12, fresh);
    });

    EXPECT_EQ(contentOf(path), "old content");
    EXPECT_EQ(folderEntries(), QStringList({"kept.txt"}));
    const auto told = reports();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(
        told[0].text.startsWith(path + ": File too large. The file was left as it was.\r\n"))
        << told[0].text.toStdString();
    EXPECT_TRUE(told[1].text.startsWith(fresh + ": File too large. Nothing was saved.\r\n"))
        << told[1].text.toStdString();
    EXPECT_EQ(window->MousePointer(), PointerDefault);
}

TEST_F(SaveResults, DeviceThatIsFull) {
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    addResults({"a"});
    dialogs.answers = {platform::Answer::Yes};
    save(window->PushButton6, "/dev/full");
    const auto told = reports();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, composeErrorReport("in Tessel2021/08/31.Form1.PushButton6_Click ", 134,
                                               "/dev/full: No space left on device"));
}

// The new file takes the old one's place: it keeps the old one's
// permissions, and a link keeps pointing at it.
TEST_F(SaveResults, ReplacingKeepsPermissionsAndLinks) {
    addResults({"new"});
    const QString target = file("target.txt", "old");
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QFile::setPermissions(target, mode);
    const QString link = files.filePath("link.txt");
    ASSERT_TRUE(QFile::link(target, link));
    dialogs.answers = {platform::Answer::Yes};
    save(window->PushButton6, link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentOf(target), "new\r\n");
    EXPECT_EQ(QFile::permissions(target) & 0xF0FF, mode);  // owner, group, others
    EXPECT_TRUE(reports().empty());
}

TEST_F(SaveResults, NonLatinFileName) {
    addResults({"a"});
    const QString path = files.filePath(QString::fromUtf8("r\u00E9sum\u00E9 \u4E2D\u6587.txt"));
    save(window->PushButton6, path);
    EXPECT_EQ(contentOf(path), "a\r\n");
    EXPECT_TRUE(reports().empty());
}

// While a save writes, the results keep their rows (Clear Results and the
// filters do nothing), results found meanwhile are appended after the ones
// being written, and a second save does nothing.
TEST_F(SaveResults, ListChangedWhileWriting) {
    addResults({"a", "b", "c"});
    const QString path = files.filePath("out.txt");
    int pointerMeanwhile = -1;
    duringFirstYield([&] {
        pointerMeanwhile = window->MousePointer();
        click(window->PushButton9);
        dialogs.promptAnswers = {"a"};
        click(window->PushButton19);
        dialogs.saveAnswers = {files.filePath("second.txt")};
        click(window->PushButton12);
        addResults({"d"});
    });
    save(window->PushButton6, path);
    EXPECT_EQ(contentOf(path), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(pointerMeanwhile, PointerBusy);
    EXPECT_EQ(results(), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_TRUE(dialogs.prompts.empty());
    EXPECT_EQ(folderEntries(), QStringList({"out.txt"}));
    // Once it is done, all works again.
    corvina::app::setYieldHook(nullptr);
    dialogs.promptAnswers = {"a"};
    click(window->PushButton19);
    EXPECT_EQ(results(), QStringList({"b", "c", "d"}));
}

// The file takes the new text in place of the old one only when that loses
// nothing; otherwise it is written in place, and keeps its other links, its
// owner and its attributes. A folder that cannot be written no longer stops
// the save of a file that can be.
TEST_F(SaveResults, ReplacedOnlyWhenThatLosesNothing) {
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        // Prepares the target; false when this system or user cannot.
        std::function<bool(const QString& target)> prepare;
        std::function<void(const QString& target, const struct stat& before)> check;
    };
    const Case cases[] = {
        {"a plain file: replaced, mode and group kept",
         [&](const QString& t) {
             ::chmod(QFile::encodeName(t).constData(), 0640);
             // As root, a group other than the one a new file gets.
             return !root || ::chown(QFile::encodeName(t).constData(), 0, 65534) == 0;
         },
         [&](const QString& t, const struct stat& before) {
             const struct stat after = statOf(t);
             EXPECT_NE(after.st_ino, before.st_ino);
             EXPECT_EQ(after.st_mode, before.st_mode);
             EXPECT_EQ(after.st_gid, before.st_gid);
         }},
        {"a second link: written in place",
         [&](const QString& t) {
             return ::link(QFile::encodeName(t).constData(),
                           QFile::encodeName(QFileInfo(t).path() + "/other").constData()) == 0;
         },
         [&](const QString& t, const struct stat& before) {
             EXPECT_EQ(contentOf(QFileInfo(t).path() + "/other"), "new\r\n");
             EXPECT_EQ(statOf(t).st_ino, before.st_ino);
         }},
        {"an extended attribute: written in place",
         [&](const QString& t) {
             return ::setxattr(QFile::encodeName(t).constData(), "user.note", "kept", 4, 0) == 0;
         },
         [&](const QString& t, const struct stat& before) {
             char value[8] = {};
             EXPECT_EQ(::getxattr(QFile::encodeName(t).constData(), "user.note", value, 8), 4);
             EXPECT_STREQ(value, "kept");
             EXPECT_EQ(statOf(t).st_ino, before.st_ino);
         }},
        {"another user's file: written in place",
         [&](const QString& t) {
             ::chmod(QFile::encodeName(t).constData(), 0666);
             return root && ::chown(QFile::encodeName(t).constData(), 65534, 65534) == 0;
         },
         [&](const QString& t, const struct stat& before) {
             EXPECT_EQ(statOf(t).st_uid, 65534u);
             EXPECT_EQ(statOf(t).st_ino, before.st_ino);
         }},
        {"a folder that cannot be written: written in place",
         [&](const QString& t) {
             return !root && ::chmod(QFile::encodeName(QFileInfo(t).path()).constData(), 0555) == 0;
         },
         [&](const QString& t, const struct stat& before) {
             EXPECT_EQ(statOf(t).st_ino, before.st_ino);
             ::chmod(QFile::encodeName(QFileInfo(t).path()).constData(), 0755);
         }},
    };
    addResults({"new"});
    int ran = 0;
    for (const Case& c : cases) {
        QDir(files.filePath(c.what)).removeRecursively();
        files.mkdir(c.what);
        const QString target = file(QString(c.what) + "/t.txt", "old");
        if (!c.prepare(target))
            continue;
        ++ran;
        const struct stat before = statOf(target);
        dialogs.shown.clear();
        dialogs.answers = {platform::Answer::Yes};
        save(window->PushButton6, target);
        EXPECT_EQ(contentOf(target), "new\r\n") << c.what;
        EXPECT_TRUE(reports().empty()) << c.what;
        c.check(target, before);
        // Nothing left beside it, nor a copy of the old text in the
        // temporary folder.
        for (const QString& folder : {files.filePath(c.what), QDir::tempPath()})
            EXPECT_TRUE(QDir(folder)
                            .entryList({".t.txt.corvina-*"}, QDir::AllEntries | QDir::Hidden)
                            .isEmpty())
                << c.what;
    }
    EXPECT_GE(ran, 3);
}

// Written in place, a write that would pass the file-size limit is refused
// before the old text is touched.
TEST_F(SaveResults, FailedWriteInPlaceKeepsTheOldText) {
    QStringList many;
    for (int i = 0; i < 2000; ++i)
        many << QStringLiteral("result %1").arg(i);
    addResults(many);
    const QString path = file("linked.txt", "old content");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(),
                     QFile::encodeName(files.filePath("other.txt")).constData()),
              0);
    withSmallFiles([&] {
        dialogs.answers = {platform::Answer::Yes};
        save(window->PushButton6, path);
    });
    const auto told = reports();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text,
              composeErrorReport(kLocation6, 134,
                                 path + ": File too large. The file was left as it was."));
    EXPECT_EQ(contentOf(path), "old content");
    EXPECT_EQ(folderEntries(), QStringList({"linked.txt", "other.txt"}));
}

// Pipes, sockets and devices are written as they are, never replaced; a
// pipe nobody reads and a socket are refused at once, a reader that goes
// away midway is a failure told like any other, and the window goes on.
TEST_F(SaveResults, TargetsThatAreNoFiles) {
    addResults({"a"});
    const QString fifo = files.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = files.filePath("socket");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    std::copy(socketName.begin(), socketName.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    struct Case {
        QString path;
        QString told;  // empty: saved
    };
    const Case cases[] = {
        {fifo, composeErrorReport(kLocation6, 124, fifo + ": No such device or address")},
        {socketPath,
         composeErrorReport(kLocation6, 124, socketPath + ": No such device or address")},
        {"/dev/zero", QString()},
    };
    for (const Case& c : cases) {
        dialogs.shown.clear();
        dialogs.answers = {platform::Answer::Yes};
        save(window->PushButton6, c.path);
        const auto told = reports();
        if (c.told.isEmpty()) {
            EXPECT_TRUE(told.empty()) << c.path.toStdString();
        } else {
            ASSERT_EQ(told.size(), 1u) << c.path.toStdString();
            EXPECT_EQ(told[0].text, c.told);
        }
    }
    ::close(sock);

    // A pipe with a reader gets the text.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    dialogs.shown.clear();
    dialogs.answers = {platform::Answer::Yes};
    save(window->PushButton6, fifo);
    char got[8] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 3);
    EXPECT_STREQ(got, "a\r\n");
    EXPECT_TRUE(reports().empty());
    // Its reader goes away while the save writes.
    int readerGone = reader;
    duringFirstYield([&] { ::close(readerGone); });
    dialogs.answers = {platform::Answer::Yes};
    save(window->PushButton6, fifo);
    const auto told = reports();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, composeErrorReport(kLocation6, 134, fifo + ": Broken pipe"));
    EXPECT_EQ(window->MousePointer(), PointerDefault);
}

// A file that vanishes after the overwrite question, or while the text is
// written, is saved all the same.
TEST_F(SaveResults, TargetThatVanishes) {
    addResults({"new"});
    const QString asked = file("asked.txt", "old");
    dialogs.answers = {platform::Answer::Yes};
    dialogs.onMessage = [&](const scripted::Message&) { QFile::remove(asked); };
    save(window->PushButton6, asked);
    dialogs.onMessage = nullptr;
    EXPECT_EQ(contentOf(asked), "new\r\n");

    const QString written = file("written.txt", "old");
    duringFirstYield([&] { QFile::remove(written); });
    dialogs.answers = {platform::Answer::Yes};
    save(window->PushButton6, written);
    EXPECT_EQ(contentOf(written), "new\r\n");
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(folderEntries(), QStringList({"asked.txt", "written.txt"}));
}

// The dialog offers the filter chosen in it last time (none chosen yet: the
// first); a cancelled dialog changes nothing.
// Each save button preselects the filter chosen in its own dialog last
// time: a comma save between two CSV saves changes nothing of it, and a
// cancelled dialog is no choice.
TEST_F(SaveResults, FilterChosenLastTimeIsPreselected) {
    addResults({"a"});
    const QString csv = files.filePath("two.csv");
    dialogs.saveAnswers = {
        {files.filePath("one.csv"), 2}, {files.filePath("comma"), 1}, {QString(), 0}, {csv, 2}};
    for (QPushButton* button : {window->PushButton6, window->PushButton12, window->PushButton6,
                                window->PushButton6, window->PushButton12})
        click(button);
    std::vector<int> preselected;
    for (const auto& r : dialogs.saveRequests)
        preselected.push_back(r.filterIndex);
    EXPECT_EQ(preselected, (std::vector<int>{0, 0, 2, 2, 1}));
    EXPECT_TRUE(
        contentOf(csv).startsWith("\xEF\xBB\xBF"
                                  "file,result\r\n"));
}

}  // namespace
