#pragma once

#include "RecordCore/History/EditorClock.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace vi::test {

// An editor clock that moves only when the test says so; due calls run, in time order, inside
// advance().
class ManualClock final : public EditorClock {
public:
    double now() const override { return now_; }

    std::unique_ptr<Timer> after(double seconds, std::function<void()> call) override {
        auto entry = std::make_shared<Entry>();
        entry->due = now_ + std::max(0.0, seconds);
        entry->order = next_++;
        entry->call = std::move(call);
        entries_.push_back(entry);
        return std::make_unique<Handle>(entry);
    }

    // Moves the clock forward by `seconds`, running every call that falls due on the way.
    void advance(double seconds) {
        const double target = now_ + seconds;
        for (;;) {
            std::erase_if(entries_, [](const auto& e) { return !e->live; });
            auto due = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
                return a->due < b->due || (a->due == b->due && a->order < b->order);
            });
            if (due == entries_.end() || (*due)->due > target) break;
            auto entry = *due;
            now_ = std::max(now_, entry->due);
            entry->live = false;
            auto call = std::move(entry->call);
            call();
        }
        now_ = target;
    }

    // Calls still waiting to run.
    size_t waiting() const {
        return size_t(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->live; }));
    }

private:
    struct Entry {
        double due = 0;
        uint64_t order = 0;
        bool live = true;
        std::function<void()> call;
    };
    struct Handle final : Timer {
        explicit Handle(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        ~Handle() override { entry_->live = false; }
        std::shared_ptr<Entry> entry_;
    };

    double now_ = 1000; // far from 0, so nothing depends on a clock that starts there
    uint64_t next_ = 0;
    std::vector<std::shared_ptr<Entry>> entries_;
};

} // namespace vi::test
