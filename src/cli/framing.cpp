#include "framing.h"

#include <charconv>
#include <string>
#include <system_error>

#include "file_sources.h"
#include "files/mapped_file.h"

namespace corvina::cli {

void appendRecord(std::string& out, RecordKind kind, std::string_view payload) {
    char head[24];
    head[0] = static_cast<char>(kind);
    char* end = std::to_chars(head + 1, head + sizeof head - 1, payload.size()).ptr;
    *end++ = ':';
    out.append(head, static_cast<std::size_t>(end - head)).append(payload);
}

void writeRecord(Output& out, RecordKind kind, std::string_view payload) {
    std::string& buffer = out.recordBuffer(payload.size() + 24);
    appendRecord(buffer, kind, payload);
}

namespace {

// The size tells the client how much work a file is; the walk's open
// folder spares looking the whole path up again.
std::uint64_t sizeOf(const FileWork& work) {
    os::FileInfo info;
    const bool known = work.folder != os::kNoHandle
                           ? os::infoInFolder(work.folder, work.nameInFolder, work.name, info)
                           : work.name != "-" && os::pathInfo(work.name, info);
    return known && info.kind == os::Kind::File ? info.size : 0;
}

}  // namespace

bool writeFileList(const Options& options, Output& out) {
    std::size_t walk = 0;
    std::size_t sinceFlush = 0;
    const Pipeline::Put put = [&](FileWork work) {
        if (work.walk != walk) {
            walk = work.walk;
            writeRecord(out, RecordKind::Walk, std::to_string(walk));
        }
        if (!work.notice.empty())
            writeRecord(out, work.walkNotice ? RecordKind::WalkNotice : RecordKind::Error,
                        work.notice);
        else
            writeRecord(out, RecordKind::File, std::to_string(sizeOf(work)) + ' ' + work.name);
        // The client hands out chunks while the walk goes on, so it gets
        // the list in small pieces rather than when a big buffer fills.
        if (++sinceFlush == 256) {
            sinceFlush = 0;
            out.flush();
        }
        return !out.failed();
    };
    // No request is held while the list is written: Ctrl+C ends it at once.
    formFileList(options.sources, options.extensions, os::read, put);
    return out.flush();
}

std::vector<std::string> readChunkNames(const std::string& path) {
    std::string text;
    try {
        text = MappedFile::open(path).text();
    } catch (const std::system_error& e) {
        failWith(e.code().value(), path);
    }
    std::vector<std::string> names;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\0', begin);
        if (end == std::string::npos)
            end = text.size();
        names.emplace_back(text, begin, end - begin);
        begin = end + 1;
    }
    return names;
}

}  // namespace corvina::cli
