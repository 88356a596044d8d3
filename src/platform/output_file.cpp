/*
 * Writes a file so that a failure leaves any earlier regular file untouched: call open, then write
 * as often as needed, then commit. A new or regular target is written to a temporary file that
 * commit puts in its place, while any other existing target is truncated and written directly.
 * Every failure throws std::runtime_error naming the path and the system's reason.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/file_system.h"

namespace platform {

namespace {

// Writes are gathered until at least 1 MiB is buffered, then handed to the device in one flush.
constexpr std::size_t kChunk = std::size_t{1} << 20;

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw std::runtime_error((path + QStringLiteral(": ") + reason).toStdString());
}

[[noreturn]] void failWithErrno(const QString& path, int error) {
    fail(path, QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

OutputFile::OutputFile() = default;

// Destroyed before commit, an exception included, the file throws away its temporary copy instead
// of leaving a half-written target.
OutputFile::~OutputFile() {
    if (auto* save = dynamic_cast<QSaveFile*>(device_.get()))
        save->cancelWriting();
}

void OutputFile::open(const QString& path) {
    path_ = path;
    const QByteArray native = nativePath(path);
    // Asked first, so that the report gives the system's own reason for the
    // refusal rather than the temporary file's.
    struct stat info {};
    targetExisted_ = ::stat(native.constData(), &info) == 0;
    if (targetExisted_) {
        if (S_ISDIR(info.st_mode))
            failWithErrno(path, EISDIR);
        // O_NONBLOCK keeps this check from waiting on a FIFO with no reader; only whether the open
        // is allowed matters.
        const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            failWithErrno(path, errno);
        ::close(fd);
    }
    replacing_ = !targetExisted_ || S_ISREG(info.st_mode);
    if (replacing_) {
        const QByteArray folder = nativePath(QFileInfo(path).absolutePath());
        // The temporary file is created beside the target, so its folder must be writable and
        // searchable.
        if (::access(folder.constData(), W_OK | X_OK) != 0)
            failWithErrno(path, errno);
        auto save = std::make_unique<QSaveFile>(path);
        if (!save->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            fail(path, save->errorString());
        device_ = std::move(save);
    } else {
        auto direct = std::make_unique<QFile>(path);
        if (!direct->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            fail(path, direct->errorString());
        device_ = std::move(direct);
    }
}

void OutputFile::write(std::string_view bytes) {
    // Before open, after commit or after a failure, bytes are dropped without a word.
    if (!device_ || failed_)
        return;
    buffer_.append(bytes);
    if (buffer_.size() >= kChunk)
        flush();
}

void OutputFile::flush() {
    // A short write is tried again for the rest, so that a real failure
    // comes with the system's reason for it.
    const char* data = buffer_.data();
    auto left = static_cast<qint64>(buffer_.size());
    while (left > 0) {
        const qint64 written = device_->write(data, left);
        if (written <= 0)
            failWriting();
        data += written;
        left -= written;
    }
    buffer_.clear();
}

// Once failed, later writes and commit do nothing.
void OutputFile::failWriting() {
    failed_ = true;
    buffer_.clear();
    QString reason = device_->errorString();
    if (auto* save = dynamic_cast<QSaveFile*>(device_.get())) {
        save->cancelWriting();
        reason += targetExisted_ ? QStringLiteral(". The file was left as it was.")
                                 : QStringLiteral(". Nothing was saved.");
    }
    fail(path_, reason);
}

// A second commit finds device_ reset and returns at once.
void OutputFile::commit() {
    if (!device_ || failed_)
        return;
    flush();
    if (auto* save = dynamic_cast<QSaveFile*>(device_.get())) {
        if (!save->commit())
            failWriting();
    } else {
        device_->close();
    }
    device_.reset();
}

}  // namespace platform
