/*
 * Builds the plan of a recording in two ways. With a project, the duration is clipped and the base
 * view size found. Speed segments are filled from the user's blocks or the detected speed-ups, the
 * project's removed ranges are laid in as cuts, and title and end holds are added. The user's zoom
 * blocks, or blocks made from detected shots, become the shots, and a crop first turns every input
 * into its cropped form. Without a project, detected speed-ups and shots are used directly; the
 * two auto functions hand detector results to the editor as blocks.
 */
#include "RecordCore/Planning/Planner.h"

#include "RecordCore/Planning/PlannerSpeed.h"
#include "RecordCore/Planning/PlannerZoom.h"

namespace vi::Planner {

namespace {

// Output seconds the picture stands almost still behind the title and the end card.
constexpr double titleHoldSeconds = 2.2;
// hold plays a held piece of source at holdPiece divided by these seconds, so that piece fills
// exactly this much output behind each card.
constexpr double endHoldSeconds = 2.8;
// Without a project the detector's speed cap is the project's default.
constexpr double defaultMaxSpeed = 40;

// The pointer points into the optional, so it is valid only while that optional lives; both calls
// below pass one that outlives the planning call.
const InputLog* pointer(const std::optional<InputLog>& log) { return log ? &*log : nullptr; }

// Keeps only segments faster than real time: fill restores real time in every gap, so real-time
// stretches need no block.
std::vector<SpeedBlock> fastBlocks(const std::vector<SpeedSegment>& segments) {
    std::vector<SpeedBlock> blocks;
    for (const SpeedSegment& segment : segments) {
        if (segment.speed > 1.0) blocks.emplace_back(segment.start, segment.end, segment.speed, segment.reason);
    }
    return blocks;
}

std::vector<SpeedBlock> speedBlocks(const Project& project, const SourceInfo& info,
                                    const std::vector<ActivitySample>& samples, const InputLog* log) {
    // Blocks the user set, even an empty list, replace detection outright; detection runs only
    // when there are none and waiting is skipped.
    if (project.speedBlocks) return *project.speedBlocks;
    if (!project.skipWaiting) return {};
    return fastBlocks(detail::speedSegments(info.duration, samples, log, project.maxSpeed));
}

std::vector<ZoomBlock> zoomBlocks(const Project& project, const SourceInfo& info,
                                  const std::vector<ActivitySample>& samples, const InputLog* log,
                                  detail::BaseSize base) {
    // Same precedence as for speed; detected shots are turned into blocks, so both kinds reach the
    // plan through shotsOfBlocks alike.
    if (project.zoomBlocks) return *project.zoomBlocks;
    if (!project.followAction) return {};
    const std::vector<Shot> shots = detail::findShots(info.duration, samples, log, base, true, project.maxZoom);
    return detail::blocksOfShots(shots, info.duration, base);
}

Plan planCropped(SourceInfo info, const std::vector<ActivitySample>& samples, const InputLog* log,
                 const Project& project, double viewportAspect) {
    info.duration = detail::plannable(info.duration);
    const detail::BaseSize base = detail::baseSize(viewportAspect, info);

    // Order matters: fill covers the whole duration, remove splits it around the removed ranges,
    // and the holds then pick the first and last segments that are not cuts.
    std::vector<SpeedSegment> segments = detail::fill(speedBlocks(project, info, samples, log), info.duration);
    segments = detail::remove(project.removed(info.duration), segments);
    // A hidden or empty title adds no hold, which samePlanInputs mirrors by comparing only whether
    // each card is there.
    if (project.showTitle && !project.title.empty()) segments = detail::hold(std::move(segments), true, titleHoldSeconds);
    if (project.showEnd && !project.endTitle.empty()) segments = detail::hold(std::move(segments), false, endHoldSeconds);

    std::vector<Shot> shots = detail::shotsOfBlocks(zoomBlocks(project, info, samples, log, base), base);
    return Plan{info, std::move(segments), std::move(shots), base.w, base.h, project.crop};
}

} // namespace

Plan plan(const SourceInfo& info, const std::vector<ActivitySample>& samples, const std::optional<InputLog>& log,
          const Project& project, double viewportAspect) {
    // Without a crop the inputs are used as they are, saving a copy of the whole log per plan.
    if (!project.crop) return planCropped(info, samples, pointer(log), project, viewportAspect);
    const Project::Cropped cropped = project.cropped(info, samples, log);
    return planCropped(cropped.info, cropped.samples, pointer(cropped.log), project, viewportAspect);
}

// Any new field that planCropped reads must be compared here too, or editing it would leave the
// old plan in place.
bool samePlanInputs(const Project& a, const Project& b) {
    // What planCropped reads (the titles only as there or not), then the window's aspect.
    return a.speedBlocks == b.speedBlocks && a.skipWaiting == b.skipWaiting && a.maxSpeed == b.maxSpeed &&
           a.zoomBlocks == b.zoomBlocks && a.followAction == b.followAction && a.maxZoom == b.maxZoom &&
           a.cuts == b.cuts && a.trimStart == b.trimStart && a.trimEnd == b.trimEnd &&
           (a.showTitle && !a.title.empty()) == (b.showTitle && !b.title.empty()) &&
           (a.showEnd && !a.endTitle.empty()) == (b.showEnd && !b.endTitle.empty()) && a.crop == b.crop &&
           a.format == b.format && a.padding == b.padding;
}

// No user blocks, cuts or holds here; the detector's segments are used as they come.
Plan plan(const SourceInfo& info, const std::vector<ActivitySample>& samples, const std::optional<InputLog>& log,
          const PlanOptions& options) {
    SourceInfo source = info;
    source.duration = detail::plannable(info.duration);
    const detail::BaseSize base = detail::baseSize(options.viewportAspect, source);
    std::vector<SpeedSegment> segments;
    if (options.skipWaiting) {
        segments = detail::speedSegments(source.duration, samples, pointer(log), defaultMaxSpeed);
    } else if (source.duration > detail::emptyLength) {
        // Without detection one real-time segment covers the source; a duration not above
        // emptyLength leaves the plan with no segments.
        segments.push_back({0, source.duration, 1.0, SpeedSegment::Reason::normal});
    }
    std::vector<Shot> shots =
        detail::findShots(source.duration, samples, pointer(log), base, options.autoZoom, options.maxZoom);
    return Plan{source, std::move(segments), std::move(shots), base.w, base.h, std::nullopt};
}

std::vector<SpeedBlock> autoSpeedBlocks(double duration, const std::vector<ActivitySample>& samples,
                                        const std::optional<InputLog>& log, double maxSpeed) {
    return fastBlocks(detail::speedSegments(duration, samples, pointer(log), maxSpeed));
}

std::vector<ZoomBlock> autoZoomBlocks(const SourceInfo& info, const std::vector<ActivitySample>& samples,
                                      const std::optional<InputLog>& log, double viewportAspect, double maxZoom) {
    // The duration is clipped as in plan, so the blocks line up with the plan's timeline.
    const double duration = detail::plannable(info.duration);
    const detail::BaseSize base = detail::baseSize(viewportAspect, info);
    const std::vector<Shot> shots = detail::findShots(duration, samples, pointer(log), base, true, maxZoom);
    return detail::blocksOfShots(shots, duration, base);
}

} // namespace vi::Planner
