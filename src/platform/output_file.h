#pragma once
// A file the results are saved in.
//
// The text goes to a temporary file beside the target (".NAME.corvina-save"),
// which takes the target's name only once every byte is written: a write
// that fails (a full disk) or a program killed halfway leaves the old file as
// it was, with at most the temporary file beside it, which the next save of
// that file removes. That is done only when the swap loses nothing of the
// old file: its folder can be written, it has no other (hard) link, it
// belongs to this user, who can give the new file its group and mode, and it
// carries no access-control list or other extended attribute.
//
// Otherwise the file itself is written over in place when the text is
// complete (it is held until then, so a save given up before leaves the old
// text), as an editor keeps a backup: the old text is copied aside first
// (".NAME.corvina-backup" beside it, or in the temporary folder when there
// is no room or no right to write beside it), the space the new text needs
// is reserved, the text is written and synced, and only then is the copy
// dropped. A failure on the way puts the old text back; a program killed
// meanwhile leaves the copy for the user to find. Devices and pipes are
// written as it comes. A link is followed: the file it names is written,
// and the link stays.
//
// Every failure throws std::runtime_error whose text names the path first
// and then gives the system's description; a failed write also says what
// became of the file.

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace platform {

class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();  // a file not committed is dropped
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Throws when the path cannot be written: a folder, a read-only file, a
    // folder that does not exist or cannot be written in.
    void open(const QString& path);
    bool isOpen() const { return fd_ >= 0; }
    // Buffered. The first failure throws; once a write has failed, nothing
    // more is written and the rest is ignored, so the failure is told once.
    void write(std::string_view bytes);
    // Gives the file its name. Throws when the text could not all be
    // written. Does nothing after a failure that was already told, or when
    // the file is not open.
    void commit();

  private:
    // How the text reaches the target.
    enum class Way { Replacing, Creating, InPlace, Device };

    void openTarget(const QByteArray& native);
    bool replaceWithTemporary(int targetFd);
    int createTemporary(int mode);
    void writeAll(const char* data, std::size_t size);
    void flush();
    [[noreturn]] void failWriting(int error);
    [[noreturn]] void failWriting(const QString& reason);
    void drop();
    void commitInPlace();
    [[noreturn]] void failBeforeWriting(int error);

    QString path_;          // as the user chose it, for the reports
    QByteArray target_;     // the file written (links followed)
    QByteArray temporary_;  // the file written meanwhile, when replacing or creating
    int fd_ = -1;
    Way way_ = Way::InPlace;
    bool failed_ = false;
    std::string buffer_;
};

}  // namespace platform
