// Files in UTF-8, UTF-16 and code pages in the window: "Read files as", the
// results shown, saved, copied and filtered as the text they are.

#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <functional>

#include "app/form1.h"
#include "qt/settings_store.h"
#include "result_test_fixture.h"
#include "text/text_encoding.h"

namespace {

QByteArray utf8(const char* s) {
    return QByteArray(s);
}
// The text in UTF-16, with its byte-order mark.
QByteArray utf16(const QString& text, bool bigEndian) {
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        out += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1}
                         : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return out;
}

const QString kGroesse = QString::fromUtf8("Gr\u00F6\u00DFe");

class ReadFilesAs : public ResultTest {
  protected:
    // Picks an entry of the drop-down as the user does.
    void choose(const QString& entry) {
        const int index = window->Combo1->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        window->Combo1->setCurrentIndex(index);
        emit window->Combo1->activated(index);
    }
    // Names a code page through "Other code page...".
    void chooseOther(const QString& name) {
        dialogs.promptAnswers = {name};
        choose(QStringLiteral("Other code page..."));
    }
    QString chosen() const { return window->Combo1->currentText(); }
    QStringList entries() const {
        QStringList out;
        for (int i = 0; i < window->Combo1->count(); ++i)
            out << window->Combo1->itemText(i);
        return out;
    }
    // One run over these files with the markers "<t>" and "</t>", no options.
    void extract(const QStringList& paths) {
        addFiles(paths);
        setMarkers("<t>", "</t>");
        setOptions(false, false, false, false);
        start();
        window->FileList().clear();
    }
    QByteArray saved() {
        const QString path = files.filePath("saved.txt");
        QFile::remove(path);
        dialogs.saveAnswers = {path};
        click(window->PushButton6);
        return contentOf(path);
    }
};

TEST_F(ReadFilesAs, TheDropDownAndItsEntries) {
    EXPECT_EQ(window->Label1->text(), "Read files as");
    EXPECT_EQ(window->Label1->parentWidget(), static_cast<QWidget*>(window->Frame4));
    EXPECT_EQ(window->Combo1->parentWidget(), static_cast<QWidget*>(window->Frame4));
    EXPECT_FALSE(window->Combo1->isEditable());
    EXPECT_EQ(entries(),
              QStringList({"auto", "windows-1252", "utf-8", "utf-16", "", "Other code page..."}));
    EXPECT_EQ(chosen(), "auto");
    // To the right of "Put filename next to results", within the frame.
    const QRect check4 = window->Check4->geometry();
    EXPECT_GE(window->Combo1->geometry().left(), check4.right());
    EXPECT_GE(window->Label1->geometry().left(), check4.right());
    EXPECT_TRUE(window->Frame4->rect().contains(window->Combo1->geometry()));
    EXPECT_TRUE(window->Frame4->rect().contains(window->Label1->geometry()));
}

TEST_F(ReadFilesAs, FilesReadAsTheTextTheyAre) {
    struct Case {
        const char* what;
        const char* choice;
        QByteArray content;
        QString x, y;
        QStringList want;
    };
    const Case cases[] = {
        {"UTF-8 page",
         "auto",
         utf8("<title>Gr\u00F6\u00DFe</title>"),
         "<title>",
         "</title>",
         {kGroesse}},
        {"UTF-8 with its mark", "auto", utf8("\xEF\xBB\xBF<t>1</t>"), "<t>", "</t>", {"1"}},
        {"windows-1252 file",
         "auto",
         "<t>Gr\xF6\xDF"
         "e</t>",
         "<t>",
         "</t>",
         {kGroesse}},
        {"UTF-16 LE",
         "auto",
         utf16(QStringLiteral("<T>") + kGroesse + "</T>", false),
         "<t>",
         "</t>",
         {kGroesse}},
        {"UTF-16 BE",
         "auto",
         utf16(QStringLiteral("<t>") + kGroesse + "</t>", true),
         "<T>",
         "</T>",
         {kGroesse}},
        {"typed \u00E9 and \u00DF in other case",
         "auto",
         utf8("\u00C9<a>\u00E9\u00DF|"),
         QString::fromUtf8("\u00E9<"),
         QString::fromUtf8("\u00DF|"),
         {"a>\u00E9"}},
        {"typed \u0416 matches \u0436",
         "auto",
         utf8("\u0436:\u0436\u0443\u043A;"),
         QString::fromUtf8("\u0416:"),
         ";",
         {QString::fromUtf8("\u0436\u0443\u043A")}},
        {"windows-1252 chosen: as today",
         "windows-1252",
         utf8("<t>Gr\u00F6\u00DFe</t>"),
         "<t>",
         "</t>",
         {QString::fromUtf8("Gr\u00C3\u00B6\u00C3\u0178e")}},
        {"windows-1252 chosen: UTF-16 byte by byte",
         "windows-1252",
         utf16(QStringLiteral("<t>1</t>"), false),
         "<t>",
         "</t>",
         {}},
        {"utf-8 chosen: a stray byte shows as U+FFFD",
         "utf-8",
         "<t>a\xFF"
         "b</t>",
         "<t>",
         "</t>",
         {QString::fromUtf8("a\uFFFDb")}},
        {"utf-16 chosen, no mark: little-endian",
         "utf-16",
         utf16(QStringLiteral("<t>1</t>"), false).mid(2),
         "<t>",
         "</t>",
         {"1"}},
        {"a marker UTF-8 holds but windows-1252 cannot",
         "windows-1252",
         utf8("<\u0416>1</t>"),
         QString::fromUtf8("<\u0416>"),
         "</t>",
         {}},
    };
    for (const Case& c : cases) {
        openWindow();
        choose(c.choice);
        window->FileList().append(file("f.txt", c.content));
        setMarkers(c.x, c.y);
        setOptions(false, false, false, false);
        start();
        EXPECT_EQ(results(), c.want) << c.what;
        EXPECT_EQ(dialogs.texts().last(), "Done.") << c.what;
    }
}

TEST_F(ReadFilesAs, ANamedCodePage) {
    chooseOther("iso-8859-5");
    EXPECT_EQ(chosen(), "iso-8859-5");
    EXPECT_EQ(dialogs.prompts.size(), 1u);
    window->FileList().append(file("cyr.txt", "<t>\xB6\xD6</t>"));  // Ж ж
    setMarkers("<T>", "</T>");
    setOptions(false, false, false, false);
    start();
    EXPECT_EQ(results(), QStringList({QString::fromUtf8("\u0416\u0436")}));
    // Saved in the file's own code page.
    EXPECT_EQ(saved(), "\xB6\xD6\r\n");
}

// "Other code page...": a name the system does not know is refused with its
// reason, Cancel changes nothing, and a name already listed is chosen there.
TEST_F(ReadFilesAs, NamingACodePage) {
    choose("utf-8");
    chooseOther("no-such-page");
    EXPECT_EQ(chosen(), "utf-8");
    EXPECT_EQ(dialogs.texts(),
              QStringList({"Encoding 'no-such-page' is not known on this system."}));
    chooseOther("");  // Cancel
    EXPECT_EQ(chosen(), "utf-8");
    chooseOther("UTF16");
    EXPECT_EQ(chosen(), "utf-16");
    chooseOther("  koi8-r ");
    EXPECT_EQ(chosen(), "koi8-r");
    chooseOther("iso-8859-15");
    EXPECT_EQ(entries(), QStringList({"auto", "windows-1252", "utf-8", "utf-16", "koi8-r",
                                      "iso-8859-15", "", "Other code page..."}));
    EXPECT_EQ(platform::SettingsStore::read("Encoding"), "iso-8859-15");
}

TEST_F(ReadFilesAs, RememberedAcrossRestarts) {
    struct Case {
        const char* stored;  // nullptr: nothing stored yet
        QString shown;
        bool reported;
    };
    const Case cases[] = {
        {nullptr, "auto", false},
        {"utf-16", "utf-16", false},
        {"windows-1252", "windows-1252", false},
        {"iso-8859-15", "iso-8859-15", false},  // listed again at start-up
        {"no-such-page", "auto", true},         // what cannot be read is said, not offered
        {"", "auto", true},
    };
    for (const Case& c : cases) {
        QFile::remove(settingsFile());
        if (c.stored != nullptr)
            platform::SettingsStore::write("Encoding", c.stored);
        dialogs.shown.clear();
        openWindow();
        EXPECT_EQ(chosen(), c.shown) << c.stored;
        ASSERT_EQ(reports().size(), c.reported ? 1u : 0u) << c.stored;
        if (c.reported) {
            EXPECT_EQ(reports()[0].text,
                      composeErrorReport("in Tessel2021/08/31.Form1.Form_Load ", 144,
                                         QStringLiteral("Invalid property value: the stored value "
                                                        "of \"Encoding\" names no encoding files "
                                                        "can be read in: \"%1\"; files are read "
                                                        "as auto")
                                             .arg(c.stored)));
        }
    }
    // Each choice is written at once.
    choose("utf-8");
    EXPECT_EQ(platform::SettingsStore::read("Encoding"), "utf-8");
    openWindow();
    EXPECT_EQ(chosen(), "utf-8");
    EXPECT_EQ(window->logic().encodingChoice().kind(), corvina::EncodingChoice::Kind::Utf8);
}

// Results from files of one encoding are saved as the bytes they had there
// (UTF-16 results as UTF-8, so with UTF-8 results they are one encoding);
// results from files of different encodings are saved in UTF-8: a
// single-byte file's bytes as their characters, none lost (those that
// windows-1252 leaves undefined as U+0081, U+008D, U+008F, U+0090, U+009D),
// a UTF-8 file's stray byte as it was. Both forms alike.
TEST_F(ReadFilesAs, SavedInOneEncoding) {
    const QByteArray undefined = "\x81\x8D\x8F\x90\x9D";
    const QByteArray ansi =
        "<t>Gr\xF6\xDF"
        "e</t><t>" +
        undefined + "</t>";
    struct Case {
        const char* what;
        std::function<void()> extractAll;
        QList<QByteArray> want;
    };
    const Case cases[] = {
        {"windows-1252 alone",
         [&] { extract({file("ansi.txt", ansi)}); },
         {"Gr\xF6\xDF"
          "e",
          undefined}},
        {"UTF-8, UTF-16 and a stray byte",
         [&] {
             extract({file("utf8.txt", utf8("<t>Gr\u00FC\u00DF"
                                            "e</t>")),
                      file("utf16.txt", utf16(QStringLiteral("<t>\u0416</t>"), false))});
             choose("utf-8");
             extract({file("stray.txt",
                           "<t>a\xFF"
                           "b</t>")});
         },
         {utf8("Gr\u00FC\u00DF"
               "e"),
          utf8("\u0416"),
          "a\xFF"
          "b"}},
        {"windows-1252 and UTF-8",
         [&] {
             extract({file("ansi.txt", ansi), file("utf8.txt", utf8("<t>\u0416</t>"))});
         },
         {utf8("Gr\u00F6\u00DF"
               "e"),
          utf8("\u0081\u008D\u008F\u0090\u009D"), utf8("\u0416")}},
        {"windows-1252 and a UTF-8 file's stray byte",
         [&] {
             extract({file("ansi.txt", "<t>\xF6</t>")});
             choose("utf-8");
             extract({file("stray.txt", "<t>\xC3</t>")});
         },
         {utf8("\u00F6"), "\xC3"}},
        {"two code pages",
         [&] {
             chooseOther("iso-8859-5");
             extract({file("cyr.txt", "<t>\xB6</t>")});
             choose("windows-1252");
             extract({file("ansi.txt", "<t>\xB6</t>")});
         },
         {utf8("\u0416"), utf8("\u00B6")}},
    };
    for (const Case& c : cases) {
        openWindow();
        choose("auto");
        c.extractAll();
        QByteArray perLine, comma;
        for (const QByteArray& result : c.want) {
            perLine += result + "\r\n";
            comma += result + ",";
        }
        EXPECT_EQ(saved(), perLine) << c.what;
        const QString path = files.filePath("comma.txt");
        QFile::remove(path);
        dialogs.saveAnswers = {path};
        click(window->PushButton12);
        EXPECT_EQ(contentOf(path), comma + "\r\n") << c.what;
    }
}

// The file's name in front is part of the result: in a code page, it is
// written in the code page.
TEST_F(ReadFilesAs, FileNameInFrontSavedWithTheResult) {
    const QString ansi = file(QString::fromUtf8("\u00E4.txt"), "<t>\xF6</t>");
    const QString plain = file(QString::fromUtf8("\u00E4-u.txt"), utf8("<t>\u00F6</t>"));
    setOptions(false, false, false, true);
    setMarkers("<t>", "</t>");
    addFiles({ansi});
    start();
    const QByteArray folder = files.path().toUtf8() + "/";
    // The name of the windows-1252 file is in windows-1252 (its folder is ASCII).
    EXPECT_EQ(saved(), folder + "\xE4.txt \xF6\r\n");
    window->FileList().clear();
    addFiles({plain});
    start();
    EXPECT_EQ(results(), QStringList({ansi + QString::fromUtf8(" \u00F6"),
                                      plain + QString::fromUtf8(" \u00F6")}));
    EXPECT_EQ(saved(),
              folder + utf8("\u00E4.txt \u00F6\r\n") + folder + utf8("\u00E4-u.txt \u00F6\r\n"));
}

// Without "Keep duplicates" two results are the same when they read alike,
// whatever their files' encodings; a byte that is not a character counts as
// itself, so results that only show alike as U+FFFD are both kept.
TEST_F(ReadFilesAs, DuplicatesAsTheUserSeesThem) {
    extract({file("ansi.txt",
                  "<t>Gr\xF6\xDF"
                  "e</t>"),
             file("utf8.txt", utf8("<t>Gr\u00F6\u00DF"
                                   "e</t>")),
             file("utf16.txt", utf16(QStringLiteral("<t>") + kGroesse + "</t>", true))});
    EXPECT_EQ(results(), QStringList({kGroesse}));
    choose("utf-8");
    extract({file("ff.txt", "<t>\xFF</t><t>\xFE</t><t>\xFF</t>")});
    EXPECT_EQ(results(),
              QStringList({kGroesse, QString::fromUtf8("\uFFFD"), QString::fromUtf8("\uFFFD")}));
    // Two encodings, so UTF-8, the stray bytes as they were.
    EXPECT_EQ(saved(), utf8("Gr\u00F6\u00DF"
                            "e\r\n\xFF\r\n\xFE\r\n"));
}

TEST_F(ReadFilesAs, CopiedAsText) {
    choose("utf-8");
    extract({file("a.txt", utf8("<t>\u0416\u00E9</t><t>x\xFFy</t>"))});
    click(window->PushButton10);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf8("\u0416\u00E9\r\nx\uFFFDy\r\n"));
}

TEST_F(ReadFilesAs, FiltersCompareTextInEitherCase) {
    struct Case {
        const char* what;
        QString filter;
        QPushButton* Form1::*button;
        QStringList want;
    };
    const QString zhuk = QString::fromUtf8("\u0436\u0443\u043A");  // жук
    const QString ete = QString::fromUtf8("\u00E9t\u00E9");        // été
    const QString strasse = QString::fromUtf8("Stra\u00DFe");
    const Case cases[] = {
        {"capital Zhe", QString::fromUtf8("\u0416"), &Form1::PushButton19, {ete, strasse}},
        {"capital E acute", QString::fromUtf8("\u00C9T"), &Form1::PushButton19, {zhuk, strasse}},
        {"capital sharp s", QString::fromUtf8("\u1E9E"), &Form1::PushButton20, {strasse}},
    };
    for (const Case& c : cases) {
        openWindow();
        choose("utf-8");
        extract({file(
            "w.txt", (QStringLiteral("<t>") + zhuk + "</t><t>" + ete + "</t><t>" + strasse + "</t>")
                         .toUtf8())});
        dialogs.promptAnswers = {c.filter};
        click((*window).*c.button);
        EXPECT_EQ(results(), c.want) << c.what;
    }
}

// A list file saved by a Windows editor names its files as its writer saw
// them: in UTF-16, or in windows-1252 when it is not valid UTF-8.
// A list without a byte-order mark names each path by its bytes, as `find`
// writes them, so a Latin-1 line names a Latin-1 name; a list with a mark
// (UTF-16, as Windows saves one) is read as text.
TEST_F(ReadFilesAs, ListFilesAreBytesUnlessMarked) {
    const QString target = file(kGroesse + ".txt", "<t>1</t>");
    const QByteArray latin = files.path().toUtf8() +
                             "/Gr\xF6\xDF"
                             "e.txt";
    file("ansi-list.txt", latin + "\r\n");
    file("utf16-list.txt", utf16(target + "\r\n", false));
    for (const char* list : {"ansi-list.txt", "utf16-list.txt"}) {
        dialogs.openResults.push_back({files.filePath(list), 0});
        click(window->PushButton21);
    }
    EXPECT_EQ(window->FileList().count(), 2);
    EXPECT_EQ(window->FileList().text(0), platform::pathFromNative(latin.toStdString()));
    EXPECT_EQ(window->FileList().text(1), target);
}

}  // namespace
