#pragma once

#include "RecordCore/Documents/NRect.h"
#include "RecordCore/Documents/ProjectRanges.h"
#include "RecordCore/Documents/Uuid.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Look/LookPreset.h"

#include <string>

// Every change the editor's controls make to the open project, one function per control. Each
// is exactly one `EditorModel::update` (one undo step, or part of one while a continuous control
// moves). The views, the headless tools and the tests call these; none needs a widget.
//
// Values the views cannot produce are guarded here: a number that is not finite, a speed or a
// crop side of 0 or less, a format or colour that cannot be read are refused (nothing changes
// and a diagnostic line is written); source times are clamped into the recording.
namespace vi::Edits {

// ---- editor window and timeline ----
// `format` is an output format's raw value ("16:9", "4:5", "9:16", "1:1").
void format(EditorModel& model, const std::string& format);
void applyLook(EditorModel& model, const LookPreset& look);
// Start trim handle at source time `t`; `upper` is the highest start the timeline allows.
void trimStart(EditorModel& model, double t, double upper);
// End trim handle at source time `t`; near the source's end the trim goes.
void trimEnd(EditorModel& model, double t);
// A block's left or right edge dragged to source time `t`.
void speedEdge(EditorModel& model, const Uuid& id, bool left, double t);
void zoomEdge(EditorModel& model, const Uuid& id, bool left, double t);
// The zoom panel's aim: a point in a thumbnail of the given size.
void zoomAim(EditorModel& model, const Uuid& id, double x, double y, double width, double height);
void zoomLevel(EditorModel& model, const Uuid& id, double zoom);
// The speed panel's chip: the block becomes a manual one at that speed.
void speedChip(EditorModel& model, const Uuid& id, double speed);

// ---- background ----
void resetBackground(EditorModel& model);
void wallpaperTile(EditorModel& model, const std::string& wallpaperId);
void gradient(EditorModel& model, const std::string& backdrop);
void colorSwatch(EditorModel& model, const std::string& color);
// The colour picker, while it is dragged: one undo step per drag.
void anyColor(EditorModel& model, int red, int green, int blue);
// An image already copied into the recording's folder.
void backgroundImage(EditorModel& model, const std::string& path);
void backgroundBlur(EditorModel& model, double blur);

// ---- frame and crop ----
void padding(EditorModel& model, double padding);
void radius(EditorModel& model, double radius);
void shadow(EditorModel& model, double shadow);
void resetFrame(EditorModel& model);
void resetCrop(EditorModel& model);
// A corner drag: a rectangle covering nearly the whole frame means no crop.
void cropCorner(EditorModel& model, NRect crop);
void cropMove(EditorModel& model, NRect crop);

// ---- pointer ----
void cursorStyle(EditorModel& model, const std::string& style);
void cursorSize(EditorModel& model, double size);
void clickBounce(EditorModel& model, double bounce);
void cursorSmooth(EditorModel& model, bool on);
void hideIdleCursor(EditorModel& model, bool on);
void clickEffect(EditorModel& model, const std::string& effect);
void resetCursor(EditorModel& model);

// ---- camera ----
void cameraShow(EditorModel& model, bool on);
void cameraSize(EditorModel& model, double size);
void cameraCorner(EditorModel& model, const std::string& corner);
void cameraMirror(EditorModel& model, bool on);
void cameraMakeRoom(EditorModel& model, bool on);
void cameraBorder(EditorModel& model, bool on);
void cameraShape(EditorModel& model, const std::string& shape);
void resetCamera(EditorModel& model);

// ---- captions ----
void showCaptions(EditorModel& model, bool on);
void captionStyle(EditorModel& model, const std::string& style);
void captionSize(EditorModel& model, double size);
void captionBottom(EditorModel& model, double bottom);
void resetCaptions(EditorModel& model);

// ---- smart edits ----
void maxSpeed(EditorModel& model, double speed);
void maxZoom(EditorModel& model, double zoom);
void motion(EditorModel& model, const std::string& motion);
void skipWaiting(EditorModel& model, bool on);
void followAction(EditorModel& model, bool on);
// Two undo steps: the speed-ups, then the zooms.
void backToAutomatic(EditorModel& model);

// ---- text and cards ----
void showTitle(EditorModel& model, bool on);
void title(EditorModel& model, const std::string& text);
void subtitle(EditorModel& model, const std::string& text);
void showClock(EditorModel& model, bool on);
void showEnd(EditorModel& model, bool on);
void endTitle(EditorModel& model, const std::string& text);
void endSubtitle(EditorModel& model, const std::string& text);

// The nearest a corner-dragged crop may come to the whole frame and still be kept.
inline constexpr double fullFrameCrop = 0.995;
// The shortest stretch the trims leave.
inline constexpr double shortestTrimmedClip = ProjectRanges::shortestTrimmedClip;
// An end trim this close to the source's end is no trim.
inline constexpr double endTrimSnap = ProjectRanges::endTrimSnap;
// Caps below this would slow down or shrink the video.
inline constexpr double lowestCap = 1.0;

} // namespace vi::Edits
