#include "pipeline.h"

#include <algorithm>
#include <exception>
#include <string>

namespace corvina::cli {

namespace {
// Entries the producer hands over at once, and the most a worker claims.
constexpr std::size_t kBatch = 128;
constexpr std::size_t kClaim = 64;
}  // namespace

Pipeline::Limits Pipeline::defaultLimits() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    Limits limits{};
    limits.workers = std::min(cores, 16u);
    limits.window = std::max<std::size_t>(512, std::size_t{64} * limits.workers);
    limits.keptBytes = std::size_t{16} << 20;
    limits.keptPerFile = std::size_t{1} << 20;
    return limits;
}

Pipeline::Pipeline(const Markers& markers, Limits limits)
    : markers_(markers), limits_(limits), ring_(std::max<std::size_t>(limits.window, kBatch)) {}

Pipeline::~Pipeline() {
    stop();
    for (std::thread& t : workers_)
        t.join();
}

void Pipeline::stop() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    roomForMore_.notify_all();
    workToDo_.notify_all();
    headReady_.notify_all();
}

void Pipeline::run(const std::function<void(const Put&)>& produce,
                   const std::function<bool(FileWork&)>& consume) {
    const Put put = [this](FileWork work) { return this->put(std::move(work)); };
    std::thread producer([&] {
        try {
            produce(put);
        } catch (const std::exception& e) {
            FileWork failure;
            failure.notice = e.what();
            put(std::move(failure));
        }
        flush();
        std::lock_guard lock(mutex_);
        producing_ = false;
        headReady_.notify_all();
        workToDo_.notify_all();
    });
    for (std::size_t position = 0;; ++position) {
        Slot* slot = waitForHead(position);
        if (slot == nullptr)
            break;
        const bool goOn = consume(slot->work);
        release(*slot);
        if (!goOn)
            break;
    }
    stop();
    producer.join();
}

// ---------------------------------------------------------------- producer

bool Pipeline::put(FileWork work) {
    if (stopping_)
        return false;
    batch_.push_back(std::move(work));
    // The first entry goes at once: a single file should not wait for more.
    if (batch_.size() >= kBatch || produced_ == 0)
        return flush();
    return true;
}

bool Pipeline::flush() {
    std::size_t done = 0;
    bool start = false;
    while (done < batch_.size()) {
        std::unique_lock lock(mutex_);
        // Once the ring is full, wait until a good part of it is free again,
        // so that the consumer does not wake this thread for every entry.
        if (produced_ - consumed_ >= ring_.size()) {
            producerWaiting_ = true;
            roomForMore_.wait(lock, [&] { return stopping_ || roomToResume(); });
            producerWaiting_ = false;
        }
        if (stopping_)
            break;
        std::size_t at = produced_;
        const std::size_t room = ring_.size() - (at - consumed_);
        const std::size_t count = std::min(room, batch_.size() - done);
        for (std::size_t i = 0; i < count; ++i, ++at, ++done) {
            Slot& slot = slotAt(at);
            slot.work = std::move(batch_[done]);
            slot.kept = 0;
            slot.state.store(Waiting, std::memory_order_relaxed);
        }
        produced_.store(at);
        // One file is searched by the consumer alone; workers pay off from
        // the second on.
        start = workers_.empty() && at >= 2;
        if (workersWaiting_ > 0)
            workToDo_.notify_all();
        if (consumerWaiting_)
            headReady_.notify_one();
    }
    batch_.clear();
    if (start)
        startWorkers();
    return !stopping_;
}

bool Pipeline::roomToResume() const {
    return produced_ - consumed_ <= ring_.size() - ring_.size() / 4;
}

void Pipeline::startWorkers() {
    // Only the producing thread starts them, once; the destructor joins them
    // after that thread has ended.
    for (unsigned i = 0; i < limits_.workers; ++i)
        workers_.emplace_back([this] { work(); });
}

// ---------------------------------------------------------------- workers

bool Pipeline::canClaim() const {
    return nextClaim_ < produced_ && keptBytes_ < limits_.keptBytes;
}

void Pipeline::work() {
    for (;;) {
        std::size_t first = 0, count = 0;
        {
            std::unique_lock lock(mutex_);
            ++workersWaiting_;
            workToDo_.wait(lock, [&] {
                return stopping_ || canClaim() || (!producing_ && nextClaim_ >= produced_);
            });
            --workersWaiting_;
            if (stopping_ || !canClaim())
                return;
            // Share what is there among the workers, a few entries each,
            // so that claiming costs little and no one runs far ahead.
            const std::size_t waiting = produced_ - nextClaim_;
            count = std::clamp<std::size_t>(waiting / (2 * limits_.workers), 1, kClaim);
            first = nextClaim_;
            nextClaim_ += count;
            for (std::size_t i = first; i < first + count; ++i)
                slotAt(i).state.store(Claimed, std::memory_order_relaxed);
        }
        for (std::size_t i = first; i < first + count; ++i) {
            Slot& slot = slotAt(i);
            if (slot.work.notice.empty() && !stopping_) {
                const std::size_t limit = limits_.keptPerFile;
                const bool places = markers_.places;
                searchFile(
                    markers_, slot.work,
                    [&](std::string_view rPrime, const ResultPlace& place) {
                        return slot.work.keep(rPrime, place, places, limit);
                    },
                    [this] { return stopping_.load(); });
            }
            finished(slot);
        }
        // The consumer is told once per batch, not once per file: it is
        // usually ahead of the workers, and waking it for every small file
        // costs more than searching the file.
        if (consumerWaiting_) {
            std::lock_guard lock(mutex_);
            headReady_.notify_one();
        }
    }
}

void Pipeline::finished(Slot& slot) {
    // A search left for the consumer to finish holds its file open.
    slot.kept = slot.work.found.size() + (slot.work.rest ? limits_.keptPerFile : 0);
    keptBytes_ += slot.kept;
    slot.state.store(Done);
}

// ---------------------------------------------------------------- consumer

Pipeline::Slot* Pipeline::waitForHead(std::size_t position) {
    if (position >= produced_) {
        std::unique_lock lock(mutex_);
        consumerWaiting_ = true;
        headReady_.wait(lock, [&] { return stopping_ || position < produced_ || !producing_; });
        consumerWaiting_ = false;
        if (position >= produced_)
            return nullptr;
    }
    Slot& slot = slotAt(position);
    if (slot.state.load() == Waiting) {
        std::lock_guard lock(mutex_);
        if (nextClaim_ == position) {
            // Nobody has come to it yet: the consumer searches it itself,
            // streaming, as a single thread would.
            ++nextClaim_;
            slot.state.store(Claimed);
            return &slot;
        }
    }
    if (slot.state.load() != Done) {
        std::unique_lock lock(mutex_);
        consumerWaiting_ = true;
        headReady_.wait(lock, [&] { return slot.state.load() == Done; });
        consumerWaiting_ = false;
    }
    return &slot;
}

void Pipeline::release(Slot& slot) {
    slot.work = FileWork{};
    const std::size_t before = keptBytes_.fetch_sub(slot.kept);
    const bool roomToClaim = before >= limits_.keptBytes && before - slot.kept < limits_.keptBytes;
    consumed_ += 1;
    if ((producerWaiting_ && roomToResume()) || (roomToClaim && workersWaiting_ > 0)) {
        std::lock_guard lock(mutex_);
        roomForMore_.notify_one();
        workToDo_.notify_all();
    }
}

}  // namespace corvina::cli
