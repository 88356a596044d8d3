// Errors as text on Windows: the C error numbers in the words the GNU C
// library gives them, so that a message reads the same on both systems;
// the system's own codes in its own words (FormatMessageW).

#include <windows.h>

#include <cerrno>

#include "files.h"
#include "text.h"

namespace corvina::os {

namespace {

const char* posixWords(int error) {
    switch (error) {
        case ENOENT:
            return "No such file or directory";
        case EACCES:
            return "Permission denied";
        case EPERM:
            return "Operation not permitted";
        case EISDIR:
            return "Is a directory";
        case ENOTDIR:
            return "Not a directory";
        case ENOMEM:
            return "Cannot allocate memory";
        case ENOSPC:
            return "No space left on device";
        case EPIPE:
            return "Broken pipe";
        case EEXIST:
            return "File exists";
        case EMFILE:
            return "Too many open files";
        case ENAMETOOLONG:
            return "File name too long";
        case EBADF:
            return "Bad file descriptor";
        case ELOOP:
            return "Too many levels of symbolic links";
        case EINVAL:
            return "Invalid argument";
        case EIO:
            return "Input/output error";
        case EINTR:
            return "Interrupted system call";
        default:
            return nullptr;
    }
}

std::string systemWords(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words(text, n);
    LocalFree(text);
    // The system ends its sentences with a full stop and a line break; a
    // report puts the text after a path and a colon, as strerror's.
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                              words.back() == L'.' || words.back() == L' '))
        words.pop_back();
    if (words.empty())
        return "Unknown error " + std::to_string(code);
    return win32::utf8(words);
}

class Category : public std::error_category {
  public:
    const char* name() const noexcept override { return "corvina.os"; }
    std::string message(int error) const override {
        if (error >= kSystemErrorBase)
            return systemWords(static_cast<DWORD>(error - kSystemErrorBase));
        if (const char* words = posixWords(error))
            return words;
        return std::generic_category().message(error);
    }
    std::error_condition default_error_condition(int error) const noexcept override {
        return error >= kSystemErrorBase ? std::error_condition(error, *this)
                                         : std::error_condition(error, std::generic_category());
    }
};

}  // namespace

std::error_code errorCode(int error) {
    static const Category category;
    return {error, category};
}

std::string errorMessage(int error) {
    return errorCode(error).message();
}

}  // namespace corvina::os
