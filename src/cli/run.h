#pragma once
// One run of corvina-extract: takes the entries of the file list in their
// order (or the records a merge brings, merge.h), applies the duplicate
// rule, holds and tells the messages, and counts. How anything looks is the
// Sink's (sink.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cache_line.h"
#include "duplicate_rule.h"
#include "file_work.h"
#include "formats/result_store.h"
#include "merge.h"
#include "options.h"
#include "sink.h"
#include "stats.h"

namespace corvina::cli {

class Interruption;

// Says a message on standard error in the tool's name.
void complain(const std::string& message);

class Run final : public MergeTarget {
  public:
    Run(const Options& options, const Markers& markers, const Interruption& interruption);

    // Takes one entry of the file list at its turn: reports a failed
    // source, or adds the file's results (searching it here when no worker
    // has). False once the output has failed or Ctrl+C was pressed, so the
    // run can stop.
    bool take(FileWork& work);
    // Ends the output; false when writing failed.
    bool finish();

    // The entries of the list, as take() meets them here or the records of
    // a merge bring them.
    void walk(std::size_t walk) override;
    void file(std::string_view name) override;
    bool result(std::string_view item, std::string_view printed) override;
    void searched(std::uint64_t bytesRead) override;
    void warning(std::string_view message) override;
    void error(std::string_view message) override;
    void walkNotice(std::string_view message) override;
    void waiting() override;

    bool printedAny() const { return stats_.resultsPrinted > 0; }
    bool failedAny() const { return failed_; }
    const RunStats& stats() const { return stats_; }

  private:
    bool goOn() const;
    void warnIfUnheld(const FileEncoding& decided);
    void say(std::string_view message, RecordKind record, bool mayWait = true);
    void tellHeld();
    void addResult(const FileWork& work, std::string_view rPrime, const ResultPlace& place);
    void addLongResult(const FileWork& work, const LongResult& result, const ResultPlace& place);
    void settle();
    void countResult();

    const Options& options_;
    const Markers& markers_;
    const Interruption& interruption_;
    Sink sink_;
    DuplicateRule rule_;
    ResultStore warned_;
    std::string item_;
    // Counted where results are printed: on the duplicate rule's thread.
    alignas(kCacheLine) RunStats stats_;
    std::size_t fileCount_ = 0;  // results of the file being taken
    alignas(kCacheLine) bool failed_ = false;
    std::size_t heldWalk_ = 0;
    std::vector<std::string> held_;
};

}  // namespace corvina::cli
