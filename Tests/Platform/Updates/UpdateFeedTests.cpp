/*
 * Tests the update feed parser and the choice of update. parseUpdateFeed turns JSON text plus the
 * feed's own URL into either an UpdateFeed or an error string. chooseUpdate then picks one item
 * from a parsed feed, given the running version and the allowed channels. The helpers build one
 * good item whose fields can be overridden or extended, so each case varies only the field under
 * study. parsed() records a failure when the parser returns an error, then carries on with an
 * empty feed, so later size checks fail instead of crashing.
 */
#include "Platform/Updates/UpdateFeed.h"

#include "Support/UpdateFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vi::platform::updates {
namespace {

// Relative item URLs are resolved against this address; the expected URLs in the first test follow
// from its directory part.
constexpr const char* feedUrl = "https://updates.example.org/app/feed.json";

// Filler bytes of crypto_sign_BYTES length, the size of a detached signature, so the parser
// accepts the field even though it signs nothing.
std::string signatureText() { return encodeBase64(std::string(crypto_sign_BYTES, 's')); }

std::string itemJson(const std::string& fields) {
    // Every required field is present; extra fields go after the signature, so a repeated key
    // there overrides the earlier one.
    return R"({"version":"110","displayVersion":"1.1","url":"r/110.tar.zst","length":1000,"installedSize":5000,"signature":")" +
           signatureText() + "\"" + (fields.empty() ? "" : "," + fields) + "}";
}

UpdateFeed parsed(const std::string& json) {
    auto result = parseUpdateFeed(json, feedUrl);
    EXPECT_TRUE(std::holds_alternative<UpdateFeed>(result)) << json;
    // Falling back to an empty feed lets the caller's assertions report the failure instead of
    // std::get throwing.
    return std::holds_alternative<UpdateFeed>(result) ? std::get<UpdateFeed>(result) : UpdateFeed{};
}

TEST(UpdateFeed, ReadsWellFormedItemsAndResolvesRelativeUrls) {
    // Unknown keys, both at feed level and at item level, must be ignored rather than rejected.
    const UpdateFeed feed = parsed(R"({"title":"ignored","items":[)" + itemJson(R"("notes":"ignored too")") + "]}");
    ASSERT_EQ(feed.items.size(), 1u);
    const UpdateItem& item = feed.items[0];
    EXPECT_EQ(item.version, "110");
    EXPECT_EQ(item.displayVersion, "1.1");
    EXPECT_EQ(item.url, "https://updates.example.org/app/r/110.tar.zst");
    EXPECT_EQ(item.length, 1000u);
    EXPECT_EQ(item.installedSize, 5000u);
    // An item with no channel key holds nullopt, and chooseUpdate takes such items even with no
    // channels allowed.
    EXPECT_EQ(item.channel, std::nullopt);
    ASSERT_TRUE(item.signature);

    struct Url {
        const char* given;
        const char* resolved;
    };
    // A root-relative path replaces the whole path, a ../ path climbs out of the feed's directory,
    // and an absolute URL is kept as given.
    for (const Url& url : {Url{"/top.tar.zst", "https://updates.example.org/top.tar.zst"},
                           Url{"../up.tar.zst", "https://updates.example.org/up.tar.zst"},
                           Url{"https://cdn.example.org/x.tar.zst", "https://cdn.example.org/x.tar.zst"}}) {
        auto json = itemJson("");
        // Only the url value is swapped; the signature and sizes of the good item stay.
        json.replace(json.find("r/110.tar.zst"), std::strlen("r/110.tar.zst"), url.given);
        const UpdateFeed resolved = parsed(R"({"items":[)" + json + "]}");
        ASSERT_EQ(resolved.items.size(), 1u);
        EXPECT_EQ(resolved.items[0].url, url.resolved);
    }
}

TEST(UpdateFeed, SkipsMalformedItemsWithoutCountingThem) {
    // Each replaces or adds one field of an otherwise good item.
    const char* broken[] = {
        R"("version":110)",                 // wrong type
        R"("version":"1.1b")",              // not a build number
        R"("displayVersion":"")",
        R"("url":7)",
        R"("url":"")",
        R"("length":-5)",
        R"("length":1.5)",
        R"("length":0)",
        R"("length":1e300)",                // huge
        R"("length":18446744073709551615)", // beyond the archive limit
        R"("length":999999999999999999999999)",
        R"("installedSize":2000000000)",    // beyond the unpacked limit
        R"("signature":"@@@")",
        R"("signature":"c2hvcnQ=")",        // too short to be a signature
        R"("channel":1)",
    };
    for (const char* field : broken) {
        std::string bad = itemJson("");
        // JSON objects take the last of two equal keys, so appending overrides.
        bad.insert(bad.size() - 1, std::string(",") + field);
        // Each feed holds one good item, the broken one and three entries that are not objects.
        // Exactly one item must survive, so neither the broken item nor the stray values count,
        // and none of them makes the whole feed fail.
        const UpdateFeed feed = parsed(R"({"items":[)" + itemJson("") + "," + bad + ",17,\"x\",null]}");
        EXPECT_EQ(feed.items.size(), 1u) << field;
    }
    // Without a signature an item is well formed (the engine refuses to fetch it).
    const UpdateFeed feed = parsed(
        R"({"items":[{"version":"110","displayVersion":"1.1","url":"a","length":1,"installedSize":1}]})");
    ASSERT_EQ(feed.items.size(), 1u);
    EXPECT_FALSE(feed.items[0].signature);
}

TEST(UpdateFeed, RefusesFeedsThatAreNotFeeds) {
    const std::string tooMany = [] {
        std::string items;
        for (int i = 0; i < 1001; ++i) {
            // Appended piece by piece: `"," + std::string("{}")` is taken by GCC 12 for an
            // overlapping copy once optimised (-Wrestrict).
            if (i > 0) items += ',';
            items += "{}";
        }
        return R"({"items":[)" + items + "]}";
    }();
    for (const std::string& bad : {std::string("{"), std::string("[]"), std::string("{\"items\":{}}"),
                                   std::string("{}"), std::string("null"), std::string(maxFeedBytes + 1, ' '),
                                   tooMany}) {
        // Each must give an error string: broken JSON, a top-level array, items that is not an
        // array, no items key, null, text one byte over maxFeedBytes even though it is only
        // spaces, and 1001 entries.
        EXPECT_TRUE(std::holds_alternative<std::string>(parseUpdateFeed(bad, feedUrl))) << bad.substr(0, 40);
    }
    // An empty items array is a valid feed, unlike a missing one.
    EXPECT_TRUE(parsed(R"({"items":[]})").items.empty());
}

TEST(UpdateFeed, ChoosesTheHighestNewerItemOfAnAllowedChannel) {
    // Only the versions and channel matter to chooseUpdate; an empty channel string leaves the
    // channel unset.
    const auto item = [](const char* version, const char* channel) {
        UpdateItem result;
        result.version = version;
        result.displayVersion = version;
        if (*channel != '\0') {
            result.channel = channel;
        }
        return result;
    };
    // The items are not in version order, so the choice cannot rest on position.
    const UpdateFeed feed{{item("105", ""), item("120", "beta"), item("110", ""), item("130", "nightly"),
                           item("90", "")}};
    const std::set<std::string> none;
    const std::set<std::string> beta{"beta"};
    struct Case {
        const char* current;
        const std::set<std::string>* channels;
        const char* chosen; // empty: none
    };
    // With no channels, 120 (beta) and 130 (nightly) are out, so 110 is the highest. With beta
    // allowed, 120 wins, but 130 still stays out because nightly is not in the set.
    const Case cases[] = {
        {"100", &none, "110"},
        {"100", &beta, "120"}, // early updates on
        {"110", &none, ""},    // equal is not newer
        {"115", &none, ""},
        {"115", &beta, "120"},
        {"200", &beta, ""},    // older items never
        {"1.0b", &beta, ""},   // an unreadable own version takes nothing
    };
    for (const Case& c : cases) {
        const auto chosen = chooseUpdate(feed, c.current, *c.channels);
        EXPECT_EQ(chosen ? chosen->version : std::string(), c.chosen) << c.current << " with " << c.channels->size();
    }
}

} // namespace
} // namespace vi::platform::updates
