#pragma once
// The one way out of a run: every result, count, figure and framed record
// goes through the Sink, in the form the options ask for (options.h:
// Form, Framing). The run decides what is printed and in which order;
// the Sink decides only how it looks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "extract_tables.h"
#include "options.h"
#include "output.h"
#include "formats/result_place.h"
#include "text/text_encoding.h"

namespace corvina::cli {

// One result, as the run hands it over.
struct Found {
    std::string_view item;    // what the duplicate rule compares: -H's name, a blank and R'
    std::string_view rPrime;  // as printed (asPrinted)
    ResultPlace place;
    FileEncoding encoding;  // what the file was read as when R' was found
};

class Sink {
  public:
    Sink(const Options& options, const EncodingChoice& choice, os::Stream stream);
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    // Files, results and messages go as records for corvina-cluster's merge.
    bool framed() const { return framed_; }

    // R' as the output prints it: a code page's text as UTF-8 where the
    // options ask for that, else as found. May use a buffer of the Sink's.
    std::string_view asPrinted(std::string_view rPrime, const FileEncoding& encoding);

    // A file's turn: the results and the count after it are its own.
    void file(std::string_view name);
    // Appends how the result is printed to `out` (framed: its records),
    // unless it is printed as its item, and its ending.
    void form(std::string& out, const Found& found);
    // The same for a result a merge brought: the form the search sent
    // beside its item.
    void formMerged(std::string& out, std::string_view printed) const;
    // Prints a result, whole: its item and what form() made of it.
    void write(std::string_view item, std::string_view formed) {
        if (printsItem_)
            out_.writeRecord(item, ending_);
        else if (!formed.empty())
            out_.writeRecord(formed, "");
    }
    // Forms one result straight into the output, whole.
    void print(const Found& found) {
        if (printsItem_)
            out_.writeRecord(found.item, ending_);
        else
            form(out_.recordBuffer(found.item.size() + 2 * found.rPrime.size() + 64), found);
    }

    // -c prints counts, no result.
    bool printsResults() const { return form_ != Form::Count; }
    // A long result of the line form is printed a piece at a time: what
    // goes in front of it, its text in pieces, then its ending.
    bool printsInPieces(const FileEncoding& encoding) const;
    void beginPieces(const ResultPlace& place);
    void piece(std::string_view text);
    void endPieces() { out_.write(ending_); }

    // The file could be read, and gave `results` (after the duplicate rule).
    void searched(std::uint64_t bytesRead, std::size_t results);
    // A record of the framed form: a message, or a file's turn.
    void message(RecordKind kind, std::string_view text);

    // Sends what is printed so far; false once writing failed.
    bool flush() { return out_.flush(); }
    bool failed() const { return out_.failed(); }
    // Ends the output; framed, with the results sent. False when writing failed.
    bool finish(std::size_t resultsSent);

  private:
    void appendFront(std::string& out, const ResultPlace& place) const;
    void appendFields(std::string& out, const Found& found);

    const Options& options_;
    Output out_;
    const Form form_;
    const bool framed_;
    // The line form without -n and -b prints the item itself; unframed,
    // straight from where the run has it.
    const bool itemOnly_;
    const bool printsItem_;
    // Results read in a code page are printed as UTF-8 (CSV and JSON
    // convert each result themselves).
    const bool convertsToUtf8_;
    const bool bareCount_;
    const std::string_view ending_;
    std::string name_;       // the file whose turn it is
    std::string fileField_;  // its CSV or JSON field, formed once for its results
    std::string converted_, text_, printed_, scratch_;
};

}  // namespace corvina::cli
