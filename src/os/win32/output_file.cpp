// The Windows side of the saved file: the text goes to a temporary file
// beside the target, flushed to the disk, and then takes the target's place
// in one step of the system's, so that a failed or killed save leaves the
// old file.

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <string>

#include "files.h"
#include "output_writer.h"
#include "text.h"

namespace corvina::os {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;
// The longest name a folder entry may have, in UTF-16 units.
constexpr std::size_t kLongestName = 255;

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
    throw std::runtime_error(path + ": " + reason);
}

// The system's failure in the words files.h gives it; a file another
// program holds keeps the system's own sentence, which says so.
std::string describe(DWORD code) {
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION)
        return errorMessage(kSystemErrorBase + static_cast<int>(code));
    return errorMessage(win32::errorFromSystem(code));
}

// The name of the temporary file beside `target` (a long path): hidden by
// its leading dot from most listings, and named after the target so that a
// user who finds it knows what it is (".old.txt.corvina-save").
std::wstring temporaryName(const std::wstring& target) {
    static constexpr wchar_t kSuffix[] = L".corvina-save";
    const std::size_t slash = target.rfind(L'\\');
    std::wstring base = target.substr(slash + 1);
    const std::size_t room = kLongestName - 1 - (std::size(kSuffix) - 1);
    if (base.size() > room) {
        base.resize(room);
        // Half a character is no name.
        if (IS_HIGH_SURROGATE(base.back()))
            base.pop_back();
    }
    return target.substr(0, slash + 1) + L"." + base + kSuffix;
}

}  // namespace

class WindowsWriter : public FileWriter {
  public:
    WindowsWriter() = default;
    ~WindowsWriter() override { drop(); }
    WindowsWriter(const WindowsWriter&) = delete;
    WindowsWriter& operator=(const WindowsWriter&) = delete;

    void open(const std::string& path);
    bool isOpen() const override { return file_ != INVALID_HANDLE_VALUE; }
    void write(std::string_view bytes) override;
    void commit() override;

  private:
    void checkTarget();
    HANDLE createTemporary();
    void flush();
    void putInPlace();
    [[noreturn]] void failWriting(DWORD code);
    void drop();

    std::string path_;  // as the user chose it, for the reports
    std::wstring target_, temporary_;
    bool replacing_ = false;  // the target exists
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool failed_ = false;
    std::string buffer_;
};

void WindowsWriter::open(const std::string& path) {
    path_ = path;
    target_ = win32::longPath(path);
    checkTarget();
    temporary_ = temporaryName(target_);
    file_ = createTemporary();
    if (file_ == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        temporary_.clear();
        fail(path_, describe(code) + (replacing_ ? ". The file was left as it was." : ""));
    }
}

// A folder or a read-only file is refused before anything is written, and
// so is a file another program keeps others from writing.
void WindowsWriter::checkTarget() {
    const DWORD attributes = GetFileAttributesW(target_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND)
            fail(path_, describe(code));
        replacing_ = false;
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        fail(path_, errorMessage(EISDIR));
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        fail(path_, errorMessage(EACCES) + " (the file is read-only)");
    const HANDLE probe = CreateFileW(target_.c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        fail(path_, describe(GetLastError()));
    CloseHandle(probe);
    replacing_ = true;
}

// Makes the new file beside the target. One left there by a save that was
// killed is removed first.
HANDLE WindowsWriter::createTemporary() {
    for (bool retried = false;; retried = true) {
        const HANDLE made = CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made != INVALID_HANDLE_VALUE || retried)
            return made;
        const DWORD code = GetLastError();
        if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) ||
            !DeleteFileW(temporary_.c_str())) {
            SetLastError(code);
            return INVALID_HANDLE_VALUE;
        }
    }
}

void WindowsWriter::write(std::string_view bytes) {
    if (file_ == INVALID_HANDLE_VALUE || failed_)
        return;
    buffer_.append(bytes);
    if (buffer_.size() >= kChunk)
        flush();
}

void WindowsWriter::flush() {
    const char* data = buffer_.data();
    std::size_t size = buffer_.size();
    while (size > 0) {
        DWORD wrote = 0;
        const auto chunk = static_cast<DWORD>(std::min(size, kChunk));
        if (!WriteFile(file_, data, chunk, &wrote, nullptr))
            failWriting(GetLastError());
        if (wrote == 0)
            failWriting(ERROR_DISK_FULL);
        data += wrote;
        size -= wrote;
    }
    buffer_.clear();
}

void WindowsWriter::commit() {
    if (file_ == INVALID_HANDLE_VALUE || failed_)
        return;
    flush();
    if (!FlushFileBuffers(file_))
        failWriting(GetLastError());
    const HANDLE file = file_;
    file_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(file))
        failWriting(GetLastError());
    putInPlace();
    temporary_.clear();
}

// The complete text takes the target's name. Replacing keeps the old file's
// access list, attributes and streams; where the system cannot replace (a
// file system without that step), the new file is moved over the old one.
void WindowsWriter::putInPlace() {
    if (replacing_ && ReplaceFileW(target_.c_str(), temporary_.c_str(), nullptr,
                                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return;
    const DWORD replaceCode = replacing_ ? GetLastError() : ERROR_SUCCESS;
    // The old file could not be taken away: it stands as it was.
    if (replaceCode == ERROR_UNABLE_TO_REMOVE_REPLACED)
        failWriting(replaceCode);
    if (MoveFileExW(temporary_.c_str(), target_.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return;
    failWriting(GetLastError());
}

void WindowsWriter::failWriting(DWORD code) {
    failed_ = true;
    buffer_.clear();
    drop();
    fail(path_,
         describe(code) + (replacing_ ? ". The file was left as it was." : ". Nothing was saved."));
}

void WindowsWriter::drop() {
    if (file_ != INVALID_HANDLE_VALUE)
        CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    if (!temporary_.empty())
        DeleteFileW(temporary_.c_str());
    temporary_.clear();
}

std::unique_ptr<FileWriter> openWriter(const std::string& path) {
    // A target refused leaves nothing behind: the writer drops what it made.
    auto writer = std::make_unique<WindowsWriter>();
    writer->open(path);
    return writer;
}

}  // namespace corvina::os
