#include "sink.h"

#include <charconv>

#include "framing.h"
#include "formats/record_formats.h"
#include "text/unicode_text.h"

namespace corvina::cli {

namespace {

void appendNumber(std::string& out, std::uint64_t n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace

Sink::Sink(const Options& options, const EncodingChoice& choice, os::Stream stream)
    : options_(options),
      out_(stream),
      form_(options.form()),
      framed_(options.framing == Framing::Search),
      itemOnly_(form_ == Form::Lines && !options.lineNumber && !options.byteOffset),
      printsItem_(itemOnly_ && !framed_),
      convertsToUtf8_((options.utf8 || choice.kind() != EncodingChoice::Kind::Auto) &&
                      form_ != Form::Csv && form_ != Form::Json),
      bareCount_(bareCount(options)),
      ending_(resultEnding(options)) {
    if (!framed_)
        out_.write(outputHeading(options));
}

std::string_view Sink::asPrinted(std::string_view rPrime, const FileEncoding& encoding) {
    // The printed text of a UTF-16 file is UTF-8 already, and a UTF-8
    // file's bytes are printed as they stand.
    if (!convertsToUtf8_ || encoding.unicode())
        return rPrime;
    converted_.clear();
    appendResultUtf8(converted_, rPrime, encoding);
    return converted_;
}

void Sink::file(std::string_view name) {
    name_.assign(name);
    if (framed_)
        message(RecordKind::File, name);
    // The file's field once for all its records. A CSV field holds text
    // only: a byte of the path that is no character goes in as U+FFFD.
    fileField_.clear();
    if (form_ == Form::Csv) {
        text_.clear();
        appendResultUtf8(text_, name, FileEncoding{FileEncoding::Kind::Utf8});
        appendCsvField(fileField_, text_);
        fileField_ += ',';
    } else if (form_ == Form::Json) {
        fileField_.append("{\"file\":");
        appendJsonText(fileField_, name);
        fileField_.append(",\"line\":");
    }
}

void Sink::form(std::string& out, const Found& found) {
    if (framed_) {
        // The merge compares the item and prints the form, if there is one
        // other than the item (framing.h).
        appendRecord(out, RecordKind::Result, found.item);
        if (itemOnly_ || form_ == Form::Count)
            return;
        printed_.clear();
        appendFields(printed_, found);
        appendRecord(out, RecordKind::Printed, printed_);
        return;
    }
    if (!itemOnly_ && form_ != Form::Count)
        appendFields(out, found);
}

void Sink::formMerged(std::string& out, std::string_view printed) const {
    if (!itemOnly_ && form_ != Form::Count)
        out.append(printed);
}

// What the printed form puts in front of R': the file's name, the line
// and the offset, as asked for.
void Sink::appendFront(std::string& out, const ResultPlace& place) const {
    if (options_.withFileName) {
        out.append(name_);
        out += ' ';
    }
    if (options_.lineNumber) {
        appendNumber(out, place.line);
        out += ':';
    }
    if (options_.byteOffset) {
        appendNumber(out, place.offset);
        out += ':';
    }
}

// The line form with its fields in front, or the CSV or JSON record.
void Sink::appendFields(std::string& out, const Found& found) {
    if (form_ == Form::Lines) {
        appendFront(out, found.place);
        out.append(found.rPrime).append(ending_);
        return;
    }
    // Text from UTF-8 and UTF-16 files is printed as UTF-8 already; in
    // CSV, which holds text only, a byte of it that is no character goes
    // in as U+FFFD (JSON gives such a result as its bytes).
    std::string_view text = found.rPrime;
    if (!found.encoding.unicode() || (form_ == Form::Csv && !isValidUtf8(text))) {
        text_.clear();
        appendResultUtf8(text_, text, found.encoding);
        text = text_;
    }
    out.append(fileField_);
    appendNumber(out, found.place.line);
    if (form_ == Form::Csv) {
        out += ',';
        appendNumber(out, found.place.offset);
        out += ',';
        appendCsvField(out, text);
        out.append("\r\n");
    } else {
        out.append(",\"offset\":");
        appendNumber(out, found.place.offset);
        out.append(",\"result\":");
        appendJsonText(out, text);
        out.append("}\n");
    }
}

// The forms made of the whole text (framed, CSV, JSON, and code-page text
// printed as UTF-8) take a long result whole.
bool Sink::printsInPieces(const FileEncoding& encoding) const {
    return !framed_ && (form_ == Form::Lines || form_ == Form::Count) &&
           !(convertsToUtf8_ && !encoding.unicode());
}

void Sink::beginPieces(const ResultPlace& place) {
    scratch_.clear();
    appendFront(scratch_, place);
    out_.write(scratch_);
}

// Through the output's buffer without making it grow to the text's size.
void Sink::piece(std::string_view text) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    for (std::size_t at = 0; at < text.size(); at += kPiece)
        out_.write(text.substr(at, kPiece));
}

void Sink::searched(std::uint64_t bytesRead, std::size_t results) {
    scratch_.clear();
    if (framed_) {
        // The merge counts after the duplicate rule over all chunks, and
        // sums what was read for --stats.
        printed_.clear();
        appendNumber(printed_, bytesRead);
        appendRecord(scratch_, RecordKind::Searched, printed_);
    } else if (form_ == Form::Count) {
        // The file could be read: it has a count, 0 included.
        if (!bareCount_)
            scratch_.append(name_).append(":");
        appendNumber(scratch_, results);
        scratch_ += '\n';
    }
    out_.write(scratch_);
}

// Whole, in one write, as every record.
void Sink::message(RecordKind kind, std::string_view text) {
    scratch_.clear();
    appendRecord(scratch_, kind, text);
    out_.write(scratch_);
}

bool Sink::finish(std::size_t resultsSent) {
    // Framed, the search's figures come last, for the client's progress.
    if (framed_) {
        printed_.clear();
        appendNumber(printed_, resultsSent);
        message(RecordKind::Sent, printed_);
    } else {
        out_.write(outputEnding(options_));
    }
    return out_.flush();
}

}  // namespace corvina::cli
