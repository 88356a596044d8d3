#pragma once
// A file the results are saved in, the same on POSIX and on Windows
// (posix/ and win32/ hold the two sides).
//
// The text goes to a temporary file beside the target (".NAME.corvina-save"),
// which takes the target's name only once every byte is written: a write
// that fails (a full disk) or a program killed halfway leaves the old file as
// it was, with at most the temporary file beside it, which the next save of
// that file removes.
//
// On POSIX that is done only when the swap loses nothing of the old file:
// its folder can be written, it has no other (hard) link, it belongs to this
// user, who can give the new file its group and mode, and it carries no
// access-control list or other extended attribute. Otherwise the file itself
// is written over in place when the text is complete (it is held until
// then, so a save given up before leaves the old text), as an editor keeps a
// backup: the old text is copied aside first (".NAME.corvina-backup" beside
// it, or in the temporary folder when there is no room or no right to write
// beside it), the space the new text needs is reserved, the text is written
// and synced, and only then is the copy dropped. A failure on the way puts
// the old text back; a program killed meanwhile leaves the copy for the user
// to find. Devices and pipes are written as it comes. A link is followed:
// the file it names is written, and the link stays.
//
// On Windows the system's own replacement keeps what belongs to the old
// file (its access list, attributes and other streams); a read-only file is
// refused, as it would be written nowhere else.
//
// Every failure throws std::runtime_error whose text names the path first
// and then gives the system's description; a failed write also says what
// became of the file.

#include <memory>
#include <string>
#include <string_view>

namespace corvina::os {

class FileWriter;  // each system's own side (output_writer.h)

class OutputFile {
  public:
    OutputFile();
    ~OutputFile();  // a file not committed is dropped
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Throws when the path cannot be written: a folder, a read-only file, a
    // folder that does not exist or cannot be written in. `path` is the
    // system's string (native bytes on POSIX, UTF-8 on Windows).
    void open(const std::string& path);
    bool isOpen() const;
    // Buffered. The first failure throws; once a write has failed, nothing
    // more is written and the rest is ignored, so the failure is told once.
    void write(std::string_view bytes);
    // Gives the file its name. Throws when the text could not all be
    // written. Does nothing after a failure that was already told, or when
    // the file is not open.
    void commit();

  private:
    std::unique_ptr<FileWriter> writer_;
};

}  // namespace corvina::os
