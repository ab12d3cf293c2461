/*
 * Turns the update feed's JSON text into a list of well-formed releases and picks the one to
 * offer. parseUpdateFeed checks the text's size, its JSON shape and the item count, then hands
 * each entry to parseItem, which reads typed fields through stringField and sizeField, resolves
 * the download address against the feed's own address with resolvedUrl, and drops the entry on any
 * failure. chooseUpdate then walks the kept items in feed order, filtering them by channel and
 * ranking them with compareVersions.
 */
#include "Platform/Updates/UpdateFeed.h"

#include "Platform/Updates/UpdateVersion.h"

#include <QUrl>
#include <nlohmann/json.hpp>

namespace vi::platform::updates {

namespace {

using nlohmann::json;

// A key that is present but holds another JSON type counts as absent, so a number such as 110 for
// "version" is refused rather than converted.
std::optional<std::string> stringField(const json& item, const char* key) {
    const auto found = item.find(key);
    if (found == item.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// A positive whole number no larger than `limit`; floats and negatives are not sizes.
std::optional<std::uint64_t> sizeField(const json& item, const char* key, std::uint64_t limit) {
    const auto found = item.find(key);
    // The nlohmann parser stores integers written without sign or fraction as unsigned, so "-5"
    // and "1.5" fail here and a 0 is refused just below.
    if (found == item.end() || !found->is_number_unsigned()) {
        return std::nullopt;
    }
    const auto value = found->get<std::uint64_t>();
    // For example, with the 512 MiB archive limit, 536870913 is refused and 536870912 passes.
    if (value == 0 || value > limit) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> resolvedUrl(std::string_view relative, std::string_view feedUrl) {
    const QUrl base(QString::fromUtf8(feedUrl.data(), static_cast<qsizetype>(feedUrl.size())), QUrl::StrictMode);
    const QUrl reference(QString::fromUtf8(relative.data(), static_cast<qsizetype>(relative.size())), QUrl::StrictMode);
    // Both URLs are parsed before the check. An empty reference is refused because it would
    // resolve to the feed's own address.
    if (relative.empty() || !base.isValid() || !reference.isValid()) {
        return std::nullopt;
    }
    const QUrl url = base.resolved(reference);
    // A result without a host, such as a "file:" URL, is refused.
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url.toString(QUrl::FullyEncoded).toStdString();
}

std::optional<UpdateItem> parseItem(const json& entry, std::string_view feedUrl) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    UpdateItem item;
    auto version = stringField(entry, "version");
    auto displayVersion = stringField(entry, "displayVersion");
    auto url = stringField(entry, "url");
    auto length = sizeField(entry, "length", maxArchiveBytes);
    auto installedSize = sizeField(entry, "installedSize", maxInstalledBytes);
    // isValidVersion here guarantees that every kept item's version compares without failing in
    // chooseUpdate.
    if (!version || !isValidVersion(*version) || !displayVersion || displayVersion->empty() || !url || !length ||
        !installedSize) {
        return std::nullopt;
    }
    auto resolved = resolvedUrl(*url, feedUrl);
    if (!resolved) {
        return std::nullopt;
    }
    // A "channel" key that holds anything but a string, null included, makes the item malformed
    // rather than putting it on the default channel.
    if (entry.contains("channel")) {
        auto channel = stringField(entry, "channel");
        if (!channel) {
            return std::nullopt;
        }
        item.channel = std::move(channel);
    }
    // An item without a signature is well formed (it is counted); the engine refuses to fetch
    // it. A signature that is there but unreadable makes the item malformed.
    if (entry.contains("signature")) {
        const auto text = stringField(entry, "signature");
        // A non-string value and base64 of the wrong length both end as no signature, and so as a
        // malformed item.
        auto signature = text ? signatureFromBase64(*text) : std::nullopt;
        if (!signature) {
            return std::nullopt;
        }
        item.signature = signature;
    }
    item.version = std::move(*version);
    item.displayVersion = std::move(*displayVersion);
    item.url = std::move(*resolved);
    item.length = *length;
    item.installedSize = *installedSize;
    return item;
}

} // namespace

// The size is checked before parsing, so an oversized text never reaches the JSON parser.
std::variant<UpdateFeed, std::string> parseUpdateFeed(std::string_view text, std::string_view feedUrl) {
    if (text.size() > maxFeedBytes) {
        return std::string("The update feed is too large.");
    }
    // With no callback and exceptions turned off, bad JSON yields a discarded value instead of
    // throwing.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return std::string("The update feed is not readable.");
    }
    const auto items = document.find("items");
    if (items == document.end() || !items->is_array()) {
        return std::string("The update feed lists no releases.");
    }
    // The limit counts the raw array, including entries that parseItem will later skip.
    if (items->size() > maxFeedItems) {
        return std::string("The update feed lists too many releases.");
    }
    UpdateFeed feed;
    // Bad entries are skipped silently. A feed whose entries all fail still parses, with no items.
    for (const json& entry : *items) {
        if (auto item = parseItem(entry, feedUrl)) {
            feed.items.push_back(std::move(*item));
        }
    }
    return feed;
}

std::optional<UpdateItem> chooseUpdate(const UpdateFeed& feed, std::string_view currentVersion,
                                       const std::set<std::string>& allowedChannels) {
    const UpdateItem* best = nullptr;
    for (const UpdateItem& item : feed.items) {
        // An item without a channel always passes. With an empty set, only channel-less items
        // remain.
        if (item.channel && !allowedChannels.contains(*item.channel)) {
            continue;
        }
        // If currentVersion is not valid, the comparison gives none, which becomes 0, so every
        // item is skipped and nothing is offered.
        if (compareVersions(item.version, currentVersion).value_or(0) <= 0) {
            continue;
        }
        // Only a strictly higher version replaces the best, so of "110" and "110.0" the first in
        // feed order wins. With current "100" and items "105", "110", "110.0", the result is
        // "110".
        if (best == nullptr || compareVersions(item.version, best->version).value_or(0) > 0) {
            best = &item;
        }
    }
    // best points into feed.items, so the chosen item is copied out.
    return best != nullptr ? std::optional(*best) : std::nullopt;
}

} // namespace vi::platform::updates
