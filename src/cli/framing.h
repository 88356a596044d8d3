#pragma once
// The framed form of corvina-extract's work, for corvina-cluster: the
// client lists the files once (--framed list), each machine searches a chunk
// of that list (--framed search --framed-files LIST), and one process here
// prints them all (--framed merge, merge.h). Entries, results and messages
// go between them as records, so the chunks are printed in list order by
// the same rules as one run, written once.
//
// A record is one letter, the payload's length in decimal, ':' and the
// payload. Listing writes:
//   G  the folder walk that the entries after it belong to (0 for none)
//   F  a file to search: its size in bytes (0 when unknown), a blank, its name
//   E  a source that failed: the message (held while its walk goes on)
//   W  a folder the walk left out: the message (told at once)
//   h, v  --help or --version was asked for (and nothing else is written)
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
//   N  last, once the search is over: the results it sent
// The merge reads the listing's G, E and W and the searches' records, in
// list order; the options it is given say how the output is formed.

#include <string>
#include <string_view>
#include <vector>

#include "extract_tables.h"
#include "options.h"
#include "output.h"

namespace corvina::cli {

// The letters are written once, in tables.cmake (RecordKind).
void appendRecord(std::string& out, RecordKind kind, std::string_view payload);
void writeRecord(Output& out, RecordKind kind, std::string_view payload);

// Forms the file list as a run would and writes it as records instead of
// searching it. False when writing failed.
bool writeFileList(const Options& options, Output& out);

// The files of a chunk: names each ended by a NUL byte. Throws
// std::system_error naming the list.
std::vector<std::string> readChunkNames(const std::string& path);

}  // namespace corvina::cli
