// x, y and the four options: written at every change, restored at start-up.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <functional>

#include "qt/settings_store.h"
#include "window_fixture.h"

namespace {

using platform::SettingsStore;

const QString kRefused = QStringLiteral(
    "\r\n\r\nYour settings cannot be saved there. Corvina goes on, but what you change now "
    "will not be remembered.");

class Settings : public WindowTest {
  protected:
    // The store as it stands on disk, written by hand.
    void storeFile(const QByteArray& content) {
        window.reset();
        QFile f(settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QByteArray storedBytes() const {
        QFile f(settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Closes the window and starts the program again.
    void restart() {
        window.reset();
        openWindow();
    }
    QList<int> reportedLines() const {
        QList<int> lines;
        for (const scripted::Message& m : dialogs.shown) {
            if (m.title == QStringLiteral("Application Error"))
                lines << m.text.section(QStringLiteral("at line "), 1).section('\r', 0, 0).toInt();
        }
        return lines;
    }
};

TEST_F(Settings, FirstStartShowsTheDefaultsAndStoresTheTickedOptions) {
    EXPECT_TRUE(window->Text1->toPlainText().isEmpty());
    EXPECT_TRUE(window->Text2->toPlainText().isEmpty());
    EXPECT_TRUE(window->Check1->isChecked());
    EXPECT_TRUE(window->Check2->isChecked());
    EXPECT_FALSE(window->Check3->isChecked());
    EXPECT_FALSE(window->Check4->isChecked());
    EXPECT_TRUE(dialogs.shown.empty());
    // Only what differed from the designed state went through a change
    // procedure; the sample list is stored once, at the first start.
    EXPECT_TRUE(storedBytes().startsWith("[Corvina]\nSnapshot="));
    EXPECT_TRUE(storedBytes().endsWith("\nCheck21=1\nCheck22=1\n"));
}

TEST_F(Settings, ALaterStartRestoresWhatWasLeft) {
    struct Case {
        QString x, y;
        bool includeX, includeY, keep, withName;
    };
    const Case cases[] = {
        {"<a href=\"", "\">", false, true, true, false},
        {"", "", true, false, false, true},  // empty texts come back empty
        {" two\nlines\\n \t", QString::fromUtf8("\xC3\xA9\xE2\x82\xAC\xC2\xA0\xE4\xB8\xAD"), true,
         true, true, true},
        {QString(QChar(0)) + "x", "=[Corvina]", false, false, false, false},
    };
    for (const Case& c : cases) {
        setMarkers(c.x, c.y);
        setOptions(c.includeX, c.includeY, c.keep, c.withName);
        restart();
        EXPECT_EQ(window->startText(), c.x);
        EXPECT_EQ(window->endText(), c.y);
        EXPECT_EQ(window->Check1->isChecked(), c.includeX) << c.x.toStdString();
        EXPECT_EQ(window->Check2->isChecked(), c.includeY) << c.x.toStdString();
        EXPECT_EQ(window->Check3->isChecked(), c.keep) << c.x.toStdString();
        EXPECT_EQ(window->Check4->isChecked(), c.withName) << c.x.toStdString();
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Settings, EachControlWritesItsCrossedKeyAtOnce) {
    struct Case {
        QAbstractButton* box;
        const char* key;
    };
    for (Case c : {Case{window->Check1, "Check21"}, Case{window->Check2, "Check22"},
                   Case{window->Check3, "Check3"}, Case{window->Check4, "Check1"}}) {
        c.box->click();
        EXPECT_EQ(SettingsStore::read(c.key), c.box->isChecked() ? "1" : "0") << c.key;
        c.box->click();
        EXPECT_EQ(SettingsStore::read(c.key), c.box->isChecked() ? "1" : "0") << c.key;
    }
    // Every keystroke is one write, on disk before the next key arrives.
    window->Text1->setFocus();
    QTest::keyClicks(window->Text1, "ab");
    EXPECT_TRUE(storedBytes().contains("\nText3=ab\n"));
    QTest::keyClick(window->Text1, Qt::Key_Backspace);
    EXPECT_TRUE(storedBytes().contains("\nText3=a\n"));
    QTest::keyClicks(window->Text2, "y");
    EXPECT_TRUE(storedBytes().contains("\nText4=y\n"));
    // Clearing x stores the empty text, which the next start shows.
    window->Text1->clear();
    EXPECT_TRUE(storedBytes().contains("\nText3=\n"));
    // "Check4" is never a key of this program.
    EXPECT_FALSE(storedBytes().contains("Check4"));
}

TEST_F(Settings, AStoredOptionThatIsNotZeroOrOneIsReportedAndLeftClear) {
    struct Case {
        const char* key;
        const char* stored;
        QCheckBox* Form1::*box;
        int line;                 // 0: accepted
        const char* description;  // accepted: "0" or "1", the state it stands for
    };
    const char* const kNotWhole =
        "Type mismatch: the stored value of \"%1\" is not a whole number: \"%2\"";
    const char* const kNotZeroOrOne =
        "Invalid property value: the stored value of \"%1\" is neither 0 nor 1: \"%2\"";
    const Case cases[] = {
        {"Check3", "yes", &Form1::Check3, 136, kNotWhole},
        {"Check1", "", &Form1::Check4, 138, kNotWhole},
        {"Check21", "1.5", &Form1::Check1, 140, kNotWhole},
        {"Check21", "1.0000000000000001", &Form1::Check1, 140, kNotWhole},
        {"Check3", "0x1", &Form1::Check3, 136, kNotWhole},
        {"Check3", "1,0", &Form1::Check3, 136, kNotWhole},
        {"Check3", "1e", &Form1::Check3, 136, kNotWhole},
        {"Check3", "1 0", &Form1::Check3, 136, kNotWhole},
        {"Check3", "inf", &Form1::Check3, 136, kNotWhole},
        {"Check3", ".", &Form1::Check3, 136, kNotWhole},
        {"Check3", "1e-1", &Form1::Check3, 136, kNotWhole},
        {"Check22", "7", &Form1::Check2, 142, kNotZeroOrOne},
        {"Check22", "-1.0", &Form1::Check2, 142, kNotZeroOrOne},
        {"Check22", "1e1", &Form1::Check2, 142, kNotZeroOrOne},
        {"Check22", "1e999999999999999999999", &Form1::Check2, 142, kNotZeroOrOne},
        // A whole number written another way is that number.
        {"Check21", " 0 ", &Form1::Check1, 0, "0"},
        {"Check3", "+1", &Form1::Check3, 0, "1"},
        {"Check3", " 1", &Form1::Check3, 0, "1"},
        {"Check3", "1.0", &Form1::Check3, 0, "1"},
        {"Check3", "1.", &Form1::Check3, 0, "1"},
        {"Check3", "01.000", &Form1::Check3, 0, "1"},
        {"Check3", "1e0", &Form1::Check3, 0, "1"},
        {"Check3", "0.1E+1", &Form1::Check3, 0, "1"},
        {"Check3", "100e-2", &Form1::Check3, 0, "1"},
        {"Check21", "-0.0", &Form1::Check1, 0, "0"},
        {"Check21", "0e999999999999999999999", &Form1::Check1, 0, "0"},
    };
    for (const Case& c : cases) {
        storeFile(QByteArray("[Corvina]\n") + c.key + "=" + c.stored + "\n");
        dialogs.shown.clear();
        openWindow();
        QCheckBox* box = (*window).*c.box;
        if (c.line == 0) {
            EXPECT_TRUE(dialogs.shown.empty()) << c.key << c.stored;
            EXPECT_EQ(box->isChecked(), *c.description == '1') << c.key << c.stored;
            continue;
        }
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.key << c.stored;
        EXPECT_EQ(dialogs.shown[0].text,
                  composeErrorReport("in Tessel2021/08/31.Form1.Form_Load ", c.line,
                                     QString::fromLatin1(c.description).arg(c.key, c.stored)));
        EXPECT_FALSE(box->isChecked()) << c.key;
        // The stored value stays until the box changes.
        EXPECT_EQ(SettingsStore::read(c.key), c.stored);
    }
}

TEST_F(Settings, AnyStoreFileLetsTheWindowStart) {
    struct Case {
        const char* what;
        QByteArray content;
        QString x;  // what Text1 shows
        QList<int> lines;
    };
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 7919) % 256);
    const Case cases[] = {
        {"truncated", "[Corvina]\nText3=abc\nCheck3=1\nTe", "abc", {}},
        {"cut inside the section name", "[Corv", "", {}},
        {"binary", binary, "", {}},
        {"binary after the values", "[Corvina]\nText3=kept\n" + binary, "kept", {}},
        {"hand-edited",
         "; my notes\r\n[Other]\r\nText3=no\r\n[ Corvina ]\r\n Text3 = both \r\n",
         " both ",
         {}},
        {"invalid UTF-8",
         "[Corvina]\nText3=a\xFF\xC3z\n",
         QString::fromUtf8("a\xEF\xBF\xBD\xEF\xBF\xBDz"),
         {}},
        {"odd option values",
         "[Corvina]\nCheck3=\x01\nCheck1=99999999999\nCheck21=-1\n",
         "",
         {136, 138, 140}},
    };
    for (const Case& c : cases) {
        storeFile(c.content);
        dialogs.shown.clear();
        openWindow();
        EXPECT_TRUE(window->isVisible()) << c.what;
        EXPECT_EQ(window->startText(), c.x) << c.what;
        EXPECT_EQ(reportedLines(), c.lines) << c.what;
        // The store takes writes again, and keeps what it could read.
        setMarkers("new", "y");
        EXPECT_EQ(SettingsStore::read("Text3"), "new") << c.what;
    }
    // A hand-edited store keeps the user's other sections where they are.
    storeFile("[Other]\nkey=value\n");
    openWindow();
    setMarkers("x", "y");
    EXPECT_TRUE(storedBytes().startsWith("[Other]\nkey=value\n\n[Corvina]\n"));
}

TEST_F(Settings, AMegabyteOfStoredTextIsRestoredAndWritten) {
    const QString big(1 << 20, QLatin1Char('x'));
    storeFile("[Corvina]\nText3=" + big.toLatin1() + "\n");
    openWindow();
    EXPECT_EQ(window->startText(), big);
    QTest::keyClick(window->Text1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(window->Text1, Qt::Key_Y);
    EXPECT_EQ(SettingsStore::read("Text3"), big + "y");
}

TEST_F(Settings, AnotherCopysWritesAreKept) {
    // The other copy writes x while this one runs; this one then writes y.
    setMarkers("mine", "mine");
    QByteArray other = storedBytes();
    other.replace("Text3=mine", "Text3=theirs");
    QFile f(settingsFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(other);
    f.close();
    window->Text2->setPlainText("later");
    EXPECT_EQ(SettingsStore::read("Text3"), "theirs");
    EXPECT_EQ(SettingsStore::read("Text4"), "later");
}

TEST_F(Settings, AStoreThatCannotBeUsedIsSaidAndTheWindowStarts) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        QString reason;
    };
    const Case cases[] = {
        {"a folder", [](const QString& path) { QDir().mkpath(path); }, "Is a directory"},
        // A pipe is never waited on.
        {"a pipe", [](const QString& path) { mkfifo(QFile::encodeName(path), 0600); },
         "Not a regular file"},
    };
    for (const Case& c : cases) {
        window.reset();
        QFile::remove(settingsFile());
        c.make(settingsFile());
        dialogs.shown.clear();
        openWindow();
        // Each start-up read is reported under its own line, naming the file:
        // the sample list's (106), then x, y, the four options and the
        // encoding.
        EXPECT_EQ(reportedLines(), QList<int>({106, 132, 134, 136, 138, 140, 142, 144})) << c.what;
        for (const scripted::Message& m : dialogs.shown) {
            EXPECT_EQ(m.title, QStringLiteral("Application Error")) << c.what;
            EXPECT_TRUE(m.text.startsWith(settingsFile() + ": " + c.reason + "\r\n")) << c.what;
        }
        // A refused write is said once, however many follow.
        dialogs.shown.clear();
        QTest::keyClicks(window->Text1, "abc");
        window->Check3->click();
        EXPECT_EQ(dialogs.texts(), QStringList({settingsFile() + ": " + c.reason + kRefused}))
            << c.what;
        EXPECT_EQ(dialogs.shown[0].title, "Corvina");
        EXPECT_EQ(window->startText(), "abc");
        window.reset();
        QDir(settingsFile()).removeRecursively();
        QFile::remove(settingsFile());
    }
}

// Lines of other programs, notes and hand edits keep their bytes, their
// escapes and their order; only the values that change are touched.
TEST_F(Settings, LinesThatAreNotOursKeepTheirBytes) {
    const QByteArray before =
        "; shared by Varnhold programs\r\n[Other]\r\npath=C:\\x\\tnew\r\n"
        "list = a,b ; c \r\n\r\n[Corvina]\r\n  Text3 = old\r\n"
        "Snapshot=s\r\nCheck21=1\r\nCheck22=1\r\nmine=\\q\r\n\r\n"
        "[Tail]\r\nText4=theirs\r\n\x01\xFF garbage";
    storeFile(before);
    openWindow();
    EXPECT_EQ(window->startText(), " old");
    setMarkers("new", "y\nz");
    window->Check3->click();
    QByteArray after = before;
    after.replace("  Text3 = old\r\n", "  Text3 =new\r\n");
    after.replace("mine=\\q\r\n", "mine=\\q\r\nText4=y\\nz\r\nCheck3=1\r\n");
    EXPECT_EQ(storedBytes(), after);
    EXPECT_TRUE(dialogs.shown.empty());
}

// A file of a megabyte and more (other programs' values after ours) is not
// rewritten at every keystroke: the value is written at the file's end, where
// it counts, and changed there in place; nothing else moves.
TEST_F(Settings, ALargeStoreIsChangedWhereTheValueStands) {
    QByteArray others = "[Other]\n";
    for (int i = 0; others.size() < (1 << 20); ++i)
        others += "key" + QByteArray::number(i) + "=value\\t" + QByteArray::number(i) + "\n";
    const QByteArray before =
        "[Corvina]\nText3=a\nSnapshot=s\nCheck21=1\nCheck22=1\n\n" + others + "; end";
    storeFile(before);
    openWindow();
    window->Text1->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->Text1, "bc");
    window->Check4->click();
    EXPECT_EQ(storedBytes(), before + "\n\n[Corvina]\nText3=abc\nCheck1=1\n");
    restart();
    EXPECT_EQ(window->startText(), "abc");
    EXPECT_TRUE(window->Check4->isChecked());
    EXPECT_TRUE(dialogs.shown.empty());
    // Only the store's file is in its folder: no temporary file left.
    EXPECT_EQ(QDir(QFileInfo(settingsFile()).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"Varnhold.ini"}));
}

// Every setting's refused write, whichever comes first, is said once, with
// the file and the reason; the file keeps what it held. Here the file may
// not grow (a full disk does the same).
TEST_F(Settings, ARefusedWriteOfAnySettingIsSaidOnce) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const QString folder = files.path();
    const Case cases[] = {
        {"x", [&] { QTest::keyClicks(window->Text1, "ab"); }},
        {"an option", [&] { window->Check3->click(); }},
        {"the extension",
         [&] {
             dialogs.promptAnswers = {"docx"};
             click(window->PushButton5);
         }},
        {"the folder",
         [&] {
             dialogs.promptAnswers = {"txt"};  // as stored: not written again
             dialogs.folderAnswers = {folder};
             click(window->PushButton5);
         }},
    };
    QByteArray large = "[Other]\n" + QByteArray(1 << 20, 'z') + "\n";
    for (const QByteArray& others : {QByteArray(), large}) {
        for (const Case& c : cases) {
            const QByteArray before =
                "[Corvina]\nSnapshot=s\nCheck21=1\nCheck22=1\nExtension=txt\n" + others;
            storeFile(before);
            openWindow();
            dialogs.shown.clear();
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlim_t was = limit.rlim_cur;
            limit.rlim_cur = rlim_t(before.size());
            setrlimit(RLIMIT_FSIZE, &limit);
            c.change();
            c.change();
            limit.rlim_cur = was;
            setrlimit(RLIMIT_FSIZE, &limit);
            EXPECT_EQ(dialogs.texts(),
                      QStringList({settingsFile() + ": File too large" + kRefused}))
                << c.what << others.size();
            EXPECT_TRUE(storedBytes() == before) << c.what << others.size();
        }
    }
}

// Permissions do not stop the superuser: these run as an ordinary user. When
// the suite runs as root it runs them once more as uid 65534 (see
// tests/CMakeLists.txt).
class SettingsUnprivileged : public Settings {
  protected:
    void SetUp() override {
        if (geteuid() == 0)
            GTEST_SKIP() << "run as an ordinary user";
        Settings::SetUp();
    }
    void TearDown() override {
        chmod(folder().constData(), 0700);
        Settings::TearDown();
    }
    QByteArray folder() const { return QFile::encodeName(QFileInfo(settingsFile()).path()); }
};

// Reading never needs write access: the values load and start-up reports
// nothing, not even that start-up's own writes (the sample list, the
// defaults) were refused. The first change that cannot be saved says so once.
TEST_F(SettingsUnprivileged, AReadOnlyStoreGivesItsValues) {
    struct Case {
        const char* what;
        mode_t file, folder;  // 0: no file
        bool saved;
    };
    const Case cases[] = {
        {"a read-only file", 0444, 0700, false},
        {"a read-only folder", 0644, 0500, true},  // the file itself is changed
        {"both read-only", 0444, 0500, false},
        {"a read-only folder and no file", 0, 0500, false},
    };
    const QByteArray stored =
        "[Other]\nk=v\n[Corvina]\nText3=kept x\nText4=kept y\n"
        "Check21=0\nCheck22=1\nCheck3=1\nSnapshot=s\n";
    for (const Case& c : cases) {
        storeFile(stored);
        if (c.file == 0)
            QFile::remove(settingsFile());
        else
            chmod(QFile::encodeName(settingsFile()).constData(), c.file);
        chmod(folder().constData(), c.folder);
        dialogs.shown.clear();
        openWindow();
        if (c.file != 0) {
            EXPECT_EQ(window->startText(), "kept x") << c.what;
            EXPECT_EQ(window->endText(), "kept y") << c.what;
            EXPECT_FALSE(window->Check1->isChecked()) << c.what;
            EXPECT_TRUE(window->Check3->isChecked()) << c.what;
        }
        EXPECT_TRUE(dialogs.shown.empty()) << c.what;
        QTest::keyClicks(window->Text1, "!");
        window->Check4->click();
        QTest::keyClicks(window->Text2, "?");
        if (c.saved) {
            EXPECT_TRUE(dialogs.shown.empty()) << c.what;
            QByteArray after = stored;
            after.replace("Text3=kept x", "Text3=!kept x");
            after.replace("Text4=kept y", "Text4=?kept y");
            after += "Check1=1\n";
            EXPECT_EQ(storedBytes(), after) << c.what;
        } else {
            EXPECT_EQ(dialogs.texts(),
                      QStringList({settingsFile() + ": Permission denied" + kRefused}))
                << c.what;
            EXPECT_EQ(storedBytes(), c.file == 0 ? QByteArray() : stored) << c.what;
        }
        window.reset();
        chmod(folder().constData(), 0700);
        QFile::remove(settingsFile());
    }
}

}  // namespace
