// "Load List Of Files From Text File".

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

#include "app/caption.h"
#include "file_list_fixture.h"
#include "files/mapped_file.h"

namespace {

class ListFile : public FileListTest {
  protected:
    void load(const QString& returned, int error = 0) {
        dialogs.openResults.push_back({returned, error});
        click(window->PushButton21);
    }
};

TEST_F(ListFile, EachLineBecomesAnEntry) {
    struct Case {
        const char* what;
        QByteArray content;
        QStringList want;
    };
    const Case cases[] = {
        {"CR LF", "C:\\a.txt\r\nC:\\b.txt\r\n", {"C:\\a.txt", "C:\\b.txt"}},
        {"LF, ending in LF (as find writes it)", "/a.txt\n/b.txt\n", {"/a.txt", "/b.txt"}},
        {"blank line before the last LF", "/a.txt\n\n", {"/a.txt", ""}},
        {"CR", "/a.txt\r/b.txt", {"/a.txt", "/b.txt"}},
        {"blank line and spaces kept", "/a\r\n\r\n  /b c  \r\n", {"/a", "", "  /b c  "}},
        {"names in any script", "/d\xC3\xA9j\xC3\xA0/\xE4\xB8\xAD.txt\n", {"/déjà/中.txt"}},
        {"UTF-16, ending in CR", QByteArray("\xFF\xFE/\0a\0\r\0", 8), {"/a"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        window->FileList().clear();
        load(file("list.txt", c.content));
        EXPECT_EQ(listed(), c.want) << c.what;
    }
    EXPECT_EQ(dialogs.shown.size(), std::size(cases));  // the example, every time
    EXPECT_EQ(dialogs.shown[0].text,
              "File should look like:\rC:\\test\\1.txt\rC:\\test\\2.txt\retc.");
    EXPECT_EQ(dialogs.shown[0].title, "Corvina");
    EXPECT_EQ(dialogs.openRequests[0].title, "Add File(s) - Hold Ctrl to select multiple files");
}

TEST_F(ListFile, CancelledDialog) {
    load("");
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(ListFile, SeveralListFilesAndAMissingOne) {
    file("one.txt", "/1\r\n");
    file("two.txt", "/2\r\n/3");
    const QChar nul(0);
    load(files.path() + nul + "one.txt" + nul + "missing.txt" + nul + "two.txt");
    EXPECT_EQ(listed(), QStringList({"/1", "/2", "/3"}));
    EXPECT_EQ(dialogs.texts().mid(1), QStringList({"File not found"}));
}

// A list that names no file says so in the caption; a list refused (told
// in a message already) does not, also beside one that names none.
TEST_F(ListFile, TheCaptionTellsOfAListThatNamesNoFile) {
    file("empty.txt", "");
    file("nul.txt", QByteArray("/a\0b\n", 5));
    const QChar nul(0);
    struct Case {
        const char* what;
        QString chosen;
        QString caption;
    };
    const Case cases[] = {
        {"names none", files.filePath("empty.txt"),
         QString::fromUtf8("Corvina — no files added: the list names none")},
        {"not found", files.filePath("missing.txt"), "Corvina"},
        {"NUL bytes", files.filePath("nul.txt"), "Corvina"},
        {"not found, beside one that names none",
         files.path() + nul + "missing.txt" + nul + "empty.txt", "Corvina"},
    };
    for (const Case& c : cases) {
        window->caption().clear();
        load(c.chosen);
        EXPECT_EQ(window->windowTitle(), c.caption) << c.what;
    }
}

TEST_F(ListFile, SelectionTooLongIsReported) {
    load("", scripted::OpenDialogResult::kBufferTooSmall);
    EXPECT_TRUE(listed().isEmpty());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[1].text.contains(
        "\r\nin Tessel2021/08/31.Form1.PushButton21_Click at line 102\r\r"));
    EXPECT_EQ(dialogs.shown[1].title, "Application Error");
}

TEST_F(ListFile, UnreadableListFileIsReportedAndTheRestLoads) {
    folder("a folder.txt");  // exists, but is no file to read
    file("two.txt", "/2");
    const QChar nul(0);
    load(files.path() + nul + "a folder.txt" + nul + "two.txt");
    EXPECT_EQ(listed(), QStringList({"/2"}));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(
        dialogs.shown[1].text.startsWith(files.filePath("a folder.txt") + ": Is a directory\r\n"));
}

// Only a regular file is read: a pipe would hold the window until
// something writes to it, /dev/zero never ends, and a folder or a socket has
// no lines. Each is told by its path, and the other list files still load.
TEST_F(ListFile, WhatIsNoRegularFileIsReportedAndAddsNothing) {
    const QString fifo = files.filePath("fifo.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = files.filePath("socket.txt");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    ASSERT_LT(static_cast<std::size_t>(socketName.size()), sizeof address.sun_path);
    std::copy(socketName.begin(), socketName.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    folder("a folder.txt");
    const QString good = file("good.txt", "/ok\r\n");
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {fifo, "Not a regular file"},
        {socketPath, "Not a regular file"},
        {"/dev/zero", "Not a regular file"},
        {files.filePath("a folder.txt"), "Is a directory"},
    };
    for (const Case& c : cases) {
        window->FileList().clear();
        dialogs.shown.clear();
        // Alone, then followed by a list file that loads.
        load(c.path);
        load(scripted::joinSelection({c.path, good}, 30000).fileName);
        EXPECT_EQ(listed(), QStringList({"/ok"})) << c.path.toStdString();
        const QStringList told = dialogs.texts();
        ASSERT_EQ(told.size(), 4)
            << c.path.toStdString();  // the example message before each dialog
        const QString location = "in Tessel2021/08/31.Form1.PushButton21_Click ";
        EXPECT_EQ(told[1], composeErrorReport(location, 108, c.path + ": " + c.reason));
        EXPECT_EQ(told[3], composeErrorReport(location, 110, c.path + ": " + c.reason));
    }
    ::close(sock);
}

// A file that cannot be opened: it vanished (a dangling link) or may not be
// read (tried as an ordinary user); a list holding NUL bytes is no list.
TEST_F(ListFile, UnreadableListFiles) {
    ASSERT_TRUE(QFile::link(files.filePath("gone.txt"), files.filePath("link.txt")));
    const QString locked = file("locked.txt", "/secret\n");
    QFile::setPermissions(locked, QFile::WriteOwner);
    const QString binary = file("binary.txt", QByteArray("/a\0/b\n", 6));
    load(files.filePath("link.txt"));
    load(binary);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(dialogs.texts().mid(1),
              QStringList({"File not found",
                           "File should look like:\rC:\\test\\1.txt\rC:\\test\\2.txt\retc.",
                           composeErrorReport("in Tessel2021/08/31.Form1.PushButton21_Click ", 108,
                                              binary + ": holds NUL bytes, so it is not a list of "
                                                       "file names (one per line)")}));
    if (::geteuid() == 0)
        return;  // the superuser reads it all the same
    dialogs.shown.clear();
    load(locked);
    EXPECT_TRUE(listed().isEmpty());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[1].text.startsWith(locked + ": Permission denied\r\n"));
}

// A read that fails partway keeps the whole lines read before it; the
// failure is told, and the next list file loads.
TEST_F(ListFile, ReadFailingPartwayKeepsWhatWasRead) {
    static int reads = 0;
    reads = 0;
    window->logic().setFileRead(
        [](corvina::os::Handle fd, void* buffer, std::size_t) -> std::int64_t {
            if (++reads > 1) {
                errno = EIO;
                return -1;
            }
            return corvina::os::read(fd, buffer, 7);  // "/1\r\n/2\r" and no more
        });
    const QString broken = file("broken.txt", "/1\r\n/2\r\n/3\r\n");
    const QString second = files.filePath("second.txt");
    load(broken);
    window->logic().setFileRead(corvina::os::read);
    file("second.txt", "/4\r\n");
    load(second);
    EXPECT_EQ(listed(), QStringList({"/1", "/2", "/4"}));
    const QStringList told = dialogs.texts();
    ASSERT_EQ(told.size(), 3);
    EXPECT_EQ(told[1], composeErrorReport("in Tessel2021/08/31.Form1.PushButton21_Click ", 108,
                                          broken + ": Input/output error"));
}

// The open dialog may return list files from several folders: each is read
// from where it was chosen.
TEST_F(ListFile, ListFilesFromSeveralFolders) {
    const QString one = file("one.txt", "/1\n");
    folder("sub");
    const QString two = file("sub/two.txt", "/2\n");
    load(scripted::joinSelection({two, one}, 30000).fileName);
    EXPECT_EQ(listed(), QStringList({"/2", "/1"}));
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

}  // namespace
