/*
 * Writes and reads a time range as a JSON object of two numbers.
 */
#include "RecordCore/Documents/TimeRange.h"

#include "RecordCore/Documents/JsonCoding.h"

#include <nlohmann/json.hpp>

namespace vi {

void to_json(nlohmann::json& j, const TimeRange& r) {
    j = nlohmann::json{{"start", coding::finite(r.start, "start")}, {"end", coding::finite(r.end, "end")}};
}

void from_json(const nlohmann::json& j, TimeRange& r) {
    coding::object(j, "a time range");
    // Uses stored rather than the two-argument constructor, so a range written reversed comes back
    // reversed instead of reordered.
    r = TimeRange::stored(coding::number(j, "start"), coding::number(j, "end"));
}

} // namespace vi
