/*
 * Passes every call to the writer that openWriter makes for the path. Without a writer, write and
 * commit do nothing and isOpen is false.
 */
#include "output_file.h"

#include "output_writer.h"

namespace corvina::os {

OutputFile::OutputFile() = default;
OutputFile::~OutputFile() = default;

void OutputFile::open(const std::string& path) {
    // The earlier writer is let go before the new one opens. If openWriter throws, writer_ stays
    // null.
    writer_.reset();
    writer_ = openWriter(path);
}

bool OutputFile::isOpen() const {
    return writer_ != nullptr && writer_->isOpen();
}

void OutputFile::write(std::string_view bytes) {
    if (writer_ != nullptr)
        writer_->write(bytes);
}

void OutputFile::commit() {
    if (writer_ != nullptr)
        writer_->commit();
}

}  // namespace corvina::os
