#pragma once
// Inside src/os: what each system's side of OutputFile gives (posix/ and
// win32/ output_file.cpp); output_file.cpp holds the rest, once.

#include <memory>
#include <string>
#include <string_view>

#include "output_file.h"

namespace corvina::os {

class FileWriter {
  public:
    virtual ~FileWriter() = default;  // a file not committed is dropped
    virtual bool isOpen() const = 0;
    virtual void write(std::string_view bytes) = 0;
    virtual void commit() = 0;
};

// Opens `path` for a save, as OutputFile::open describes; throws when it
// cannot be written, leaving nothing behind.
std::unique_ptr<FileWriter> openWriter(const std::string& path);

}  // namespace corvina::os
