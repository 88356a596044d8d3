// Files and folders dropped on the file list from a file manager.

#include <QMimeData>
#include <string>
#include <string_view>
#include <vector>

#include "app/event_loop.h"
#include "app/form1.h"
#include "app/work.h"
#include "qt/form1.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes a percent-encoded URI part stands for.
std::string percentDecoded(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// The local path a file URI names, with its exact bytes; empty for any
// other URI. A file manager percent-encodes each byte of a name, so a name
// that is not valid UTF-8 arrives whole here, where reading the URI as
// text would turn such a byte into U+FFFD.
std::string localPathOf(std::string_view uri) {
    constexpr std::string_view kScheme = "file://";
    if (uri.size() < kScheme.size() ||
        QByteArray(uri.data(), kScheme.size()).toLower() != QByteArray(kScheme.data()))
        return std::string();
    uri.remove_prefix(kScheme.size());
    const std::size_t slash = uri.find('/');
    if (slash == std::string_view::npos)
        return std::string();
    const std::string_view host = uri.substr(0, slash);
    const std::string path = percentDecoded(uri.substr(slash));
    if (host.empty() || host == "localhost")
        return path;
    return "//" + std::string(host) + path;  // a file on another host, as its share
}

// The local files a drag offers, in its order; none when it offers no list
// of files (text, links to web pages).
std::vector<std::string> droppedFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    const QByteArray list = data->data(QStringLiteral("text/uri-list"));
    for (QByteArray line : list.split('\n')) {
        line = line.trimmed();  // CR LF ends each line
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const std::string path =
            localPathOf(std::string_view(line.data(), static_cast<std::size_t>(line.size())));
        if (!path.empty())
            paths.push_back(path);
    }
    return paths;
}

}  // namespace

bool Form1::ListView1_DragOver(const QMimeData* data) const {
    return !droppedFiles(data).empty();
}

void Form1::ListView1_DragDrop(const QMimeData* data) {
    std::vector<std::string> paths = droppedFiles(data);
    // The drop is taken at once so the file manager is not kept waiting;
    // the folders are scanned right after.
    QMetaObject::invokeMethod(
        this,
        [this, paths = std::move(paths)] {
            try {
                logic_->ListView1_DragDrop(paths);
            } catch (const corvina::app::ProgramEnding&) {
            } catch (const corvina::app::Stopped&) {
            }
        },
        Qt::QueuedConnection);
}
