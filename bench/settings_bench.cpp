// Typing in x or y writes the settings store once per keystroke. With a
// megabyte of text in the box (and so in the store), each write still has to
// keep up with the typing:
//
//   settings_bench             store writes against QSettings' own INI store,
//                              then keystrokes in the real window (offscreen),
//                              then two copies writing at the same time, then
//                              start-up and keystrokes with a 100 MB file
//   settings_bench --hammer KEY N   (internal) N writes of KEY, for the last part

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "app/dialogs.h"
#include "qt/form1.h"
#include "qt/settings_store.h"

namespace {

constexpr int kKeystrokes = 1000;
constexpr int kKeysInBigBox = 20;
constexpr int kPeerWrites = 20;  // QSettings' INI store is slow: fewer suffice
const QString kBig(1 << 20, QLatin1Char('x'));

namespace app = corvina::app;

class SilentDialogs : public app::Dialogs {
  public:
    app::Answer showMessage(const app::Message& m) override {
        fprintf(stderr, "message: %s\n", m.text.substr(0, 200).c_str());
        return app::Answer::Ok;
    }
    app::OpenDialogResult showOpen(const app::OpenDialogRequest&) override { return {}; }
    std::string showPrompt(const app::PromptRequest&) override { return {}; }
    app::SaveDialogChoice showSave(const app::SaveDialogRequest&) override { return {}; }
    std::string browseForFolder(const app::FolderRequest&) override { return {}; }
};

// Milliseconds per write of x as it grows by one letter a keystroke.
template <class Write>
double msPerWrite(int writes, Write&& write) {
    QElapsedTimer clock;
    clock.start();
    QString text = kBig;
    for (int i = 0; i < writes; ++i) {
        text += QLatin1Char('y');
        write(text);
    }
    return clock.nsecsElapsed() / 1e6 / writes;
}

struct Keystrokes {
    double averageMs, slowestMs;
};

// Types `keys` letters at the end of a box, each handled to its end.
Keystrokes type(QPlainTextEdit* box, int keys) {
    box->moveCursor(QTextCursor::End);
    qint64 slowest = 0;
    QElapsedTimer all;
    all.start();
    for (int i = 0; i < keys; ++i) {
        QElapsedTimer one;
        one.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
        QApplication::processEvents();
        slowest = std::max(slowest, one.nsecsElapsed());
    }
    return {all.nsecsElapsed() / 1e6 / keys, slowest / 1e6};
}

// A settings file shared with other programs, grown to 100 MB by their
// values: the window must still start at once and take keystrokes smoothly,
// and leave every byte of theirs as it was.
constexpr qsizetype kHugeFile = qsizetype(100) << 20;
constexpr int kKeysInHugeFile = 300;

QByteArray othersValues() {
    QByteArray out = "[Other]\n";
    out.reserve(kHugeFile + 100);
    for (int i = 0; out.size() < kHugeFile; ++i) {
        out += "entry";
        out += QByteArray::number(i);
        out += "=C:\\Data\\tables\\t";
        out += QByteArray::number(i * 7919);
        out += " ; kept as written\n";
    }
    return out;
}

bool othersIntact(const QString& path, const QByteArray& others) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const uchar* all = file.map(0, file.size());
    return all != nullptr && QByteArrayView(reinterpret_cast<const char*>(all), file.size())
                                 .contains(QByteArrayView(others));
}

// Starts the window on the file, then types in x.
bool hugeFile(const char* layout, const QString& path, const QByteArray& content,
              const QByteArray& others) {
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(content) != content.size() || !file.flush()) {
            return false;
        }
        // On the disk, as a file kept for months would be: no write-back of
        // the fresh file competes with the keystrokes.
        ::fsync(file.handle());
    }
    QElapsedTimer clock;
    clock.start();
    Form1 window;
    window.show();
    QApplication::processEvents();
    const double startMs = clock.nsecsElapsed() / 1e6;
    const bool restored = window.startText() == QStringLiteral("restored x");
    const Keystrokes keys = type(window.Text1, kKeysInHugeFile);
    const bool stored =
        platform::SettingsStore::read(QStringLiteral("Text3")) == window.startText() &&
        window.startText().size() == 10 + kKeysInHugeFile;
    const bool intact = othersIntact(path, others);
    printf("huge start   %.0f ms (%s, %s)\n", startMs, layout,
           restored ? "x restored" : "X NOT RESTORED");
    printf("huge key     %.2f ms, slowest %.2f ms (%d keys in x, %s, %s, %s)\n", keys.averageMs,
           keys.slowestMs, kKeysInHugeFile, layout, stored ? "all stored" : "NOT STORED",
           intact ? "other lines intact" : "OTHER LINES CHANGED");
    return restored && stored && intact;
}

int hammer(const QString& key, int writes) {
    for (int i = 1; i <= writes; ++i) {
        if (!platform::SettingsStore::write(key, QString::number(i)))
            return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && qstrcmp(argv[1], "--hammer") == 0) {
        QCoreApplication app(argc, argv);
        return hammer(QString::fromLatin1(argv[2]), atoi(argv[3]));
    }
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    SilentDialogs dialogs;
    app::setDialogs(&dialogs);

    // 1. The store alone, against QSettings' INI store, with a megabyte of x.
    const double ours = msPerWrite(kKeystrokes, [](const QString& text) {
        platform::SettingsStore::write(QStringLiteral("Text3"), text);
    });
    const double peer = msPerWrite(kPeerWrites, [&](const QString& text) {
        QSettings ini(config.filePath(QStringLiteral("peer.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Corvina/Text3"), text);
        ini.sync();
    });
    printf("store write  %.2f ms (1 MB x, %d writes)\n", ours, kKeystrokes);
    printf("peer write   %.2f ms (QSettings INI, %d writes)\n", peer, kPeerWrites);

    // 2. Keystrokes in the real window: the box takes the key, the change
    // procedure writes the store. The window starts with a megabyte of y
    // stored, so every keystroke in x rewrites a store of a megabyte.
    platform::SettingsStore::write(QStringLiteral("Text3"), QString());
    platform::SettingsStore::write(QStringLiteral("Text4"), kBig);
    QElapsedTimer clock;
    clock.start();
    Form1 window;
    window.show();
    QApplication::processEvents();
    const double startMs = clock.nsecsElapsed() / 1e6;
    printf("start-up     %.0f ms (1 MB y restored)\n", startMs);
    const Keystrokes inX = type(window.Text1, kKeystrokes);
    const bool stored =
        platform::SettingsStore::read(QStringLiteral("Text3")) == window.startText() &&
        window.startText().size() == kKeystrokes;
    printf("keystroke    %.2f ms, slowest %.2f ms (%d keys in x, 1 MB y in the store, %s)\n",
           inX.averageMs, inX.slowestMs, kKeystrokes, stored ? "all stored" : "NOT STORED");
    // Typing into the megabyte itself: the text box lays the whole paragraph
    // out again at every key, whatever the store does.
    const Keystrokes inY = type(window.Text2, kKeysInBigBox);
    printf("keystroke    %.2f ms, slowest %.2f ms (%d keys at the end of the 1 MB y)\n",
           inY.averageMs, inY.slowestMs, kKeysInBigBox);

    // 3. Two copies writing at once: neither write may be lost or corrupt the
    // store, and each copy's last value stands.
    QProcess a, b;
    const QStringList argsA = {QStringLiteral("--hammer"), QStringLiteral("Text3"),
                               QStringLiteral("300")};
    const QStringList argsB = {QStringLiteral("--hammer"), QStringLiteral("Text4"),
                               QStringLiteral("300")};
    a.start(QCoreApplication::applicationFilePath(), argsA);
    b.start(QCoreApplication::applicationFilePath(), argsB);
    const bool finished = a.waitForFinished(120000) && b.waitForFinished(120000);
    const bool intact = finished && a.exitCode() == 0 && b.exitCode() == 0 &&
                        platform::SettingsStore::read(QStringLiteral("Text3")) == "300" &&
                        platform::SettingsStore::read(QStringLiteral("Text4")) == "300";
    printf("two copies   %s\n", intact ? "both last values stored" : "VALUES LOST");

    // 4. 100 MB of other programs' values, after the section (as when the
    // program wrote first) and before it.
    const QString path = platform::SettingsStore::fileName();
    const QByteArray others = othersValues();
    const QByteArray section =
        "[Corvina]\nText3=restored x\nText4=y\nCheck21=1\nCheck22=1\nSnapshot=s\n";
    // The same keystrokes with the section alone, for reference: what the
    // window itself costs on this machine.
    bool huge = hugeFile("section alone", path, section, QByteArray());
    huge = hugeFile("ours first", path, section + "\n" + others, others) && huge;
    huge = hugeFile("ours last", path, others + "\n" + section, others) && huge;
    return stored && intact && huge ? 0 : 1;
}
