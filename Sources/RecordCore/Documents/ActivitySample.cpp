/*
 * Converts activity samples to and from JSON, and reads or writes whole lists of them as files.
 * decodeList parses the bytes, insists on an array and decodes each element through from_json;
 * loadList reads the file and hands its bytes to decodeList; saveList encodes through to_json and
 * writes atomically. Read, write and decoding failures come out as DocumentError.
 */
#include "RecordCore/Documents/ActivitySample.h"

#include "Platform/Desktop/AtomicFile.h"
#include "Platform/Desktop/ReadFile.h"
#include "RecordCore/Documents/JsonCoding.h"

#include <nlohmann/json.hpp>

namespace vi {

void to_json(nlohmann::json& j, const ActivitySample& s) {
    j = nlohmann::json{{"t", coding::finite(s.t, "t")}, {"energy", coding::finite(s.energy, "energy")}};
    if (s.focus) j["focus"] = *s.focus;
}

void from_json(const nlohmann::json& j, ActivitySample& s) {
    coding::object(j, "an activity sample");
    s.t = coding::number(j, "t");
    s.energy = coding::number(j, "energy");
    // Cleared first so a reused sample does not keep an earlier focus when "focus" is absent.
    s.focus.reset();
    if (coding::present(j, "focus")) s.focus = j["focus"].get<NRect>();
}

std::vector<ActivitySample> ActivitySample::decodeList(std::string_view bytes) {
    const nlohmann::json document = coding::parse(bytes);
    if (!document.is_array()) throw DocumentError("the activity document is not a JSON array");
    std::vector<ActivitySample> samples;
    samples.reserve(document.size());
    // One bad element makes the whole decode throw; no partial list is returned.
    for (const auto& element : document) samples.push_back(element.get<ActivitySample>());
    return samples;
}

std::string ActivitySample::encodeList(const std::vector<ActivitySample>& samples) {
    return nlohmann::json(samples).dump();
}

std::vector<ActivitySample> ActivitySample::loadList(const std::filesystem::path& file) {
    const auto bytes = platform::readWholeFile(file);
    if (!bytes) throw DocumentError("cannot read " + file.string());
    return decodeList(*bytes);
}

void ActivitySample::saveList(const std::filesystem::path& file, const std::vector<ActivitySample>& samples) {
    const std::string bytes = encodeList(samples);
    if (const auto written = platform::writeFileAtomically(file, bytes); !written) {
        throw DocumentError("cannot write " + file.string() + ": " + written.error);
    }
}

} // namespace vi
