#pragma once
// One file's search, on whichever thread comes to it first. A worker thread
// searches ahead and keeps the texts it finds; the main thread adds them to
// the output in list order. A file whose results grow large stops its
// search early and leaves the rest to the main thread, which then streams
// it as a single thread would, so a huge file costs no more memory here.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/result_place.h"
#include "formats/result_store.h"
#include "search/file_search.h"
#include "search/search_markers.h"
#include "text/text_encoding.h"

namespace corvina::cli {

// What every file is searched for, and how files are read.
struct Markers {
    Markers(const EncodingChoice& choice, std::string start, std::string end, Shape shape);

    // x and y (UTF-8, as typed) made ready once for every file of the run;
    // the quick look at small files uses them too.
    SearchMarkers search;
    const EncodingChoice& choice() const { return search.choice(); }
    const std::string& start() const { return search.x(); }
    const std::string& end() const { return search.y(); }
    Shape shape;
    // Count where each result lies in its file (ResultPlace).
    bool places = false;
    // How the files, and the list files naming them, are read: a run's
    // reads give way to Ctrl+C (Interruption::read).
    ReadFunction read = os::read;
};

// One entry of the ordered file list and what searching it gave.
struct FileWork {
    std::string name;    // the path as given, or as the scan or the list file formed it
    std::string notice;  // an entry that only reports a source that failed
    // The folder walk saw a regular file here, so reading it needs no
    // second look at what it is.
    bool regularFile = false;
    // The folder the walk found it in, still open, and its name there
    // (os::kNoHandle: opened by `name` alone).
    os::Handle folder = os::kNoHandle;
    std::shared_ptr<const void> folderHold;
    std::string nameInFolder;
    // The entries of one folder walk share a number (0 for none). The walk
    // reports folders it leaves out (walkNotice) as it meets them, but they
    // are told before any other message of the walk, as when the whole tree
    // was walked before its files were listed: those wait for the walk's end.
    std::size_t walk = 0;
    bool walkNotice = false;
    bool searched = false;
    // What the file was read as, once it was read, and its size then.
    std::optional<FileEncoding> encoding;
    std::uint64_t bytesRead = 0;

    // Results found ahead of their turn: the R' texts one after another,
    // and their places when Markers::places asks for them.
    std::string found;
    std::vector<std::size_t> foundEnds;
    std::vector<ResultPlace> foundPlaces;
    // A search that stopped early goes on from here, with a long result it
    // stopped at first, if any (see TakeLongResult).
    std::unique_ptr<FileSearch> rest;
    std::optional<FoundPair> longPair;
    // x and y as printed beside this file's results, for the encoding it
    // was last read as.
    std::string printedStart, printedEnd;
    std::optional<FileEncoding> printedFor;

    std::string error;  // the file's failure, reported after its results

    std::size_t foundCount() const { return foundEnds.size(); }
    std::string_view foundAt(std::size_t i) const;
    ResultPlace foundPlaceAt(std::size_t i) const {
        return i < foundPlaces.size() ? foundPlaces[i] : ResultPlace{};
    }
    // Keeps one R' (and its place, when places are counted); false once the
    // kept texts reach `limit` bytes.
    bool keep(std::string_view rPrime, const ResultPlace& place, bool withPlace, std::size_t limit);
};

// Receives each R' in turn, with where it lies in its file (when
// Markers::places asks for it: of x when x is put in front, else of M);
// returning false stops the search, which `resumeSearch` can take up again.
using TakeResult = std::function<bool(std::string_view rPrime, const ResultPlace& place)>;
// Asked every few megabytes of a search: true once the run has stopped, so
// that a file that gives no result for gigabytes does not hold it up. The
// search is then left as `take` returning false leaves it.
using RunStopped = std::function<bool()>;

// A result whose M was too long to hold while its y was looked for
// (FoundPair::longM): x and y as printed around it, and M as printed, read
// from the file again a piece at a time.
struct LongResult {
    std::string_view front, back;
    // Gives M's pieces in order; false when the file no longer held all of M.
    std::function<bool(const std::function<void(std::string_view piece)>& take)> readM;
};
// Receives such a result, as TakeResult does. Without one (a worker
// thread), the search stops at it and leaves it, with the rest of the file,
// to whoever takes the file in its turn.
using TakeLongResult = std::function<bool(const LongResult& result, const ResultPlace& place)>;

// Reads work.name and decides its encoding, ready for `resumeSearch`. A
// failure is put into work.error with the file's name in front
// ("(standard input)" for "-").
void openFile(const Markers& markers, FileWork& work);
// Goes on with a search that `openFile` readied or that was stopped, if
// there is one. work.bytesRead tells how far it came.
void resumeSearch(const Markers& markers, FileWork& work, const TakeResult& take,
                  const RunStopped& stopped, const TakeLongResult& takeLong = nullptr);
// Both, one after the other.
void searchFile(const Markers& markers, FileWork& work, const TakeResult& take,
                const RunStopped& stopped);

}  // namespace corvina::cli
