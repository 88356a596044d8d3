#include "qt/file_system.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "text/unicode_text.h"

// Where an installed program keeps its data, relative to the folder that
// holds the executable (bin/ -> share/corvina/ under the same prefix).
#ifndef CORVINA_DATA_FROM_BIN
#define CORVINA_DATA_FROM_BIN "../share/corvina"
#endif

namespace platform {

namespace {
QString folderOverride;

// An installed program finds its data under the prefix it was installed to,
// wherever that is; a program run from its build folder finds the data
// copied beside it. Decided once: the answer does not change during a run.
QString installedOrOwnFolder() {
    static const QString folder = [] {
        const QString own = QCoreApplication::applicationDirPath();
        const QString data =
            QDir::cleanPath(own + QLatin1Char('/') + QStringLiteral(CORVINA_DATA_FROM_BIN));
        return QFileInfo(data).isDir() ? data : own;
    }();
    return folder;
}

}  // namespace

namespace {

constexpr char16_t kFirstEscape = 0xDC80, kLastEscape = 0xDCFF;

// The bytes of the well-formed UTF-8 sequence that starts `bytes`, or 0.
std::size_t characterLength(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes.front());
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length > bytes.size() || !corvina::isValidUtf8(bytes.substr(0, length)))
        return 0;
    return length;
}

// True for a unit that stands for one byte of a name: a low surrogate of
// the escape range with no high surrogate before it.
bool isEscapedByte(const QString& text, qsizetype i) {
    const char16_t unit = text.at(i).unicode();
    return unit >= kFirstEscape && unit <= kLastEscape &&
           (i == 0 || !text.at(i - 1).isHighSurrogate());
}

}  // namespace

QString pathFromNative(std::string_view bytes) {
    if (corvina::isValidUtf8(bytes))
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t run = 0;  // where the current stretch of characters began
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = characterLength(bytes.substr(at));
        if (length > 0) {
            at += length;
            continue;
        }
        text += QString::fromUtf8(bytes.data() + run, static_cast<qsizetype>(at - run));
        text += QChar(
            static_cast<char16_t>(kFirstEscape - 0x80 + static_cast<unsigned char>(bytes[at])));
        run = ++at;
    }
    text += QString::fromUtf8(bytes.data() + run, static_cast<qsizetype>(bytes.size() - run));
    return text;
}

QByteArray nativePath(const QString& path) {
    QByteArray bytes;
    qsizetype run = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isEscapedByte(path, i))
            continue;
        bytes += QStringView(path).mid(run, i - run).toUtf8();
        bytes += static_cast<char>(path.at(i).unicode() - kFirstEscape + 0x80);
        run = i + 1;
    }
    if (run == 0)
        return path.toUtf8();
    bytes += QStringView(path).mid(run).toUtf8();
    return bytes;
}

QString shownPath(const QString& path) {
    QString shown = path;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (isEscapedByte(path, i))
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

namespace {

struct CloseFolder {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The one entry of `folder` whose name reads as `shown` once each byte that
// is not a character becomes U+FFFD; empty when none or several do.
std::string entryShownAs(const QByteArray& folder, const QString& shown) {
    std::unique_ptr<DIR, CloseFolder> dir(::opendir(folder.constData()));
    if (!dir)
        return std::string();
    std::string found;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        // Decoded as the dialog decoded it.
        if (QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size()))) !=
            shown)
            continue;
        if (!found.empty())
            return std::string();  // two names read alike: neither is sure
        found = name;
    }
    return found;
}

}  // namespace

QString pathOnDisk(const QString& fromDialog) {
    if (!fromDialog.contains(QChar::ReplacementCharacter))
        return fromDialog;
    const QStringList names = fromDialog.split(QLatin1Char('/'));
    QString path;
    for (qsizetype i = 0; i < names.size(); ++i) {
        QString name = names.at(i);
        if (name.contains(QChar::ReplacementCharacter)) {
            const QByteArray folder =
                path.isEmpty() ? QByteArray(i > 0 ? "/" : ".") : nativePath(path);
            const std::string onDisk = entryShownAs(folder, name);
            if (!onDisk.empty())
                name = pathFromNative(onDisk);
        }
        path += (i > 0 ? QStringLiteral("/") : QString()) + name;
    }
    return path;
}

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    struct stat info {};
    return ::stat(nativePath(path).constData(), &info) == 0;
}

QString programFolder() {
    return folderOverride.isEmpty() ? installedOrOwnFolder() : folderOverride;
}

void setProgramFolder(const QString& folder) {
    folderOverride = folder;
}

}  // namespace platform
