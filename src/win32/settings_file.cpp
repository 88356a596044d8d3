#include "win32/settings_file.h"

#include <windows.h>

#include <shlobj.h>

#include <string_view>
#include <system_error>

#include "files.h"
#include "formats/settings_text.h"
#include "win32/text.h"

namespace corvina::win32 {

namespace {

using os::win32::utf8;
using os::win32::wide;

constexpr char kSection[] = "Corvina";

int lastError() {
    return os::win32::errorFromSystem(GetLastError());
}

// A handle closed when it goes.
struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit Handle(HANDLE handle) : h(handle) {}
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool ok() const { return h != INVALID_HANDLE_VALUE; }
};

// The whole file; false with `error` set when it cannot be read, and
// `absent` when there is no such file.
bool readWhole(const std::wstring& path, std::string& text, int& error, bool& absent) {
    absent = false;
    Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.ok()) {
        const DWORD code = GetLastError();
        absent = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        error = os::win32::errorFromSystem(code);
        return absent;  // no file: no values, which is no failure
    }
    text.clear();
    char buffer[65536];
    DWORD got = 0;
    for (;;) {
        if (!ReadFile(file.h, buffer, sizeof buffer, &got, nullptr)) {
            error = lastError();
            return false;
        }
        if (got == 0)
            break;
        text.append(buffer, got);
    }
    return true;
}

bool writeWhole(const std::wstring& path, std::string_view text, int& error) {
    Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.ok()) {
        error = lastError();
        return false;
    }
    DWORD written = 0;
    if (!WriteFile(file.h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written != text.size() || !FlushFileBuffers(file.h)) {
        error = lastError();
        return false;
    }
    return true;
}

class SettingsFile : public app::SettingsStore {
  public:
    explicit SettingsFile(std::string path) : path_(std::move(path)), wide_(wide(path_)) {}

    std::optional<std::string> read(const std::string& key) override {
        std::string text;
        int error = 0;
        bool absent = false;
        if (!readWhole(wide_, text, error, absent))
            throw std::system_error(os::errorCode(error), path_);
        settings::SectionIndex index{kSection};
        settings::scan(text, 0, false, index);
        const auto found = index.values.find(key);
        if (found == index.values.end())
            return std::nullopt;
        return found->second.value;
    }

    // Two running copies take turns: each holds the lock file while it reads
    // the file, edits it and puts the new one in its place. The new file is
    // written beside it and renamed over it, so a crash leaves the old or
    // the new one, never half of one.
    bool write(const std::string& key, const std::string& value, std::string* why) override {
        int error = 0;
        const bool written = writeLocked(key, value, error);
        if (!written && why != nullptr)
            *why = path_ + ": " + os::errorMessage(error);
        return written;
    }

    std::string place() const override { return path_; }

  private:
    bool writeLocked(const std::string& key, const std::string& value, int& error) {
        const std::wstring lockPath = wide_ + L".lock";
        HANDLE lockHandle = INVALID_HANDLE_VALUE;
        for (int attempt = 0; attempt < 100; ++attempt) {
            lockHandle = CreateFileW(lockPath.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
            if (lockHandle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION)
                break;
            Sleep(20);  // the other copy is writing
        }
        Handle lock(lockHandle);
        if (!lock.ok()) {
            error = lastError();
            return false;
        }
        // A file the user made read-only is refused here, as on Linux: the
        // rename alone would not always stop (wine replaces it).
        const DWORD attributes = GetFileAttributesW(wide_.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
            error = os::win32::errorFromSystem(ERROR_ACCESS_DENIED);
            return false;
        }
        std::string text;
        bool absent = false;
        if (!readWhole(wide_, text, error, absent))
            return false;
        settings::SectionIndex index{kSection};
        settings::scan(text, 0, false, index);
        settings::Edit edit;
        if (!settings::editFor(index, key, value, edit))
            return true;  // stored already
        const std::string after = settings::edited(text, edit);
        const std::wstring fresh = wide_ + L".new";
        if (!writeWhole(fresh, after, error))
            return false;
        if (!MoveFileExW(fresh.c_str(), wide_.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            error = lastError();
            DeleteFileW(fresh.c_str());
            return false;
        }
        return true;
    }

    std::string path_;
    std::wstring wide_;
};

}  // namespace

std::string defaultSettingsPath() {
    std::wstring folder(32768, L'\0');
    const DWORD n =
        GetEnvironmentVariableW(L"APPDATA", folder.data(), static_cast<DWORD>(folder.size()));
    folder.resize(n < folder.size() ? n : 0);
    if (folder.empty()) {
        PWSTR known = nullptr;
        if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known)))
            folder = known;
        CoTaskMemFree(known);
    }
    return utf8(folder) + "\\Varnhold.ini";
}

std::unique_ptr<app::SettingsStore> settingsFile(const std::string& path) {
    return std::make_unique<SettingsFile>(path);
}

}  // namespace corvina::win32
