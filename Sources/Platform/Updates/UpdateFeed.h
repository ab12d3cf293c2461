#pragma once

#include "Platform/Updates/UpdateItem.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vi::platform::updates {

// Limits that keep a hostile or broken feed from costing memory, disk or time.
inline constexpr std::uint64_t maxFeedBytes = 1ULL << 20;       // a feed is a few hundred bytes per release
inline constexpr std::size_t maxFeedItems = 1000;              // decades of releases
inline constexpr std::uint64_t maxArchiveBytes = 512ULL << 20; // many times today's archive
inline constexpr std::uint64_t maxInstalledBytes = 1ULL << 30; // the unpacked tree, likewise

struct UpdateFeed {
    std::vector<UpdateItem> items; // the well-formed items, in the feed's order
};

// Reads the feed's JSON. Items that are not well formed (a missing or mistyped field, an
// unusable URL, a size beyond the limits, a bad signature text) are skipped and not counted;
// unknown keys are ignored. The error text is for people.
std::variant<UpdateFeed, std::string> parseUpdateFeed(std::string_view json, std::string_view feedUrl);

// The highest item newer than `currentVersion` whose channel is none or one of `allowedChannels`.
std::optional<UpdateItem> chooseUpdate(const UpdateFeed& feed, std::string_view currentVersion,
                                       const std::set<std::string>& allowedChannels);

} // namespace vi::platform::updates
