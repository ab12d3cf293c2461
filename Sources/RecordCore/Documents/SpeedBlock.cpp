/*
 * Writes and reads a speed block as JSON, with the id carried as text and the reason as its raw
 * name from SpeedSegment.
 */
#include "RecordCore/Documents/SpeedBlock.h"

#include "RecordCore/Documents/JsonCoding.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vi {

void to_json(nlohmann::json& j, const SpeedBlock& b) {
    j = nlohmann::json{{"id", b.id.string()},
                       {"start", coding::finite(b.start, "start")},
                       {"end", coding::finite(b.end, "end")},
                       {"speed", coding::finite(b.speed, "speed")},
                       {"reason", std::string(SpeedSegment::rawValue(b.reason))}};
}

// A plain function instead of from_json, since SpeedBlock has no default constructor to fill. The
// id from the file is kept rather than replaced with a random one. An id or reason that does not
// parse throws DocumentError, while the times and speed are taken as given.
SpeedBlock speedBlockFromJson(const nlohmann::json& j) {
    coding::object(j, "a speed block");
    const auto id = Uuid::parse(coding::text(j, "id"));
    if (!id) throw DocumentError("member \"id\" is not a UUID");
    const auto reason = SpeedSegment::reasonFromRaw(coding::text(j, "reason"));
    if (!reason) throw DocumentError("member \"reason\" is not a known speed reason");
    return SpeedBlock(*id, coding::number(j, "start"), coding::number(j, "end"), coding::number(j, "speed"), *reason);
}

} // namespace vi
