#include "file_sources.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

#include "files/folder_scan.h"
#include "formats/list_file.h"
#include "program.h"
#include "streams.h"

namespace corvina::cli {

namespace {

// Thrown through the walk when the run has stopped.
struct Stopped {};

class ListForming {
  public:
    ListForming(ReadFunction read, const Pipeline::Put& put) : read_(read), put_(put) {}

    void file(std::string path) {
        FileWork work;
        work.name = std::move(path);
        put(std::move(work));
    }
    void file(WalkedFile found) {
        FileWork work;
        work.name = std::move(found.path);
        work.folder = found.folder;
        work.folderHold = std::move(found.folderHold);
        work.nameInFolder = std::move(found.name);
        put(std::move(work));
    }

    void notice(std::string_view path, int error) { notice(path, os::errorMessage(error)); }
    void notice(std::string_view path, std::string_view reason, bool walkNotice = false) {
        FileWork work;
        work.notice = std::string(path) + ": " + std::string(reason);
        work.walkNotice = walkNotice;
        put(std::move(work));
    }

    void listFile(const std::string& path);
    void folder(const std::string& path, const std::vector<std::string>& patterns);

  private:
    void put(FileWork work) {
        if (walk_ != 0) {
            work.walk = walk_;
            work.regularFile = work.notice.empty();
        }
        if (!put_(std::move(work)))
            throw Stopped{};
    }

    ReadFunction read_;
    const Pipeline::Put& put_;
    std::size_t walk_ = 0;   // the folder walk under way, if any
    std::size_t walks_ = 0;  // folder walks so far
};

void ListForming::listFile(const std::string& path) {
    const bool standardInput = path == "-";
    const std::string shown = standardInput ? "(standard input)" : path;
    ListText list;
    try {
        list = standardInput ? readListText(os::standardHandle(os::Stream::Input), read_)
                             : readListText(path, read_);
    } catch (const std::system_error& e) {
        notice(shown, e.code().value());
        return;
    }
    // A NUL byte cannot be part of a path, so such a file is no list of
    // names (perhaps one written by find -print0, or not text at all);
    // trying its pieces as names would only bury the one message that helps.
    if (list.holdsNul) {
        notice(shown, kHoldsNulReason);
        return;
    }
    for (std::string& item : splitListItems(list.text)) {
        // A blank line names no file: lists made by tools end in a line
        // feed, and a blank line left in by hand means nothing either.
        if (!item.empty())
            file(std::move(item));
    }
    // The names read before a failed read are searched all the same.
    if (list.error != 0)
        notice(shown, list.error);
}

// The wildcard patterns of the extensions, each once; "*.*" alone when any
// of them takes every file.
std::vector<std::string> extensionPatterns(const std::vector<std::string>& extensions) {
    std::vector<std::string> patterns;
    for (const std::string& extension : extensions) {
        std::string pattern = extensionPattern(extension);
        if (pattern == "*.*")
            return {pattern};
        if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
            patterns.push_back(std::move(pattern));
    }
    if (patterns.empty())
        patterns.emplace_back("*.*");
    return patterns;
}

void ListForming::folder(const std::string& path, const std::vector<std::string>& patterns) {
    // The walk quietly leaves out a folder it cannot enter; the one asked
    // for by name deserves a word.
    os::FileInfo info;
    if (!os::pathInfo(path, info)) {
        notice(path, errno);
        return;
    }
    if (info.kind != os::Kind::Folder) {
        notice(path, ENOTDIR);
        return;
    }
    ScanHooks hooks;
    auto say = [this](const std::system_error& e, bool walkNotice) {
        // The walk names the folder in the error's text; the reason is the
        // system's own.
        const std::string what = e.what();
        const std::string reason = e.code().message();
        std::string folder = what;
        if (folder.size() > reason.size() + 2 && folder.ends_with(": " + reason))
            folder.resize(folder.size() - reason.size() - 2);
        notice(std::string(os::withoutTrailingSeparators(folder)), reason, walkNotice);
    };
    hooks.folderFailed = [say](const std::system_error& e) { say(e, true); };
    hooks.folderLeftOut = [say](const std::system_error& e) { say(e, true); };
    hooks.listingFailed = [say](const std::system_error& e) { say(e, false); };
    // The walk takes one pattern; with several it hands over every file,
    // and the names are matched here.
    const bool several = patterns.size() > 1;
    auto take = [&](WalkedFile found) {
        const auto matches = [&](const std::string& p) { return matchesWildcard(p, found.name); };
        if (!several || std::any_of(patterns.begin(), patterns.end(), matches))
            file(std::move(found));
    };
    // The files go to the workers while the walk goes on.
    walk_ = ++walks_;
    walkFolderTree(path, several ? "*.*" : patterns.front(), take, hooks);
    walk_ = 0;
}

}  // namespace

void formFileList(const std::vector<Source>& sources, const std::vector<std::string>& extensions,
                  ReadFunction read, const Pipeline::Put& put) {
    ListForming list(read, put);
    const std::vector<std::string> patterns = extensionPatterns(extensions);
    try {
        for (const Source& source : sources) {
            switch (source.kind) {
                case Source::Kind::File:
                    list.file(source.path);
                    break;
                case Source::Kind::ListFile:
                    list.listFile(source.path);
                    break;
                case Source::Kind::Folder:
                    list.folder(source.path, patterns);
                    break;
            }
        }
    } catch (const Stopped&) {
        // The consumer stopped (its output failed); nothing more to form.
    }
}

namespace {

std::vector<std::string> filesNamedBy(const std::string& argument) {
    const std::size_t slash = argument.find_last_of("/\\:");
    const std::string folder = slash == std::string::npos ? "" : argument.substr(0, slash + 1);
    const std::string name = argument.substr(folder.size());
    if (name.find_first_of("*?") == std::string::npos)
        return {argument};
    std::vector<std::string> files;
    try {
        for (const std::string& found : ListFiles(folder.empty() ? "." : folder, name))
            files.push_back(folder + found);
    } catch (const std::system_error&) {
        // Said when the argument itself is tried.
    }
    if (files.empty())
        files.push_back(argument);
    return files;
}

}  // namespace

void expandFileArguments(Options& options) {
    if (os::kShellExpandsWildcards)
        return;
    std::vector<Source> expanded;
    for (Source& source : options.sources) {
        if (source.kind != Source::Kind::File || source.path == "-") {
            expanded.push_back(std::move(source));
            continue;
        }
        for (std::string& path : filesNamedBy(source.path))
            expanded.push_back({Source::Kind::File, std::move(path)});
    }
    options.sources = std::move(expanded);
}

}  // namespace corvina::cli
