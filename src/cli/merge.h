#pragma once
// corvina-extract --framed merge: the printing end of corvina-cluster. Its
// client hands over, in list order on standard input, the records of the
// file list's folder walks and failed sources and those of each searched
// chunk (framing.h); they are printed by the same run that prints the files
// searched here, so the duplicate rule across chunks, the messages held for
// a folder walk, the counts, --stats and the exit status are one run's.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "streams.h"

namespace corvina::cli {

class Interruption;

// What the merge hands on, record by record.
class MergeTarget {
  public:
    virtual ~MergeTarget() = default;

    // G: the folder walk the entries after it belong to (0 for none).
    virtual void walk(std::size_t walk) = 0;
    // F: the next file's turn.
    virtual void file(std::string_view name) = 0;
    // R, with its P when the output form gives one (else empty). False once
    // the run should stop (the output failed).
    virtual bool result(std::string_view item, std::string_view printed) = 0;
    // S: the file could be read; its bytes.
    virtual void searched(std::uint64_t bytesRead) = 0;
    // M: a warning, said once per run.
    virtual void warning(std::string_view message) = 0;
    // E: a failure, held while its folder walk goes on.
    virtual void error(std::string_view message) = 0;
    // W: a folder the walk left out, told at once.
    virtual void walkNotice(std::string_view message) = 0;
    // No record is there to take for now: what is printed so far goes out
    // rather than waiting in a buffer for the next chunk.
    virtual void waiting() = 0;
};

// Reads the records on `input` to its end, or until Ctrl+C, and hands them to
// `target`. Records that are not well formed, or a failed read, end the
// merge with an error said through the target.
void mergeRecords(os::Handle input, MergeTarget& target, const Interruption& interruption);

}  // namespace corvina::cli
