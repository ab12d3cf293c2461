// Edits of the timeline, the format bar, the looks menu, the block panels and the smart edits.
#include "RecordCore/Edits/Edits.h"
#include "RecordCore/Edits/EditsSupport.h"
#include "RecordCore/Look/OutputFormat.h"

#include <algorithm>

namespace vi::Edits {

using namespace detail;

// Only what OutputFormat::fromRawValue accepts is stored; the raw string is kept, not the parsed
// format.
void format(EditorModel& model, const std::string& format) {
    if (!OutputFormat::fromRawValue(format)) {
        model.diagnose("editor: refused the unknown format \"" + format + "\"");
        return;
    }
    setField(model, nullptr, &Project::format, format);
}

void applyLook(EditorModel& model, const LookPreset& look) {
    // Only these five numbers are checked, and one that is not finite refuses the whole look. The
    // optional fields are copied as they are, so a look without a wallpaper clears the project's.
    for (double value : {look.backgroundBlur, look.padding, look.radius, look.shadow, look.cursorSize})
        if (!finite(model, "a look with a number", value)) return;
    model.update(std::nullopt, [&](Project& project) {
        project.wallpaperPreset = look.wallpaperPreset;
        project.wallpaper = look.wallpaper;
        project.solidColor = look.solidColor;
        project.backdrop = look.backdrop;
        project.backgroundBlur = look.backgroundBlur;
        project.padding = look.padding;
        project.radius = look.radius;
        project.shadow = look.shadow;
        project.cursorSize = look.cursorSize;
    });
}

void trimStart(EditorModel& model, double t, double upper) {
    // The bound is checked too, so a NaN bound cannot reach the min below.
    if (!finite(model, "a start trim", t) || !finite(model, "a start trim bound", upper)) return;
    const double duration = model.info().duration;
    // Example: duration 60, t 70, upper 55 gives min(60, 55) = 55. If upper is negative, the max
    // turns the result into 0.
    const double start = std::max(0.0, std::min(std::clamp(t, 0.0, duration), upper));
    setField(model, "trimStart", &Project::trimStart, start);
}

void trimEnd(EditorModel& model, double t) {
    if (!finite(model, "an end trim", t)) return;
    const double duration = model.info().duration;
    model.update("trimEnd", [&](Project& project) {
        // trimStart is read inside the update, so the end keeps at least shortestTrimmedClip after
        // the current start. That can push end past the duration, where the snap below clears it.
        const double end = std::max(std::clamp(t, 0.0, duration), project.trimStart + shortestTrimmedClip);
        // Example: with the end inside endTrimSnap of the duration, trimEnd becomes none, which
        // means no end trim.
        project.trimEnd = end < duration - endTrimSnap ? std::optional(end) : std::nullopt;
    });
}

namespace {

std::string edgeLabel(const char* kind, bool left, const Uuid& id) {
    // Example: kind "s-" with left gives "s-l-" followed by the id, so each block's two edges and
    // its zoom level all carry different labels.
    return std::string(kind) + (left ? "l-" : "r-") + id.string();
}

} // namespace

void speedEdge(EditorModel& model, const Uuid& id, bool left, double t) {
    if (!finite(model, "a speed block edge", t)) return;
    const double at = std::clamp(t, 0.0, model.info().duration);
    // Only the dragged edge moves; nothing here keeps start before end.
    model.editSpeed(id, edgeLabel("s-", left, id), [&](SpeedBlock& block) { (left ? block.start : block.end) = at; });
}

void zoomEdge(EditorModel& model, const Uuid& id, bool left, double t) {
    if (!finite(model, "a zoom block edge", t)) return;
    const double at = std::clamp(t, 0.0, model.info().duration);
    model.editZoom(id, edgeLabel("z-", left, id), [&](ZoomBlock& block) { (left ? block.start : block.end) = at; });
}

void zoomAim(EditorModel& model, const Uuid& id, double x, double y, double width, double height) {
    if (!finite(model, "a zoom aim", x) || !finite(model, "a zoom aim", y)) return;
    if (!(width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height))) {
        model.diagnose("editor: refused a zoom aim on a thumbnail with no size");
        return;
    }
    model.editZoom(id, "aim-" + id.string(), [&](ZoomBlock& block) {
        // The aim is stored as a fraction of the thumbnail, 0 to 1 for a point inside it; a point
        // outside is not clamped.
        block.x = x / width;
        block.y = y / height;
    });
}

void zoomLevel(EditorModel& model, const Uuid& id, double zoom) {
    if (!finite(model, "a zoom", zoom)) return;
    model.editZoom(id, "z-" + id.string(), [&](ZoomBlock& block) { block.zoom = zoom; });
}

void speedChip(EditorModel& model, const Uuid& id, double speed) {
    if (!finite(model, "a speed", speed)) return;
    // No label, and the reason becomes manual, so the block counts as hand-made from then on.
    model.editSpeed(id, std::nullopt, [&](SpeedBlock& block) {
        block.speed = speed;
        block.reason = SpeedSegment::Reason::manual;
    });
}

void maxSpeed(EditorModel& model, double speed) {
    // Example: a cap of 0.5 is stored as 1.0 (lowestCap).
    if (finite(model, "a speed cap", speed)) setField(model, "maxSpeed", &Project::maxSpeed, std::max(speed, lowestCap));
}

void maxZoom(EditorModel& model, double zoom) {
    if (finite(model, "a zoom cap", zoom)) setField(model, "maxZoom", &Project::maxZoom, std::max(zoom, lowestCap));
}

void motion(EditorModel& model, const std::string& motion) { setField(model, nullptr, &Project::motion, motion); }

// Switching a smart edit either way drops the hand-made blocks: the planner derives them again.
void skipWaiting(EditorModel& model, bool on) {
    model.update(std::nullopt, [&](Project& project) {
        project.skipWaiting = on;
        // Dropping the blocks leaves none stored at all.
        project.speedBlocks.reset();
    });
}

void followAction(EditorModel& model, bool on) {
    model.update(std::nullopt, [&](Project& project) {
        project.followAction = on;
        project.zoomBlocks.reset();
    });
}

void backToAutomatic(EditorModel& model) {
    // Two separate model calls, which is why the header counts two undo steps.
    model.resetSpeed();
    model.resetZoom();
}

} // namespace vi::Edits
