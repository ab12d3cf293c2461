/*
 * An LRU map from a file's identity to its preview, under one mutex. entries_ holds each preview
 * with an iterator into order_, which is kept most recently used first. A hit moves its key to the
 * front in constant time, and overflow drops keys from the back.
 */
#include "RecordCore/Session/ThumbnailCache.h"

#include <sys/stat.h>

#include <algorithm>

namespace vi {

// A capacity of 0 is raised to 1.
ThumbnailCache::ThumbnailCache(std::size_t capacity) : capacity_(std::max<std::size_t>(1, capacity)) {}

ThumbnailCache& ThumbnailCache::shared() {
    static ThumbnailCache cache;
    return cache;
}

std::optional<ThumbnailCache::Key> ThumbnailCache::keyOf(const std::filesystem::path& video) {
    struct stat status {};
    if (::stat(video.c_str(), &status) != 0) {
        return std::nullopt;
    }
    constexpr std::int64_t nsPerSecond = 1'000'000'000;
    // Example: an mtime of 12 s and 5 ns gives 12,000,000,005 ns.
    return Key{video, static_cast<std::uintmax_t>(status.st_size),
               static_cast<std::int64_t>(status.st_mtim.tv_sec) * nsPerSecond + status.st_mtim.tv_nsec};
}

std::optional<VideoPreview> ThumbnailCache::find(const Key& key) {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return std::nullopt;
    }
    order_.splice(order_.begin(), order_, found->second.used);
    return found->second.preview;
}

void ThumbnailCache::store(const Key& key, VideoPreview preview) {
    const std::lock_guard lock(mutex_);
    // Counted before the lookup, so replacing an existing key also counts as a store.
    ++stored_;
    if (const auto found = entries_.find(key); found != entries_.end()) {
        found->second.preview = std::move(preview);
        order_.splice(order_.begin(), order_, found->second.used);
        return;
    }
    order_.push_front(key);
    entries_.emplace(key, Entry{std::move(preview), order_.begin()});
    // The key just added is at the front, so with a capacity of at least 1 it is never the one
    // dropped.
    while (entries_.size() > capacity_) {
        entries_.erase(order_.back());
        order_.pop_back();
    }
}

std::size_t ThumbnailCache::stored() const {
    const std::lock_guard lock(mutex_);
    return stored_;
}

std::size_t ThumbnailCache::size() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

} // namespace vi
