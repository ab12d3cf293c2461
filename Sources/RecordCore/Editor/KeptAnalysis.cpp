/*
 * Keeps measured activity samples for a video and hands them back only while the video is
 * unchanged. Each save records the video's size and modification time from stat beside the
 * samples. load reads the stamp again and compares it with the stored one. Any difference, or any
 * read or parse failure, gives none, so the caller measures again.
 */
#include "RecordCore/Editor/KeptAnalysis.h"

#include "Platform/Desktop/AtomicFile.h"
#include "Platform/Desktop/ReadFile.h"
#include "RecordCore/Documents/JsonCoding.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>

namespace vi::KeptAnalysis {
namespace {

// What tells that a video changed: its size and its modification time to the nanosecond.
struct Stamp {
    std::uint64_t size = 0;
    // For example, 5 s and 250,000,000 ns after the epoch give 5,250,000,000.
    std::int64_t modified = 0; // nanoseconds since the epoch
    bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> stampOf(const std::filesystem::path& source) {
    struct stat status {};
    if (::stat(source.c_str(), &status) != 0) return std::nullopt;
    constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
    return Stamp{static_cast<std::uint64_t>(status.st_size),
                 static_cast<std::int64_t>(status.st_mtim.tv_sec) * nanosecondsPerSecond + status.st_mtim.tv_nsec};
}

} // namespace

std::optional<std::vector<ActivitySample>> load(const std::filesystem::path& folder, const std::filesystem::path& source) {
    const auto stamp = stampOf(source);
    // A video that cannot be stat'ed has no stamp to compare, so nothing kept for it is used.
    if (!stamp) return std::nullopt;
    const auto bytes = platform::readWholeFile(folder / fileName);
    if (!bytes) return std::nullopt;
    try {
        const nlohmann::json document = coding::parse(*bytes);
        coding::object(document, "kept analysis");
        const Stamp kept{document.at("size").get<std::uint64_t>(), document.at("modified").get<std::int64_t>()};
        // A change of even one nanosecond in modification time, or one byte in size, discards the
        // kept samples.
        if (kept != *stamp) return std::nullopt;
        std::vector<ActivitySample> samples;
        const nlohmann::json& list = coding::array(document, "samples");
        samples.reserve(list.size());
        // An element that does not convert throws, and the catch below turns that into none.
        for (const auto& element : list) samples.push_back(element.get<ActivitySample>());
        // An empty list counts as nothing kept, in line with save, which never writes one.
        if (samples.empty()) return std::nullopt;
        return samples;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void save(const std::filesystem::path& folder, const std::filesystem::path& source, const std::vector<ActivitySample>& samples) {
    const auto stamp = stampOf(source);
    // Without a stamp, or with no samples, nothing is written, so an older file stays as it is.
    if (!stamp || samples.empty()) return;
    try {
        const nlohmann::json document{{"size", stamp->size}, {"modified", stamp->modified}, {"samples", samples}};
        (void)platform::writeFileAtomically(folder / fileName, document.dump());
    } catch (const std::exception&) {
        // A sample that cannot be written (not finite) keeps nothing.
    }
}

} // namespace vi::KeptAnalysis
