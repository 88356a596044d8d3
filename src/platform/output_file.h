#pragma once
// A file written whole or not at all. The text goes to a temporary file
// beside the target, which takes the target's place only once every byte
// is written: a write that fails (a full disk) leaves the old file as it was.
// Devices and pipes, which cannot be replaced, are written in place.
//
// Every failure throws std::runtime_error whose text names the path first
// and then gives the system's description.

#include <QString>
#include <memory>
#include <string>
#include <string_view>

class QFileDevice;

namespace platform {

class OutputFile {
  public:
    OutputFile();
    ~OutputFile();  // a file not committed is dropped
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Throws when the path cannot be written: a folder, a read-only file, a
    // folder that does not exist or cannot be written in.
    void open(const QString& path);
    bool isOpen() const { return device_ != nullptr; }
    // Buffered. The first failure throws; once a write has failed, nothing
    // more is written and the rest is ignored, so the failure is told once.
    void write(std::string_view bytes);
    // Puts the file in place of the target. Throws when the text could not
    // all be written; the target is then untouched. Does nothing after a
    // failure that was already told, or when the file is not open.
    void commit();

  private:
    void flush();
    [[noreturn]] void failWriting();

    QString path_;
    std::unique_ptr<QFileDevice> device_;
    bool replacing_ = false;  // a temporary file stands in for the target
    bool targetExisted_ = false;
    bool failed_ = false;
    std::string buffer_;
};

}  // namespace platform
