// The sample files beside the program and their stored list.

#include <unistd.h>

#include <functional>

#include "file_list_fixture.h"
#include "formats/scramble.h"
#include "qt/open_folder.h"
#include "qt/settings_store.h"

namespace {

using platform::SettingsStore;

// The exact wording the window must show before it opens the sample folder; several tests compare
// dialog text against it verbatim, so any change to the program's wording has to be made here too.
const char kQuestion[] =
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?";

// Records each folder the window asks the desktop to open in `opened` and answers with
// `desktopOpens`, so tests can check which folder was requested and can simulate a desktop that
// cannot show folders.
class Samples : public FileListTest {
  protected:
    void SetUp() override {
        FileListTest::SetUp();
        // The lambda captures this, so TearDown removes it before the base teardown; otherwise a
        // later test could call into a destroyed fixture.
        platform::setFolderOpener([this](const QString& f) {
            opened << f;
            return desktopOpens;
        });
    }
    void TearDown() override {
        platform::setFolderOpener(nullptr);
        FileListTest::TearDown();
    }
    // A first start with these files in "Samples" beside the program.
    void firstStart(const QStringList& names) {
        // Opening each file WriteOnly creates it empty, and removing the settings file makes
        // openWindow behave as a first start, which is when the stored list is built.
        QDir(programDir.path()).mkpath("Samples");
        for (const QString& n : names) {
            QFile f(programDir.filePath("Samples/" + n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QFile::remove(settingsFile());
        openWindow();
    }
    QString plainSnapshot() const {
        // Each character is narrowed back to one Latin-1 byte and unscrambled with the same key
        // storeList uses, giving the '|'-joined paths.
        const QByteArray stored = SettingsStore::read("Snapshot").toLatin1();
        return QString::fromStdString(corvina::UnscrambleText(stored.toStdString(), "moorland"));
    }
    QString sample(const QString& name) const { return programDir.filePath("Samples/" + name); }

    // Stores a sample list as earlier versions of the program left it.
    static void storeList(const std::string& plain) {
        // This is the reverse of plainSnapshot: each scrambled byte 0–255 becomes one Latin-1
        // character, so any byte survives the settings file.
        const std::string stored = corvina::ScrambleText(plain, "moorland");
        SettingsStore::write("Snapshot", QString::fromLatin1(stored.data(), stored.size()));
    }

    QStringList opened;
    // True by default; FolderThatCannotBeOpenedIsNamed sets it to false for its no-file-manager
    // case.
    bool desktopOpens = true;
};

TEST_F(Samples, ListedAtFirstStartAndLoaded) {
    firstStart({"a.txt", "b.txt"});
    // The paths are sorted because the folder listing order is not fixed, so only the set of paths
    // is compared.
    QStringList stored = plainSnapshot().split('|');
    stored.sort();
    EXPECT_EQ(stored, QStringList({sample("a.txt"), sample("b.txt")}));

    // The answer is queued before the click because the question is asked after the files are
    // listed, and the scripted dialog consumes queued answers in order.
    dialogs.answers.push_back(platform::Answer::Yes);
    click(window->PushButton2);
    QStringList got = listed();
    got.sort();
    EXPECT_EQ(got, stored);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, kQuestion);
    EXPECT_EQ(dialogs.shown[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(dialogs.shown[0].icon, platform::Icon::None);
    EXPECT_EQ(dialogs.shown[0].title, "Corvina");
    // The folder is passed with a trailing slash: the program folder, then "/Samples/".
    EXPECT_EQ(opened, QStringList({programDir.path() + "/Samples/"}));
    EXPECT_EQ(window->Text1->toPlainText(), "<extractme>");
    EXPECT_EQ(window->Text2->toPlainText(), "</extractme>");

    // Again: nothing new, the question again, "No" opens nothing.
    dialogs.answers.push_back(platform::Answer::No);
    click(window->PushButton2);
    // The second click finds only paths that are already listed, so the count stays at 2 while the
    // question is still asked.
    EXPECT_EQ(listed().size(), 2);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(Samples, ListedPathIsNotAddedTwiceButOtherCaseIs) {
    firstStart({"a.txt", "B.txt"});
    QFile(programDir.filePath("Samples/b.txt")).open(QIODevice::WriteOnly);
    // Stored list built before b.txt existed: its paths are a.txt and B.txt.
    fill({sample("a.txt"), sample("b.txt")});
    click(window->PushButton2);
    // a.txt is not listed again, but B.txt differs from b.txt only in case and is still added,
    // after the filled rows.
    EXPECT_EQ(listed(), QStringList({sample("a.txt"), sample("b.txt"), sample("B.txt")}));
}

TEST_F(Samples, GoneSampleIsSkippedAndStoredListIsKept) {
    firstStart({"a.txt", "b.txt"});
    const QString snapshot = SettingsStore::read("Snapshot");
    QFile::remove(sample("a.txt"));
    QFile(programDir.filePath("Samples/new.txt")).open(QIODevice::WriteOnly);
    // Reopening is not a first start, so the snapshot taken earlier must be unchanged. new.txt is
    // not in it and is never listed, and a.txt is skipped because it is gone.
    openWindow();  // a later start leaves the stored list alone
    EXPECT_EQ(SettingsStore::read("Snapshot"), snapshot);
    click(window->PushButton2);
    EXPECT_EQ(listed(), QStringList({sample("b.txt")}));
}

TEST_F(Samples, NoSamplesFolder) {
    // The fixture's first start had no "Samples" folder.
    EXPECT_EQ(SettingsStore::read("Snapshot", "absent"), "");
    click(window->PushButton2);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(dialogs.texts(), QStringList({kQuestion}));
    EXPECT_EQ(window->Text1->toPlainText(), "<extractme>");
    EXPECT_EQ(window->Text2->toPlainText(), "</extractme>");
}

TEST_F(Samples, ListWhoseFilesAreAllGoneIsBuiltAgain) {
    struct Case {
        const char* what;
        std::function<void()> store;
    };
    // Three stored states are tested, and each must make the click rebuild the list from the
    // folder, both the listed paths and the snapshot.
    const Case cases[] = {
        {"another copy's samples, since removed",
         [] { storeList("/gone/Samples/a.txt|/gone/Samples/b.txt"); }},
        {"an empty list", [] { storeList(""); }},
        {"no list at all", [] { QFile::remove(settingsFile()); }},
    };
    for (const Case& c : cases) {
        firstStart({"a.txt"});
        c.store();
        click(window->PushButton2);
        EXPECT_EQ(listed(), QStringList({sample("a.txt")})) << c.what;
        EXPECT_EQ(plainSnapshot(), sample("a.txt")) << c.what;
        EXPECT_EQ(dialogs.texts().last(), kQuestion) << c.what;
        EXPECT_EQ(window->Text1->toPlainText(), "<extractme>") << c.what;
        // The dialogs are cleared so that `last()` in the next case sees only that case's
        // question.
        dialogs.shown.clear();
    }
}

TEST_F(Samples, FolderThatCannotBeOpenedIsNamed) {
    struct Case {
        const char* what;
        std::function<void(const QString& folder)> make;
        bool desktopOpens;
        QString why;
        bool needsUnprivileged = false;
    };
    const Case cases[] = {
        {"no folder", [](const QString&) {}, true, "No such file or directory"},
        {"a file in its place",
         [](const QString& folder) { QFile(folder).open(QIODevice::WriteOnly); }, true,
         "Not a directory"},
        {"unreadable",
         [](const QString& folder) {
             QDir().mkpath(folder);
             QFile(folder + "/a.txt").open(QIODevice::WriteOnly);
             // With only owner write permission left, the folder can neither be listed nor
             // entered.
             QFile::setPermissions(folder, QFileDevice::WriteOwner);
         },
         true, "Permission denied", true},
        {"no file manager", [](const QString& folder) { QDir().mkpath(folder); }, false,
         "this desktop has no program to show folders"},
    };
    for (const Case& c : cases) {
        if (c.needsUnprivileged && geteuid() == 0)
            continue;  // permissions do not stop the superuser
        // Each case gets a fresh program folder, so its "Samples" entry starts in exactly the
        // state make() leaves.
        QTemporaryDir program;
        platform::setProgramFolder(program.path());
        const QString folder = program.path() + "/Samples";
        c.make(folder);
        QFile::remove(settingsFile());
        openWindow();
        desktopOpens = c.desktopOpens;
        dialogs.shown.clear();
        dialogs.answers = {platform::Answer::Yes};
        click(window->PushButton2);
        EXPECT_TRUE(listed().isEmpty()) << c.what;
        // Two dialogs are expected: the question answered Yes, then the warning that names the
        // folder and the reason.
        ASSERT_EQ(dialogs.shown.size(), 2u) << c.what;
        EXPECT_EQ(dialogs.shown[1].text,
                  "The folder " + folder + "/ cannot be opened: " + c.why + ".")
            << c.what;
        EXPECT_EQ(dialogs.shown[1].icon, platform::Icon::Warning) << c.what;
        EXPECT_EQ(window->Text2->toPlainText(), "</extractme>") << c.what;
        // Full owner permissions are restored so the temporary directory can be removed when
        // `program` goes out of scope.
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(Samples, StoredListReadsBackEveryByte) {
    // Whatever bytes the scrambling makes, the settings file gives them back.
    std::string all;
    // The loop covers bytes 1 through 255; the doubled string gives the scrambling a longer input
    // containing each of these bytes twice.
    for (int c = 1; c <= 255; ++c)
        all += static_cast<char>(c);
    const std::string scrambled = corvina::ScrambleText(all + all, "moorland");
    const QString stored = QString::fromLatin1(scrambled.data(), scrambled.size());
    SettingsStore::write("Snapshot", stored);
    EXPECT_EQ(SettingsStore::read("Snapshot").toLatin1().toStdString(), scrambled);
    // And a path in any script comes back as it was.
    firstStart({"d\xC3\xA9j\xC3\xA0 \xE4\xB8\xAD.txt"});
    // The snapshot written at first start must hold the non-ASCII file name byte for byte after
    // the folder path.
    EXPECT_EQ(plainSnapshot().toStdString(), (programDir.path() + "/Samples/").toStdString() +
                                                 "d\xC3\xA9j\xC3\xA0 \xE4\xB8\xAD.txt");
}

}  // namespace
