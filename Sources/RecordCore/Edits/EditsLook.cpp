// Edits of the inspector's look panels: background, frame and crop, pointer, camera, captions,
// text and cards.
#include "RecordCore/Edits/Edits.h"
#include "RecordCore/Edits/EditsSupport.h"
#include "RecordCore/Look/ColorText.h"
#include "RecordCore/Look/Look.h"

#include <algorithm>

namespace vi::Edits {

using namespace detail;

namespace {

// A default-constructed Project; the reset functions below copy their values from it, so a reset
// puts back what a new project starts with.
const Project defaults;

// The colour text of a swatch or the picker; a background source replaces the other two.
void setSolidColor(EditorModel& model, const char* label, const std::string& color) {
    // Look::rgb alone decides whether the colour text can be read; text it rejects leaves the
    // project untouched and only writes a diagnostic line.
    if (!Look::rgb(color)) {
        model.diagnose("editor: refused the colour \"" + color + "\"");
        return;
    }
    // A null label becomes no label, so each swatch click is an update of its own; anyColor passes
    // "solid", so every update of one picker drag carries the same label.
    model.update(labelled(label), [&](Project& project) {
        project.solidColor = color;
        // Clearing the preset and the wallpaper leaves the colour as the only one of the three
        // sources set; the backdrop is not touched.
        project.wallpaperPreset.reset();
        project.wallpaper.reset();
    });
}

// `crop` with its corner inside the frame and its far sides cut at the frame's edges; none
// when a side is 0 or less, before or after.
std::optional<NRect> insideFrame(EditorModel& model, NRect crop) {
    // All four numbers are checked before any clamping, because std::clamp hands a NaN straight
    // back and it would reach the project.
    for (double value : {crop.x, crop.y, crop.w, crop.h})
        if (!finite(model, "a crop", value)) return std::nullopt;
    NRect inside;
    // Example: {x -0.2, y 0.5, w 0.6, h 0.7} becomes {0, 0.5, 0.6, 0.5}. Pulling x in does not
    // widen w, and h is cut so y + h stays at 1 or less.
    inside.x = std::clamp(crop.x, 0.0, 1.0);
    inside.y = std::clamp(crop.y, 0.0, 1.0);
    inside.w = std::min(crop.w, 1 - inside.x);
    inside.h = std::min(crop.h, 1 - inside.y);
    // Both the given and the cut sizes must be positive. A crop starting at x = 1 has a positive w
    // but leaves inside.w at 0, so it is refused.
    if (!(crop.w > 0 && crop.h > 0 && inside.w > 0 && inside.h > 0)) {
        model.diagnose("editor: refused a crop with no area");
        return std::nullopt;
    }
    return inside;
}

} // namespace

// ---- background ----

void resetBackground(EditorModel& model) {
    // No label, so the reset is an undo step of its own.
    model.update(std::nullopt, [](Project& project) {
        // The default preset comes back, and wallpaper and colour are cleared so they cannot take
        // its place; the backdrop is not reset, while the blur is.
        project.wallpaperPreset = defaults.wallpaperPreset;
        project.wallpaper.reset();
        project.solidColor.reset();
        project.backgroundBlur = defaults.backgroundBlur;
    });
}

// A tile, an image and a colour are the three sources; choosing one clears the other two and keeps
// the backdrop.
void wallpaperTile(EditorModel& model, const std::string& wallpaperId) {
    model.update(std::nullopt, [&](Project& project) {
        project.wallpaperPreset = wallpaperId;
        project.wallpaper.reset();
        project.solidColor.reset();
    });
}

// All three sources are cleared, so of the four background fields only the backdrop stays set.
void gradient(EditorModel& model, const std::string& backdrop) {
    model.update(std::nullopt, [&](Project& project) {
        project.backdrop = backdrop;
        project.wallpaperPreset.reset();
        project.wallpaper.reset();
        project.solidColor.reset();
    });
}

// No label, so every swatch click is a separate undo step.
void colorSwatch(EditorModel& model, const std::string& color) { setSolidColor(model, nullptr, color); }

void anyColor(EditorModel& model, int red, int green, int blue) {
    // colorText builds the text from the three components, and setSolidColor checks it like any
    // other colour.
    setSolidColor(model, "solid", colorText(red, green, blue));
}

// The path is stored as given, without a check that the file exists; BackgroundImages calls this
// only once its copy has finished.
void backgroundImage(EditorModel& model, const std::string& path) {
    model.update(std::nullopt, [&](Project& project) {
        project.wallpaper = path;
        project.wallpaperPreset.reset();
        project.solidColor.reset();
    });
}

// Only a value that is not finite is refused; any finite blur is stored as it is.
void backgroundBlur(EditorModel& model, double blur) { setNumber(model, "blur", &Project::backgroundBlur, blur, "a blur"); }

// ---- frame and crop ----

void padding(EditorModel& model, double value) { setNumber(model, "padding", &Project::padding, value, "a padding"); }
void radius(EditorModel& model, double value) { setNumber(model, "radius", &Project::radius, value, "a radius"); }
void shadow(EditorModel& model, double value) { setNumber(model, "shadow", &Project::shadow, value, "a shadow"); }

// Only the three frame numbers go back; the crop is reset on its own by resetCrop.
void resetFrame(EditorModel& model) {
    model.update(std::nullopt, [](Project& project) {
        project.padding = defaults.padding;
        project.radius = defaults.radius;
        project.shadow = defaults.shadow;
    });
}

void resetCrop(EditorModel& model) {
    model.update(std::nullopt, [](Project& project) { project.crop.reset(); });
}

void cropCorner(EditorModel& model, NRect crop) {
    const auto inside = insideFrame(model, crop);
    if (!inside) return;
    // Example: a corner drag to 0.998 × 0.997 clears the crop, because both sides are above
    // fullFrameCrop; 0.998 × 0.9 is kept.
    const bool whole = inside->w > fullFrameCrop && inside->h > fullFrameCrop;
    // cropMove uses the same "crop" label as this.
    model.update("crop", [&](Project& project) { project.crop = whole ? std::nullopt : inside; });
}

void cropMove(EditorModel& model, NRect crop) {
    // Unlike cropCorner, a move keeps even a crop that covers nearly the whole frame.
    if (const auto inside = insideFrame(model, crop)) model.update("crop", [&](Project& project) { project.crop = inside; });
}

// ---- pointer ----

void cursorStyle(EditorModel& model, const std::string& style) { setField(model, nullptr, &Project::cursorStyle, style); }
void cursorSize(EditorModel& model, double size) { setNumber(model, "cursorSize", &Project::cursorSize, size, "a pointer size"); }
void clickBounce(EditorModel& model, double bounce) { setNumber(model, "bounce", &Project::clickBounce, bounce, "a bounce"); }
void cursorSmooth(EditorModel& model, bool on) { setField(model, nullptr, &Project::cursorSmooth, on); }
void hideIdleCursor(EditorModel& model, bool on) { setField(model, nullptr, &Project::hideIdleCursor, on); }

// The older switch follows the effect, so older readers of the project see the same choice.
void clickEffect(EditorModel& model, const std::string& effect) {
    model.update(std::nullopt, [&](Project& project) {
        project.clickEffect = effect;
        // Every effect other than "none" turns the older switch on.
        project.clickRipples = effect != "none";
    });
}

// Leaves the older switch alone: only choosing an effect moves it.
void resetCursor(EditorModel& model) {
    model.update(std::nullopt, [](Project& project) {
        project.cursorStyle = defaults.cursorStyle;
        project.cursorSize = defaults.cursorSize;
        project.clickEffect = defaults.clickEffect;
        project.clickBounce = defaults.clickBounce;
        project.cursorSmooth = defaults.cursorSmooth;
        project.hideIdleCursor = defaults.hideIdleCursor;
    });
}

// ---- camera ----

void cameraShow(EditorModel& model, bool on) { setField(model, nullptr, &Project::cameraShow, on); }
void cameraSize(EditorModel& model, double size) { setNumber(model, "cameraSize", &Project::cameraSize, size, "a camera size"); }
void cameraCorner(EditorModel& model, const std::string& corner) { setField(model, nullptr, &Project::cameraCorner, corner); }
void cameraMirror(EditorModel& model, bool on) { setField(model, nullptr, &Project::cameraMirror, on); }
void cameraMakeRoom(EditorModel& model, bool on) { setField(model, nullptr, &Project::cameraMakeRoom, on); }
void cameraBorder(EditorModel& model, bool on) { setField(model, nullptr, &Project::cameraBorder, on); }

void cameraShape(EditorModel& model, const std::string& shape) {
    model.update(std::nullopt, [&](Project& project) {
        project.cameraShape = shape;
        // The circle flag is derived from the shape on each change, so the two fields agree after
        // any shape choice.
        project.cameraCircle = shape == "circle";
    });
}

void resetCamera(EditorModel& model) {
    // The shape and the circle flag are both copied from the defaults rather than derived from
    // each other.
    model.update(std::nullopt, [](Project& project) {
        project.cameraShow = defaults.cameraShow;
        project.cameraShape = defaults.cameraShape;
        project.cameraCircle = defaults.cameraCircle;
        project.cameraSize = defaults.cameraSize;
        project.cameraCorner = defaults.cameraCorner;
        project.cameraMirror = defaults.cameraMirror;
        project.cameraBorder = defaults.cameraBorder;
        project.cameraMakeRoom = defaults.cameraMakeRoom;
    });
}

// ---- captions ----

void showCaptions(EditorModel& model, bool on) { setField(model, nullptr, &Project::showCaptions, on); }
void captionStyle(EditorModel& model, const std::string& style) { setField(model, nullptr, &Project::captionStyle, style); }
void captionSize(EditorModel& model, double size) { setNumber(model, "capSize", &Project::captionSize, size, "a caption size"); }
void captionBottom(EditorModel& model, double bottom) {
    setNumber(model, "capBottom", &Project::captionBottom, bottom, "a caption position");
}

void resetCaptions(EditorModel& model) {
    // Whether captions show is left as it is; only their style, size and position are reset.
    model.update(std::nullopt, [](Project& project) {
        project.captionStyle = defaults.captionStyle;
        project.captionSize = defaults.captionSize;
        project.captionBottom = defaults.captionBottom;
    });
}

// ---- text and cards ----

void showTitle(EditorModel& model, bool on) { setField(model, nullptr, &Project::showTitle, on); }
// Each text field has its own label, so the edits of one field are kept apart from another's.
void title(EditorModel& model, const std::string& text) { setField(model, "title", &Project::title, text); }
void subtitle(EditorModel& model, const std::string& text) { setField(model, "subtitle", &Project::subtitle, text); }
void showClock(EditorModel& model, bool on) { setField(model, nullptr, &Project::showClock, on); }
void showEnd(EditorModel& model, bool on) { setField(model, nullptr, &Project::showEnd, on); }
void endTitle(EditorModel& model, const std::string& text) { setField(model, "endTitle", &Project::endTitle, text); }
void endSubtitle(EditorModel& model, const std::string& text) {
    setField(model, "endSubtitle", &Project::endSubtitle, text);
}

} // namespace vi::Edits
