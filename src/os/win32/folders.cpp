// The Win32 side of folders.h: FindFirstFileExW, which gives each entry's
// attributes with its name.

#include "folders.h"

#include <windows.h>

#include <cerrno>

#include "text.h"

namespace corvina::os {

// FindFirstFileExW already hands back the first entry, so start leaves it in data with pending
// set, and next gives it out before it calls FindNextFileW.
struct FolderReading::State {
    std::string folder;
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data{};
    bool pending = false;  // data holds an entry not handed out yet
    std::string name;

    // Can be called again and again, as start and the destructor both do.
    void stop() {
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
        find = INVALID_HANDLE_VALUE;
        pending = false;
    }
};

FolderReading::FolderReading() : state_(std::make_unique<State>()) {}

FolderReading::~FolderReading() {
    state_->stop();
}

bool FolderReading::start(const std::string& folder) {
    State& s = *state_;
    s.stop();
    // The folder keeps a trailing separator, so that entryInfo can append a bare name.
    s.folder = folder;
    if (!s.folder.empty() && !isSeparator(s.folder.back()))
        s.folder += kSeparator;
    const std::wstring pattern = win32::longPath(folder) + L"\\*";
    s.find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &s.data, FindExSearchNameMatch,
                              nullptr, FIND_FIRST_EX_LARGE_FETCH);
    // When nothing is found, find stays invalid and pending stays false, so the first call to next
    // ends at once with errno 0.
    if (s.find == INVALID_HANDLE_VALUE) {
        // A folder with nothing in it at all (a drive's root).
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return true;
        win32::setErrnoFromSystem();
        return false;
    }
    s.pending = true;
    return true;
}

namespace {

EntryKind kindOf(DWORD attributes) {
    // The reparse point is tested first: a link to a folder carries both attributes and is
    // reported as a Link.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return EntryKind::Link;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EntryKind::Folder;
    return EntryKind::File;
}

}  // namespace

// Returns false with errno 0 at the end, or with errno set on failure; "." and ".." are skipped.
bool FolderReading::next(FolderEntry& entry) {
    State& s = *state_;
    for (;;) {
        if (!s.pending) {
            if (s.find == INVALID_HANDLE_VALUE || !FindNextFileW(s.find, &s.data)) {
                const DWORD code =
                    s.find == INVALID_HANDLE_VALUE ? ERROR_NO_MORE_FILES : GetLastError();
                errno = code == ERROR_NO_MORE_FILES ? 0 : win32::errorFromSystem(code);
                return false;
            }
        }
        s.pending = false;
        s.name = win32::utf8(s.data.cFileName);
        if (s.name == "." || s.name == "..")
            continue;
        entry.name = s.name;
        entry.kind = kindOf(s.data.dwFileAttributes);
        entry.hidden = (s.data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        return true;
    }
}

bool FolderReading::entryInfo(std::string_view name, FileInfo& info) {
    // pathInfo opens what the path leads to, so for a link this gives the information of its
    // target.
    return pathInfo(state_->folder + std::string(name), info);
}

Handle FolderReading::keep() {
    return kNoHandle;
}

}  // namespace corvina::os
