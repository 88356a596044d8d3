// x, y and the four options: written at every change, restored at start-up.

#include <QDir>

#include "platform/settings_store.h"
#include "shell/error_report.h"
#include "window_fixture.h"

namespace {

using platform::SettingsStore;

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
        for (const platform::Message& m : dialogs.shown) {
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
    EXPECT_TRUE(storedBytes().startsWith("[Corvina]\nCheck21=1\nCheck22=1\nSnapshot="));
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
        int line;
        QCheckBox* Form1::*box;
        const char* description;  // empty: accepted
    };
    const Case cases[] = {
        {"Check3", "yes", 136, &Form1::Check3,
         "Type mismatch: the stored value of \"Check3\" is not a whole number: \"yes\""},
        {"Check1", "", 138, &Form1::Check4,
         "Type mismatch: the stored value of \"Check1\" is not a whole number: \"\""},
        {"Check21", "1.5", 140, &Form1::Check1,
         "Type mismatch: the stored value of \"Check21\" is not a whole number: \"1.5\""},
        {"Check22", "7", 142, &Form1::Check2,
         "Invalid property value: the stored value of \"Check22\" is neither 0 nor 1: \"7\""},
        {"Check21", " 0 ", 0, &Form1::Check1, ""},
        {"Check3", "+1", 0, &Form1::Check3, ""},
    };
    for (const Case& c : cases) {
        storeFile(QByteArray("[Corvina]\n") + c.key + "=" + c.stored + "\n");
        dialogs.shown.clear();
        openWindow();
        QCheckBox* box = (*window).*c.box;
        if (*c.description == 0) {
            EXPECT_TRUE(dialogs.shown.empty()) << c.key << c.stored;
            EXPECT_EQ(box->isChecked(), QByteArray(c.stored).trimmed() != "0") << c.key;
            continue;
        }
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.key << c.stored;
        EXPECT_EQ(dialogs.shown[0].text,
                  composeErrorReport("in Tessel2021/08/31.Form1.Form_Load ", c.line,
                                     QString::fromLatin1(c.description)));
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
    // A hand-edited store keeps the user's other sections.
    storeFile("[Other]\nkey=value\n");
    openWindow();
    setMarkers("x", "y");
    EXPECT_TRUE(storedBytes().startsWith("[Corvina]\n"));
    EXPECT_TRUE(storedBytes().contains("\n[Other]\nkey=value\n"));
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
    // The store's file is a folder: it can be neither read nor replaced.
    window.reset();
    QFile::remove(settingsFile());
    ASSERT_TRUE(QDir().mkpath(settingsFile()));
    dialogs.shown.clear();
    openWindow();
    // Each start-up read is reported under its own line, naming the file:
    // the sample list's (106), then x, y, the four options and the encoding.
    EXPECT_EQ(reportedLines(), QList<int>({106, 132, 134, 136, 138, 140, 142, 144}));
    for (const platform::Message& m : dialogs.shown) {
        if (m.title == QStringLiteral("Application Error")) {
            EXPECT_TRUE(m.text.startsWith(settingsFile() + ": Is a directory\r\n"));
        }
    }
    // A refused write is said once, however many follow.
    dialogs.shown.clear();
    QTest::keyClicks(window->Text1, "abc");
    window->Check3->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(
        dialogs.shown[0].text.startsWith(settingsFile() + ": your settings cannot be saved"));
    EXPECT_EQ(dialogs.shown[0].title, "Corvina");
    EXPECT_EQ(window->startText(), "abc");
    window.reset();
    QDir(settingsFile()).removeRecursively();
}

}  // namespace
