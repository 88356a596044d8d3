#include "platform/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <QIODevice>
#include <QMap>
#include <QSettings>
#include <cerrno>

#include "mapped_file.h"
#include "platform/file_system.h"

namespace platform {

namespace {

constexpr char kApplication[] = "Varnhold";
constexpr char kSection[] = "Corvina";

// A value's bytes as they go into the file: everything as typed but the four
// characters that would end or break the line.
void appendEscaped(QByteArray& out, const QByteArray& value) {
    qsizetype runStart = 0;
    auto flush = [&](qsizetype end) { out.append(value.constData() + runStart, end - runStart); };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        const char* escape = c == '\\'   ? "\\\\"
                             : c == '\n' ? "\\n"
                             : c == '\r' ? "\\r"
                             : c == '\0' ? "\\0"
                                         : nullptr;
        if (escape == nullptr)
            continue;
        flush(i);
        out.append(escape, 2);
        runStart = i + 1;
    }
    flush(value.size());
}

QByteArray unescaped(QByteArrayView value) {
    if (!value.contains('\\'))
        return value.toByteArray();
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        char c = value.at(i);
        if (c == '\\' && i + 1 < value.size()) {
            const char next = value.at(++i);
            c = next == 'n' ? '\n' : next == 'r' ? '\r' : next == '0' ? '\0' : next;
        }
        out.append(c);
    }
    return out;
}

// Reads whatever the file holds: a line that is not "[section]" or
// "key=value" (a hand edit gone wrong, a truncated or binary file) is passed
// over, so the store always opens.
bool readStore(QIODevice& device, QSettings::SettingsMap& map) {
    const QByteArray all = device.readAll();
    QString section;
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        QByteArrayView line(all.constData() + start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))  // a file edited with CR LF line ends
            line.chop(1);
        const QByteArrayView trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            const qsizetype close = trimmed.indexOf(']');
            if (close > 0)
                section = QString::fromUtf8(trimmed.sliced(1, close - 1).trimmed());
            continue;
        }
        if (trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QString key = QString::fromUtf8(line.first(eq).trimmed());
        if (key.isEmpty())
            continue;
        // The value is everything after the "=", blanks included: a text
        // that starts or ends with a blank comes back as it was typed.
        map.insert(section.isEmpty() ? key : section + QLatin1Char('/') + key,
                   QString::fromUtf8(unescaped(line.sliced(eq + 1))));
    }
    return true;
}

bool writeStore(QIODevice& device, const QSettings::SettingsMap& map) {
    // "Section/Key" to [Section] Key=...; keys of one section together.
    QMap<QString, QList<QSettings::SettingsMap::const_iterator>> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().lastIndexOf(QLatin1Char('/'));
        sections[slash < 0 ? QString() : it.key().left(slash)].append(it);
    }
    QByteArray out;
    for (auto s = sections.cbegin(); s != sections.cend(); ++s) {
        if (!s.key().isEmpty())
            out += (out.isEmpty() ? "[" : "\n[") + s.key().toUtf8() + "]\n";
        for (const auto& it : s.value()) {
            const qsizetype slash = it.key().lastIndexOf(QLatin1Char('/'));
            out += it.key().mid(slash + 1).toUtf8();
            out += '=';
            appendEscaped(out, it.value().toString().toUtf8());
            out += '\n';
        }
    }
    return device.write(out) == out.size();
}

QSettings::Format storeFormat() {
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), readStore, writeStore);
    return format;
}

QString fullKey(const QString& key) {
    return QLatin1String(kSection) + QLatin1Char('/') + key;
}

// Why a store that QSettings could not read cannot be read, in the system's
// own words.
[[noreturn]] void failToRead(const QString& path) {
    const std::string native = nativePath(path).toStdString();
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : EIO;
    if (fd >= 0) {
        char byte;
        if (::read(fd, &byte, 1) < 0)
            error = errno;
        ::close(fd);
    }
    corvina::failWith(error, native);
}

}  // namespace

QString SettingsStore::fileName() {
    return QSettings(storeFormat(), QSettings::UserScope, QLatin1String(kApplication)).fileName();
}

QString SettingsStore::read(const QString& key, const QString& defaultValue) {
    QSettings store(storeFormat(), QSettings::UserScope, QLatin1String(kApplication));
    if (store.status() == QSettings::AccessError && FileExists(store.fileName()))
        failToRead(store.fileName());
    return store.value(fullKey(key), defaultValue).toString();
}

bool SettingsStore::write(const QString& key, const QString& value) {
    QSettings store(storeFormat(), QSettings::UserScope, QLatin1String(kApplication));
    store.setValue(fullKey(key), value);
    store.sync();
    return store.status() == QSettings::NoError;
}

}  // namespace platform
