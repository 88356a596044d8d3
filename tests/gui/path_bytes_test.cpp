// Paths as the system has them. A name need not be valid UTF-8, and a
// listed path need not be a file: whatever fills the list, each path keeps
// its bytes up to the read, and one that cannot be read is reported when
// the run comes to it.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/form1.h"
#include "file_list_fixture.h"
#include "qt/command_line.h"
#include "qt/file_system.h"

namespace {

using platform::nativePath;
using platform::pathFromNative;
using platform::shownPath;

TEST(PathText, GivesBackEveryByteAndShowsWhatIsNoCharacter) {
    struct Case {
        const char* what;
        std::string bytes;
        const char16_t* shown;  // null: not asserted
    };
    std::string everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte += static_cast<char>(b);
    const Case cases[] = {
        {"UTF-8", "/caf\xC3\xA9/\xD0\x96.txt", u"/caf\u00E9/\u0416.txt"},
        {"Latin-1", "/caf\xE9.txt", u"/caf\uFFFD.txt"},
        {"a sequence cut off", "/a\xE2\x82", u"/a\uFFFD\uFFFD"},
        {"an encoded surrogate", "/\xED\xA0\x80", u"/\uFFFD\uFFFD\uFFFD"},
        {"an overlong slash", "/\xC0\xAF", u"/\uFFFD\uFFFD"},
        // U+10080: its low surrogate lies where the stray bytes go.
        {"a character beyond U+FFFF", "/\xF0\x90\x82\x80", u"/\U00010080"},
        {"a stray byte after one", "/\xF0\x90\x82\x80\xE9", u"/\U00010080\uFFFD"},
        {"every byte", everyByte, nullptr},
    };
    for (const Case& c : cases) {
        const QString text = pathFromNative(c.bytes);
        EXPECT_EQ(nativePath(text).toStdString(), c.bytes) << c.what;
        if (c.shown != nullptr) {
            EXPECT_EQ(shownPath(text), QString::fromUtf16(c.shown)) << c.what;
        }
    }
}

class PathBytes : public FileListTest {
  protected:
    // The test folder cannot remove names that are not UTF-8 itself.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(nativePath(files.path()).toStdString(), ignored);
        FileListTest::TearDown();
    }
    // A file whose path is these bytes.
    static void rawFile(const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    std::string folderBytes(const QString& relative) {
        return nativePath(folder(relative)).toStdString();
    }
    std::vector<std::string> listedBytes() const {
        std::vector<std::string> out;
        for (const QString& path : listed())
            out.push_back(nativePath(path).toStdString());
        return out;
    }
    // A drop of these paths as a file manager sends it: each byte of a
    // name that is not plain ASCII percent-encoded.
    bool dropBytes(const std::vector<std::string>& paths) {
        QByteArray uris;
        for (const std::string& path : paths)
            uris += "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n";
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), uris);
        return drop(data);
    }
    std::vector<scripted::Message> reports() const {
        std::vector<scripted::Message> out;
        for (const scripted::Message& m : dialogs.shown) {
            if (m.title == QStringLiteral("Application Error"))
                out.push_back(m);
        }
        return out;
    }
};

TEST_F(PathBytes, ADialogsNameIsFoundOnDisk) {
    // The dialog reads names as text: a byte that is no character comes
    // back as U+FFFD, and the name is found again in its folder.
    const std::string dir = folderBytes("d\xC3\xA9j\xC3\xA0");
    ::mkdir((dir + "/sub\xE9").c_str(), 0700);
    for (const char* name : {"/caf\xE9.txt", "/sub\xE9/in\xE9.txt", "/twin\xE8", "/twin\xE9"})
        rawFile(dir + name, "x");
    struct Case {
        const char* what;
        std::string onDisk;
        bool found;
    };
    const Case cases[] = {
        {"a Latin-1 name", dir + "/caf\xE9.txt", true},
        {"in a Latin-1 folder", dir + "/sub\xE9/in\xE9.txt", true},
        {"two names that read alike", dir + "/twin\xE8", false},
        {"no such file", dir + "/gone\xE9", false},
    };
    for (const Case& c : cases) {
        const QString fromDialog = QFile::decodeName(QByteArray::fromStdString(c.onDisk));
        EXPECT_EQ(platform::pathOnDisk(fromDialog), c.found ? pathFromNative(c.onDisk) : fromDialog)
            << c.what;
    }
    const QString plain = QString::fromStdString(dir + "/caf\xC3\xA9.txt");
    EXPECT_EQ(platform::pathOnDisk(plain), plain);
}

TEST_F(PathBytes, NamesKeepTheirBytesWhereverTheyComeFrom) {
    const QString names = folder("names");
    const std::string dir = nativePath(names).toStdString();
    // A name in Latin-1 among UTF-8 names, as an old disk leaves them.
    const std::vector<std::pair<std::string, std::string>> made = {
        {"caf\xE9.txt", "(latin)"},
        {"caf\xC3\xA9.txt", "(utf8)"},
        {"\xD0\x96\xD1\x83\xD0\xBA.txt", "(cyrillic)"},
    };
    std::vector<std::string> paths;
    QStringList want;
    for (const auto& [name, content] : made) {
        paths.push_back(dir + "/" + name);
        rawFile(paths.back(), content);
        // With the file's name in front: as the screen shows it.
        want << shownPath(pathFromNative(paths.back())) + " " +
                    QString::fromStdString(content).mid(1).chopped(1);
    }
    const std::string list = nativePath(file("list.txt", {})).toStdString();
    rawFile(list, paths[0] + "\n" + paths[1] + "\r\n" + paths[2]);
    struct Source {
        const char* what;
        std::function<void()> add;
    };
    const Source sources[] = {
        {"command line", [&] { window->logic().listCommandLinePaths(paths); }},
        {"drop", [&] { ASSERT_TRUE(dropBytes(paths)); }},
        {"list file",
         [&] {
             dialogs.openResults.push_back({pathFromNative(list)});
             click(window->PushButton21);
         }},
        {"several files chosen",
         [&] {
             QString chosen = names;
             for (const auto& entry : made)
                 chosen += QChar(0) + pathFromNative(entry.first);
             dialogs.openResults.push_back({chosen});
             click(window->PushButton1);
         }},
        {"folder scan",
         [&] {
             dialogs.promptAnswers.push_back("txt");
             dialogs.folderAnswers.push_back(names);
             click(window->PushButton5);
         }},
    };
    for (const Source& source : sources) {
        window->FileList().clear();
        window->Results().clear();
        source.add();
        dialogs.shown.clear();
        std::vector<std::string> listedNow = listedBytes();
        std::sort(listedNow.begin(), listedNow.end());  // a scan lists in the disk's order
        std::vector<std::string> sortedPaths = paths;
        std::sort(sortedPaths.begin(), sortedPaths.end());
        EXPECT_EQ(listedNow, sortedPaths) << source.what;
        const int latin = static_cast<int>(listed().indexOf(pathFromNative(paths[0])));
        ASSERT_GE(latin, 0) << source.what;
        EXPECT_EQ(window->FileList().index(latin).data().toString(),
                  names + QString::fromUtf16(u"/caf\uFFFD.txt"))
            << source.what;

        setMarkers("(", ")");
        setOptions(false, false, false, true);
        start();
        QStringList found = results();
        found.sort();
        QStringList sortedWant = want;
        sortedWant.sort();
        EXPECT_EQ(found, sortedWant) << source.what;
        EXPECT_EQ(dialogs.texts(), QStringList({"Done."})) << source.what;
    }
}

// A FIFO, a socket, a device, a folder and a file that is gone by the time
// of the run, named on the command line or dropped: each thing but the
// folder is listed as given, and the run reports each one it cannot read,
// naming it, reads the rest and ends.
TEST_F(PathBytes, WhatIsNoFileIsListedAndTheRunReportsIt) {
    const QString fifo = files.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = files.filePath("socket");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketBytes = QFile::encodeName(socketPath);
    ASSERT_LT(static_cast<std::size_t>(socketBytes.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketBytes.constData(), socketBytes.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    const QString device = QStringLiteral("/dev/zero");
    const QString dir = folder("dir");
    const QString inDir = file("dir/in.txt", "(in)");
    const QString vanishing = files.filePath("vanishing.txt");
    const QString good = file("good.txt", "(good)");
    const QStringList unreadable = {fifo, socketPath, device, vanishing};
    struct Source {
        const char* what;
        std::function<void(const QStringList&)> add;
    };
    const Source sources[] = {
        {"command line",
         [&](const QStringList& given) {
             std::vector<std::string> arguments;
             for (const QString& path : given)
                 arguments.push_back(nativePath(path).toStdString());
             window->logic().listCommandLinePaths(arguments);
         }},
        {"drop",
         [&](const QStringList& given) {
             std::vector<std::string> uris;
             for (const QString& path : given)
                 uris.push_back(nativePath(path).toStdString());
             ASSERT_TRUE(dropBytes(uris));
         }},
    };
    for (const Source& source : sources) {
        window->FileList().clear();
        window->Results().clear();
        file("vanishing.txt", "(gone)");
        source.add({fifo, socketPath, device, dir, vanishing, good});
        QFile::remove(vanishing);
        EXPECT_EQ(listed(), QStringList({fifo, socketPath, device, inDir, vanishing, good}))
            << source.what;

        dialogs.shown.clear();
        setMarkers("(", ")");
        setOptions(false, false, false, false);
        start();
        EXPECT_EQ(results(), QStringList({"in", "good"})) << source.what;
        QStringList named;
        for (const scripted::Message& m : reports())
            named << m.text.section(QStringLiteral(": "), 0, 0);
        named.removeDuplicates();
        EXPECT_EQ(named, unreadable) << source.what;
        EXPECT_EQ(dialogs.texts().last(), "Done.") << source.what;
    }
}

}  // namespace
