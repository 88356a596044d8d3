#include "merge.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "extract_tables.h"
#include "interruption.h"

namespace corvina::cli {

namespace {

constexpr std::size_t kReadSize = std::size_t{1} << 20;
// A record's letter, its length (at most 20 digits) and ':'.
constexpr std::size_t kLongestHead = 22;
// How often a merge that waits for its input looks whether Ctrl+C came.
constexpr int kPollMilliseconds = 100;

struct Malformed {};

struct Record {
    RecordKind kind;
    std::string_view payload;
    std::size_t end;  // where the record after it begins
};

std::uint64_t numberIn(std::string_view text) {
    std::uint64_t n = 0;
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), last, n);
    if (text.empty() || ec != std::errc{} || ptr != last)
        throw Malformed{};
    return n;
}

// The record at `at`, once it has come whole.
std::optional<Record> recordAt(std::string_view data, std::size_t at) {
    if (at >= data.size())
        return std::nullopt;
    const std::string_view head = data.substr(at, kLongestHead);
    const std::size_t colon = head.find(':', 1);
    if (colon == std::string_view::npos) {
        if (head.size() == kLongestHead)
            throw Malformed{};
        return std::nullopt;
    }
    const std::uint64_t length = numberIn(head.substr(1, colon - 1));
    const std::size_t begin = at + colon + 1;
    if (length > data.size() - begin)
        return std::nullopt;
    return Record{static_cast<RecordKind>(head[0]), data.substr(begin, length), begin + length};
}

// Hands one record on; false when the run should stop.
bool handOn(MergeTarget& target, const Record& record, std::string_view printed) {
    switch (record.kind) {
        case RecordKind::Walk:
            target.walk(numberIn(record.payload));
            return true;
        case RecordKind::File:
            target.file(record.payload);
            return true;
        case RecordKind::Result:
            return target.result(record.payload, printed);
        case RecordKind::Searched:
            target.searched(numberIn(record.payload));
            return true;
        case RecordKind::Warning:
            target.warning(record.payload);
            return true;
        case RecordKind::Error:
            target.error(record.payload);
            return true;
        case RecordKind::WalkNotice:
            target.walkNotice(record.payload);
            return true;
        case RecordKind::Sent:  // the chunk's figures, for the client
            return true;
        default:
            throw Malformed{};
    }
}

class Merge {
  public:
    Merge(os::Handle input, MergeTarget& target, const Interruption& interruption)
        : input_(input), target_(target), interruption_(interruption) {}

    void run() {
        while (!ended_) {
            if (!readMore())
                return;
            if (!handOnWhole())
                return;
        }
        if (!buffer_.empty())
            throw Malformed{};
    }

  private:
    // Hands on every record that has come whole, and drops them from the
    // buffer; false when the run should stop.
    bool handOnWhole() {
        std::size_t at = 0;
        while (const std::optional<Record> record = recordAt(buffer_, at)) {
            std::string_view printed;
            std::size_t next = record->end;
            if (record->kind == RecordKind::Result) {
                // Its printed form, if it has one, comes right after it.
                if (next == buffer_.size() && !ended_)
                    break;
                if (next < buffer_.size() &&
                    buffer_[next] == static_cast<char>(RecordKind::Printed)) {
                    const std::optional<Record> form = recordAt(buffer_, next);
                    if (!form)
                        break;
                    printed = form->payload;
                    next = form->end;
                }
            }
            if (!handOn(target_, *record, printed))
                return false;
            at = next;
        }
        buffer_.erase(0, at);
        return true;
    }

    // Appends what comes next; false at Ctrl+C. What is printed so far goes
    // out while nothing comes.
    bool readMore() {
        for (bool told = false;;) {
            if (interruption_.requested())
                return false;
            const int ready = os::waitForInput(input_, told ? kPollMilliseconds : 0);
            if (ready > 0)
                break;
            if (ready < 0)
                throw std::system_error(errno, std::generic_category());
            if (!told) {
                target_.waiting();
                told = true;
            }
        }
        const std::size_t before = buffer_.size();
        buffer_.resize(before + kReadSize);
        const std::int64_t got = os::read(input_, buffer_.data() + before, kReadSize);
        const int error = errno;
        buffer_.resize(before + static_cast<std::size_t>(got < 0 ? 0 : got));
        if (got < 0)
            throw std::system_error(error, std::generic_category());
        ended_ = got == 0;
        return true;
    }

    const os::Handle input_;
    MergeTarget& target_;
    const Interruption& interruption_;
    std::string buffer_;  // read, not yet handed on
    bool ended_ = false;
};

}  // namespace

void mergeRecords(os::Handle input, MergeTarget& target, const Interruption& interruption) {
    try {
        Merge(input, target, interruption).run();
    } catch (const Malformed&) {
        target.error("the records to merge are not well formed, or end in the middle of one");
    } catch (const std::system_error& e) {
        target.error(std::string("reading the records to merge failed: ") +
                     std::strerror(e.code().value()));
    }
}

}  // namespace corvina::cli
