#pragma once
// The framed form of corvina-extract's work, read by corvina-cluster: the
// client lists the files once (--framed list), and each machine searches a
// chunk of that list (--framed search --framed-files LIST). Results and
// messages come as records on standard output, so the client can merge the
// chunks in list order and print exactly what one run would have printed.
//
// A record is one letter, the payload's length in decimal, ':' and the
// payload. Listing writes:
//   T  how each result ends ("\n", a NUL byte or ",")
//   Z  what ends the output after the last result ("\n" for --comma)
//   D  "1" when duplicates are kept (-d), else "0"
//   G  the folder walk that the entries after it belong to (0 for none)
//   F  a file to search: its size in bytes (0 when unknown), a blank, its name
//   E  a source that failed: the message (held while its walk goes on)
//   W  a folder the walk left out: the message (told at once)
//   h, v  --help or --version was asked for
// Searching writes:
//   F  the next file's turn: its name
//   R  a result, formed as it is printed and compared by the duplicate rule
//   P  right after its R: how that result is printed, its ending included,
//      when that differs from the text the duplicate rule compares (-n, -b,
//      --csv, --json)
//   S  the file could be read: the bytes read (its count with -c is printed
//      here, and --stats sums them)
//   M  a warning (said once per run)
//   E  an error: the message, as the run reports it
// and, for the output forms that need them, listing also writes:
//   H  text printed once ahead of all results (the CSV header row)
//   C  with -c: each file's count of results is printed instead of its
//      results: "1" with the file's name in front, "0" bare while there is
//      only one file
//   I  --stats: the figures of the run are told at its end

#include <string>
#include <string_view>
#include <vector>

#include "options.h"
#include "output.h"

namespace corvina::cli {

void writeRecord(Output& out, char kind, std::string_view payload);

// Forms the file list as a run would and writes it as records instead of
// searching it. False when writing failed.
bool writeFileList(const Options& options, Output& out);

// The files of a chunk: names each ended by a NUL byte. Throws
// std::system_error naming the list.
std::vector<std::string> readChunkNames(const std::string& path);

}  // namespace corvina::cli
