// Long commands as the caption shows them, stopped with Escape.

#include <unistd.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QRegularExpression>
#include <algorithm>

#include "app/command_progress.h"
#include "app/form1.h"
#include "result_test_fixture.h"

namespace {

class StopAndProgress : public ResultTest {
  protected:
    void SetUp() override {
        ResultTest::SetUp();
        // Progress shows at every yield, so that a short test sees it.
        corvina::app::CommandProgress::setPace(0, 0);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        corvina::app::CommandProgress::setPace(500, 250);
        ResultTest::TearDown();
    }

    // Twice: a second Escape while the first is honoured changes nothing.
    void escape() {
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTest::keyClick(window.get(), Qt::Key_Escape);
    }
    // Escape inside the first yield at which `when` holds.
    void escapeWhen(std::function<bool()> when) {
        corvina::app::setYieldHook([this, when, pressed = false]() mutable {
            if (pressed || !when())
                return;
            pressed = true;
            escape();
        });
    }
    // Four files with two pairs each: f1-1 f1-2 f2-1 ...
    void fourFiles() {
        for (int f = 1; f <= 4; ++f) {
            const QByteArray n = QByteArray::number(f);
            addFiles({file("f" + QString::number(f) + ".txt",
                           "<k>f" + n + "-1</k> <k>f" + n + "-2</k>")});
        }
        setMarkers("<k>", "</k>");
        setOptions(false, false, false, false);
    }
    // Every command ends as at a normal end: nothing holds the window.
    void expectIdle(const char* what) {
        EXPECT_EQ(window->MousePointer(), PointerDefault) << what;
        EXPECT_FALSE(window->BusyFlag()) << what;
        EXPECT_FALSE(window->FileList().isWalked()) << what;
        EXPECT_FALSE(window->Results().isWalked()) << what;
        EXPECT_EQ(corvina::app::Work::innermost(), nullptr) << what;
    }
    QString caption() const { return window->windowTitle(); }
};

TEST_F(StopAndProgress, EscapeStopsARunAndKeepsWhatItFound) {
    fourFiles();
    QStringList captions;
    corvina::app::setYieldHook([&, pressed = false]() mutable {
        captions << caption();
        // In the second file, after its first result.
        if (!pressed && window->Results().count() == 3) {
            pressed = true;
            escape();
        }
    });
    start();
    corvina::app::setYieldHook(nullptr);
    EXPECT_EQ(results(), QStringList({"f1-1", "f1-2", "f2-1"}));
    EXPECT_EQ(dialogs.texts(), QStringList({"Stopped after 1 of 4 files."}));
    // In the second file: one file read, the read of the next one begun.
    EXPECT_TRUE(
        captions.contains(QString::fromUtf8("Corvina — 1 of 4 files · 0% of f2.txt · 2 results")))
        << captions.join(" | ").toStdString();
    // The caption tells the files read as the message does.
    EXPECT_EQ(caption(), QString::fromUtf8("Corvina — 3 results · stopped after 1 of 4 files"));
    expectIdle("stopped run");

    // The next run starts at once and reads every file; Escape pressed with
    // nothing at work does nothing.
    escape();
    dialogs.shown.clear();
    start();
    EXPECT_EQ(dialogs.texts(), QStringList({"Done."}));
    EXPECT_EQ(results().size(), 8);
    EXPECT_EQ(caption(), QString::fromUtf8("Corvina — 8 results from 4 files"));
    // The counts stay until a list changes.
    click(window->PushButton9);
    EXPECT_EQ(caption(), "Corvina");
    expectIdle("second run");
}

// Ten files that do not exist give four reports each. Escape on one of
// them stops the run after that file, and the rest of its reports are not
// shown; OK goes on.
TEST_F(StopAndProgress, EscapeOnAReportStopsTheRun) {
    for (int f = 0; f < 10; ++f)
        addFiles({files.filePath("missing" + QString::number(f))});
    setMarkers("<k>", "</k>");
    struct Case {
        const char* what;
        int escapeAt;  // the report answered with Escape, from 1; 0: none
        int reports;
        QString told;
    };
    const Case cases[] = {
        {"OK on every report", 0, 40, "Done."},
        {"Escape on the second file's first report", 5, 5, "Stopped after 2 of 10 files."},
        {"Escape on the second file's last report", 8, 8, "Stopped after 2 of 10 files."},
    };
    for (const Case& c : cases) {
        dialogs.shown.clear();
        dialogs.answers.assign(static_cast<std::size_t>(c.escapeAt), platform::Answer::Ok);
        if (c.escapeAt > 0)
            dialogs.answers.back() = platform::Answer::Escape;
        start();
        EXPECT_EQ(reports().size(), static_cast<std::size_t>(c.reports)) << c.what;
        EXPECT_EQ(dialogs.texts().last(), c.told) << c.what;
        expectIdle(c.what);
    }
}

TEST_F(StopAndProgress, TheCaptionTellsHowFarIntoABigFile) {
    // Four blocks of the reader, a pair at the start of each.
    QByteArray text;
    for (int block = 0; block < 4; ++block)
        text += "<k>" + QByteArray::number(block) + "</k>" + QByteArray((1 << 20) - 9, '.');
    addFiles({file("big.log", text)});
    setMarkers("<k>", "</k>");
    setOptions(false, false, false, false);
    // Read as a code page, each pair goes out as it is found.
    const int codePage = window->Combo1->findText("windows-1252");
    window->Combo1->setCurrentIndex(codePage);
    emit window->Combo1->activated(codePage);
    QStringList captions;
    corvina::app::setYieldHook([&] { captions << caption(); });
    start();
    corvina::app::setYieldHook(nullptr);
    EXPECT_EQ(results(), QStringList({"0", "1", "2", "3"}));
    // Some way into the file, whatever the reader's block.
    const QRegularExpression partWay(
        QString::fromUtf8("^Corvina — 0 of 1 file · ([1-9][0-9]?)% of big.log · [1-3] results?$"));
    EXPECT_TRUE(std::any_of(captions.begin(), captions.end(), [&](const QString& c) {
        return partWay.match(c).hasMatch();
    })) << captions.join(" | ").toStdString();
}

TEST_F(StopAndProgress, TheCountsGoWhenAFilterTakesManyScatteredRows) {
    // Thousands of scattered rows go out in one go, not range by range: the
    // counts in the caption go all the same, also when the filter is too
    // quick to show its progress.
    corvina::app::CommandProgress::setPace(60'000, 250);
    QByteArray text;
    for (int i = 0; i < 6000; ++i)
        text += "<k>" + QByteArray(i % 2 ? "odd " : "even ") + QByteArray::number(i) + "</k>";
    addFiles({file("many.txt", text)});
    setMarkers("<k>", "</k>");
    setOptions(false, false, false, false);
    start();
    ASSERT_EQ(caption(), QString::fromUtf8("Corvina — 6,000 results from 1 file"));
    dialogs.promptAnswers = {"odd"};
    click(window->PushButton19);
    EXPECT_EQ(window->Results().count(), 3000);
    EXPECT_EQ(caption(), "Corvina");
}

TEST_F(StopAndProgress, StoppedSaveKeepsTheOldFile) {
    // A file with a second link is written over in place rather than
    // replaced: stopped, it keeps its text all the same.
    for (auto [comma, linked] : {std::pair{false, false}, {true, false}, {false, true}}) {
        const QString path = file("old.txt", "old");
        QStringList entries({"old.txt"});
        if (linked) {
            ASSERT_EQ(::link(QFile::encodeName(path).constData(),
                             QFile::encodeName(path + ".link").constData()),
                      0);
            entries << "old.txt.link";
        }
        addResults({"a", "b", "c"});
        dialogs.answers = {platform::Answer::Yes};
        dialogs.saveAnswers = {path};
        QString during;
        // At the third row: the caption has told of the first.
        corvina::app::setYieldHook([&, yields = 0]() mutable {
            if (++yields != 3)
                return;
            during = caption();
            escape();
        });
        click(comma ? window->PushButton12 : window->PushButton6);
        corvina::app::setYieldHook(nullptr);
        EXPECT_EQ(contentOf(path), "old") << comma;
        EXPECT_EQ(during, QString::fromUtf8("Corvina — saving: 33%")) << comma;
        EXPECT_EQ(files.entryList(QDir::Files | QDir::Hidden), entries) << linked;
        EXPECT_TRUE(reports().empty());
        expectIdle("stopped save");
        // Saving again is not refused.
        dialogs.answers = {platform::Answer::Yes};
        dialogs.saveAnswers = {path};
        click(window->PushButton6);
        EXPECT_EQ(contentOf(path), "a\r\nb\r\nc\r\n") << comma;
        if (linked) {
            EXPECT_EQ(contentOf(path + ".link"), "a\r\nb\r\nc\r\n");
        }
        QFile::remove(path + ".link");
        window->Results().clear();
    }
}

TEST_F(StopAndProgress, StoppedCopyAndFilterChangeNothing) {
    addResults({"a1", "b2", "a3"});
    QGuiApplication::clipboard()->setText("before");
    escapeWhen([] { return true; });
    click(window->PushButton10);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_TRUE(dialogs.shown.empty());
    expectIdle("stopped copy");

    dialogs.promptAnswers = {"a"};
    escapeWhen([] { return true; });
    click(window->PushButton19);
    EXPECT_EQ(results(), QStringList({"a1", "b2", "a3"}));
    expectIdle("stopped filter");
    corvina::app::setYieldHook(nullptr);
}

TEST_F(StopAndProgress, StoppedScanKeepsTheFilesListed) {
    // One file per folder, three levels: each level is listed before the
    // window's turn comes.
    files.mkpath("tree/a/b/c");
    for (const char* f : {"tree/1.txt", "tree/a/2.txt", "tree/a/b/3.txt", "tree/a/b/c/4.txt"})
        file(f, "x");
    escapeWhen([this] { return window->FileList().count() > 0; });
    dialogs.promptAnswers = {"txt"};
    dialogs.folderAnswers = {files.filePath("tree")};
    click(window->PushButton5);
    corvina::app::setYieldHook(nullptr);
    const int listed = window->FileList().count();
    EXPECT_GE(listed, 1);
    EXPECT_LT(listed, 4);
    EXPECT_EQ(window->FileList().text(0), files.filePath("tree/1.txt"));
    EXPECT_TRUE(caption().startsWith(QString::fromUtf8("Corvina — scan stopped: ")))
        << caption().toStdString();
    expectIdle("stopped scan");
}

TEST_F(StopAndProgress, AnAddThatFindsNothingSaysSo) {
    files.mkpath("empty");
    dialogs.promptAnswers = {"txt"};
    dialogs.folderAnswers = {files.filePath("empty")};
    click(window->PushButton5);
    EXPECT_EQ(caption(),
              QString::fromUtf8("Corvina — no .txt files found in ") + files.filePath("empty"));
    EXPECT_TRUE(dialogs.shown.empty());
    // Gone as soon as the list changes.
    addFiles({"/a"});
    EXPECT_EQ(caption(), "Corvina");

    window->logic().ListView1_DragDrop({scripted::bytes(files.filePath("empty"))});
    EXPECT_EQ(caption(),
              QString::fromUtf8("Corvina — no files found in ") + files.filePath("empty"));

    const QString list = file("list.txt", "");
    dialogs.openResults.push_back({list, 0});
    click(window->PushButton21);
    EXPECT_EQ(caption(), QString::fromUtf8("Corvina — no files added: the list names none"));
}

// A command refused because another one is at work says why in the
// caption, and goes on saying it for a while over the other's progress.
TEST_F(StopAndProgress, WhatIsRefusedWhileACommandWorksIsTold) {
    addFiles({file("in.txt", "<k>1</k><k>2</k><k>3</k><k>4</k>")});
    setMarkers("<k>", "</k>");
    setOptions(false, false, true, false);
    struct Case {
        const char* what;
        bool duringRun;  // else during a save
        std::function<void()> act;
        QString told;
    };
    const Case cases[] = {
        {"Clear Results during a save", false, [&] { click(window->PushButton9); },
         "not cleared: the results are in use by a command at work"},
        {"a filter of the results during a save", false,
         [&] {
             dialogs.promptAnswers = {"1"};
             click(window->PushButton19);
         },
         "nothing removed: the results are in use by a command at work"},
        {"a filter of the files during a run", true,
         [&] {
             dialogs.promptAnswers = {"in"};
             click(window->PushButton3);
         },
         "nothing removed: the file list is in use by a command at work"},
        {"Clear List during a run", true, [&] { click(window->PushButton7); },
         "not cleared while a command is at work"},
        {"Ctrl+Z during a run", true, [&] { window->logic().ListView1_Undo(); },
         "nothing taken back while a command is at work"},
    };
    for (const Case& c : cases) {
        QStringList captions;
        corvina::app::setYieldHook([&, yields = 0]() mutable {
            if (++yields == 1)
                c.act();
            captions << caption();
        });
        if (c.duringRun) {
            start();
        } else {
            addResults({"a", "b", "c"});
            dialogs.answers = {platform::Answer::Yes};
            dialogs.saveAnswers = {files.filePath("out.txt")};
            click(window->PushButton6);
        }
        corvina::app::setYieldHook(nullptr);
        ASSERT_GE(captions.size(), 2) << c.what;
        EXPECT_EQ(captions.mid(0, 2), QStringList(2, QString::fromUtf8("Corvina — ") + c.told))
            << c.what;
        EXPECT_EQ(window->FileList().count(), 1) << c.what;
    }
}

TEST_F(StopAndProgress, HeadersCountTheRows) {
    addResults({"a", "b", "c"});
    untick(1);
    addFiles({"/one"});
    auto tip = [](QAbstractItemModel& list) {
        return list.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString();
    };
    EXPECT_EQ(tip(window->Results()), "3 results, 2 ticked");
    EXPECT_EQ(tip(window->FileList()), "1 file");
    // Header texts stay as they are.
    EXPECT_EQ(window->Results().headerData(0, Qt::Horizontal).toString(), "Results");
}

}  // namespace
