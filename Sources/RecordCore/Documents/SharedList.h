#pragma once

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vi {

// A list that copies of a value share until one of them changes it. The editor keeps a project per
// undo step and hands copies to its planning, preview and save workers; with the lists shared, such
// a copy costs a few pointers instead of every caption word and block.
//
// Reads see a const vector (the list converts to one, and offers the usual read-only members).
// Changes go through `edit()`, which first gives this list a buffer of its own when another copy
// still holds the current one. Copies may live on different threads: the buffer is never changed
// while shared, and its owner count is atomic.
template <typename T>
class SharedList {
public:
    using value_type = T;
    using size_type = typename std::vector<T>::size_type;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator; // reads only: changes go through edit()

    SharedList() noexcept = default;
    // Implicit, so a vector or a braced list is assigned to a list field as before.
    SharedList(std::vector<T> items) : buffer_(new Buffer{std::move(items)}) {}
    SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) {}

    SharedList(const SharedList& other) noexcept : buffer_(other.buffer_) {
        // Relaxed is enough to take a share: the taker already sees the buffer through `other`.
        if (buffer_) buffer_->owners.fetch_add(1, std::memory_order_relaxed);
    }
    SharedList(SharedList&& other) noexcept : buffer_(std::exchange(other.buffer_, nullptr)) {}
    SharedList& operator=(SharedList other) noexcept {
        std::swap(buffer_, other.buffer_);
        return *this;
    }
    ~SharedList() { release(); }

    const std::vector<T>& items() const noexcept { return buffer_ ? buffer_->items : noItems(); }
    operator const std::vector<T>&() const noexcept { return items(); }

    // The list to change in place, made this list's own first if another copy holds it.
    std::vector<T>& edit() {
        if (!buffer_) {
            buffer_ = new Buffer{};
        } else if (buffer_->owners.load(std::memory_order_acquire) != 1) {
            // Acquire pairs with the release in another copy's release(): when the count reads 1,
            // every read that copy made of the buffer is finished before this list writes to it.
            Buffer* own = new Buffer{buffer_->items};
            release();
            buffer_ = own;
        }
        return buffer_->items;
    }

    // Whether the two hold the very same buffer (two empty lists that never had one count too).
    bool sharesWith(const SharedList& other) const noexcept { return buffer_ == other.buffer_; }

    const_iterator begin() const noexcept { return items().begin(); }
    const_iterator end() const noexcept { return items().end(); }
    size_type size() const noexcept { return items().size(); }
    bool empty() const noexcept { return items().empty(); }
    const T& operator[](size_type i) const { return items()[i]; }
    const T& front() const { return items().front(); }
    const T& back() const { return items().back(); }

    // A shared buffer is equal to itself without looking at its items; otherwise item by item.
    friend bool operator==(const SharedList& a, const SharedList& b) {
        return a.buffer_ == b.buffer_ || a.items() == b.items();
    }
    friend bool operator==(const SharedList& a, const std::vector<T>& b) { return a.items() == b; }

private:
    struct Buffer {
        std::vector<T> items;
        std::atomic<long> owners{1};
    };

    void release() noexcept {
        // Release so that this copy's reads happen before another copy's in-place edit, acquire
        // so that the last owner sees every copy's reads finished before it frees the buffer.
        if (buffer_ && buffer_->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) delete buffer_;
        buffer_ = nullptr;
    }

    static const std::vector<T>& noItems() noexcept {
        static const std::vector<T> none;
        return none;
    }

    Buffer* buffer_ = nullptr; // none: the empty list
};

} // namespace vi
