#include "pipeline.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace corvina::cli {

Pipeline::Limits Pipeline::defaultLimits() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    Limits limits{};
    limits.workers = std::min(cores, 16u);
    limits.window = std::max<std::size_t>(256, std::size_t{64} * limits.workers);
    limits.keptBytes = std::size_t{16} << 20;
    limits.keptPerFile = std::size_t{1} << 20;
    return limits;
}

Pipeline::Pipeline(const Markers& markers, Limits limits) : markers_(markers), limits_(limits) {}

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
        std::lock_guard lock(mutex_);
        producing_ = false;
        headReady_.notify_all();
        workToDo_.notify_all();
    });
    for (;;) {
        std::unique_lock lock(mutex_);
        headReady_.wait(lock, [&] { return !slots_.empty() || !producing_; });
        if (slots_.empty())
            break;
        Slot& slot = *slots_.front();
        if (slot.state == Slot::State::Waiting) {
            // Nobody has come to it yet: this thread searches it itself,
            // streaming, as a single thread would.
            slot.state = Slot::State::Claimed;
            ++nextClaim_;
        } else {
            headReady_.wait(lock, [&] { return slot.state == Slot::State::Done; });
        }
        lock.unlock();
        const bool goOn = consume(slot.work);
        lock.lock();
        keptBytes_ -= slot.kept;
        slots_.pop_front();
        ++head_;
        roomForMore_.notify_one();
        workToDo_.notify_all();
        if (!goOn)
            break;
    }
    stop();
    producer.join();
}

bool Pipeline::put(FileWork work) {
    bool start = false;
    {
        std::unique_lock lock(mutex_);
        roomForMore_.wait(lock, [&] { return stopping_ || slots_.size() < limits_.window; });
        if (stopping_)
            return false;
        auto slot = std::make_unique<Slot>();
        slot->work = std::move(work);
        slots_.push_back(std::move(slot));
        // One file is searched by the consumer alone; workers pay off from
        // the second on.
        start = workers_.empty() && head_ + slots_.size() >= 2;
        workToDo_.notify_one();
        headReady_.notify_one();
    }
    if (start)
        startWorkers();
    return true;
}

void Pipeline::startWorkers() {
    // Only the producing thread starts them, once; the destructor joins them
    // after that thread has ended.
    for (unsigned i = 0; i < limits_.workers; ++i)
        workers_.emplace_back([this] { work(); });
}

bool Pipeline::canClaim() const {
    return nextClaim_ < head_ + slots_.size() && keptBytes_ < limits_.keptBytes;
}

void Pipeline::work() {
    for (;;) {
        std::unique_lock lock(mutex_);
        const auto allClaimed = [&] { return !producing_ && nextClaim_ >= head_ + slots_.size(); };
        workToDo_.wait(lock, [&] { return stopping_ || canClaim() || allClaimed(); });
        if (stopping_ || !canClaim())
            return;
        Slot& slot = *slots_[nextClaim_ - head_];
        ++nextClaim_;
        slot.state = Slot::State::Claimed;
        lock.unlock();
        if (slot.work.notice.empty()) {
            const std::size_t limit = limits_.keptPerFile;
            searchFile(markers_, slot.work,
                       [&](std::string_view rPrime) { return slot.work.keep(rPrime, limit); });
        }
        lock.lock();
        slot.state = Slot::State::Done;
        // A search left for the consumer to finish holds its file open.
        slot.kept = slot.work.found.size() + (slot.work.rest ? limits_.keptPerFile : 0);
        keptBytes_ += slot.kept;
        headReady_.notify_all();
    }
}

}  // namespace corvina::cli
