// The sample files beside the program and their stored list.

#include "file_list_fixture.h"
#include "platform/open_folder.h"
#include "platform/settings_store.h"
#include "scramble.h"

namespace {

using platform::SettingsStore;

const char kQuestion[] =
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?";

class Samples : public FileListTest {
  protected:
    void SetUp() override {
        FileListTest::SetUp();
        platform::setFolderOpener([this](const QString& f) { opened << f; });
    }
    void TearDown() override {
        platform::setFolderOpener(nullptr);
        FileListTest::TearDown();
    }
    // A first start with these files in "Samples" beside the program.
    void firstStart(const QStringList& names) {
        QDir(programDir.path()).mkpath("Samples");
        for (const QString& n : names) {
            QFile f(programDir.filePath("Samples/" + n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QFile::remove(settingsFile());
        openWindow();
    }
    QString plainSnapshot() const {
        const QByteArray stored = SettingsStore::read("Snapshot").toLatin1();
        return QString::fromStdString(corvina::UnscrambleText(stored.toStdString(), "moorland"));
    }
    QString sample(const QString& name) const { return programDir.filePath("Samples/" + name); }

    QStringList opened;
};

TEST_F(Samples, ListedAtFirstStartAndLoaded) {
    firstStart({"a.txt", "b.txt"});
    QStringList stored = plainSnapshot().split('|');
    stored.sort();
    EXPECT_EQ(stored, QStringList({sample("a.txt"), sample("b.txt")}));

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
    EXPECT_EQ(opened, QStringList({programDir.path() + "/Samples/"}));
    EXPECT_EQ(window->Text1->toPlainText(), "<extractme>");
    EXPECT_EQ(window->Text2->toPlainText(), "</extractme>");

    // Again: nothing new, the question again, "No" opens nothing.
    dialogs.answers.push_back(platform::Answer::No);
    click(window->PushButton2);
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
    EXPECT_EQ(listed(), QStringList({sample("a.txt"), sample("b.txt"), sample("B.txt")}));
}

TEST_F(Samples, GoneSampleIsSkippedAndStoredListIsKept) {
    firstStart({"a.txt", "b.txt"});
    const QString snapshot = SettingsStore::read("Snapshot");
    QFile::remove(sample("a.txt"));
    QFile(programDir.filePath("Samples/new.txt")).open(QIODevice::WriteOnly);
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

TEST_F(Samples, StoredListReadsBackEveryByte) {
    // Whatever bytes the scrambling makes, the settings file gives them back.
    std::string all;
    for (int c = 1; c <= 255; ++c)
        all += static_cast<char>(c);
    const std::string scrambled = corvina::ScrambleText(all + all, "moorland");
    const QString stored = QString::fromLatin1(scrambled.data(), scrambled.size());
    SettingsStore::write("Snapshot", stored);
    EXPECT_EQ(SettingsStore::read("Snapshot").toLatin1().toStdString(), scrambled);
    // And a path in any script comes back as it was.
    firstStart({"d\xC3\xA9j\xC3\xA0 \xE4\xB8\xAD.txt"});
    EXPECT_EQ(plainSnapshot().toStdString(), (programDir.path() + "/Samples/").toStdString() +
                                                 "d\xC3\xA9j\xC3\xA0 \xE4\xB8\xAD.txt");
}

}  // namespace
