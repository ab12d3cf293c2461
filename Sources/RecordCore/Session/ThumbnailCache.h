#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <optional>

namespace vi {

// What a list shows of one video: its thumbnail (none when it cannot be made) and its length
// in seconds (0 when it cannot be read).
struct VideoPreview {
    std::optional<QImage> thumbnail;
    double duration = 0;
};

// The previews already made, kept in memory by the video's path, size and modification time,
// so showing a list again decodes nothing while a file rewritten in place is made again. A
// failure is kept as well: the same bytes fail the same way. Safe to use from any thread.
class ThumbnailCache {
public:
    struct Key {
        std::filesystem::path video;
        std::uintmax_t size = 0;
        std::int64_t modifiedNs = 0;
        auto operator<=>(const Key&) const = default;
    };

    // Enough for a large library's every row; beyond it the least recently used go (a
    // thumbnail is up to 320×200, about 250 kB).
    static constexpr std::size_t defaultCapacity = 512;

    explicit ThumbnailCache(std::size_t capacity = defaultCapacity);

    // The one cache of the application's lists.
    static ThumbnailCache& shared();

    // The video's key as it is on disk now; none when it cannot be read (nothing is cached).
    static std::optional<Key> keyOf(const std::filesystem::path& video);

    std::optional<VideoPreview> find(const Key& key);
    void store(const Key& key, VideoPreview preview);

    // How many previews were stored: each one is a decode.
    std::size_t stored() const;
    std::size_t size() const;

private:
    using Order = std::list<Key>;
    struct Entry {
        VideoPreview preview;
        Order::iterator used;
    };

    mutable std::mutex mutex_;
    std::size_t capacity_;
    std::map<Key, Entry> entries_;
    Order order_; // most recently used first
    std::size_t stored_ = 0;
};

} // namespace vi
