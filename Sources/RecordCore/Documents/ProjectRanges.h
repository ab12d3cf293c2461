#pragma once

#include "RecordCore/Documents/Project.h"

#include <string>
#include <vector>

// What the editor's controls can set in a project: the range of every slider, the block values
// the lanes and panels make, and the shortest pieces of time they leave. The controls take their
// ranges from here, and a project read from a file is brought inside them, so a hand-edited or
// damaged value (a zoom of 1000, a padding of 1e300, a negative trim) is never shown, planned
// or saved back.
namespace vi::ProjectRanges {

struct Range {
    double low = 0;
    double high = 0;
};

// Sliders of the inspector.
inline constexpr Range backgroundBlur{0, 60};
inline constexpr Range padding{0, 0.25};
inline constexpr Range radius{0, 0.03};
inline constexpr Range shadow{0, 1};
inline constexpr Range cursorSize{0.8, 3.5};
inline constexpr Range clickBounce{0, 2};
inline constexpr Range cameraSize{0.12, 0.45};
inline constexpr Range captionSize{0.025, 0.08};
inline constexpr Range captionBottom{0.02, 0.4};
inline constexpr Range maxSpeed{2, 40};
inline constexpr Range maxZoom{1.2, 3};
// Blocks: the fastest the speed panel's chips go (1 is real time), the zoom panel's slider, and
// a zoom's centre inside the frame.
inline constexpr Range blockSpeed{1, 64};
inline constexpr Range blockZoom{1, 4};
inline constexpr Range unit{0, 1};

// The trims leave at least this much of the recording.
inline constexpr double shortestTrimmedClip = 0.5;
// An end trim this close to the recording's end is no trim.
inline constexpr double endTrimSnap = 0.01;
// A lane holds one block for each this much of the recording...
inline constexpr double shortestBlock = 0.2;
// ...and this many however short the recording is, so a recording of a moment can still be sped
// up or zoomed.
inline constexpr std::size_t fewestBlocksALaneHolds = 10;

// How many blocks each lane holds on a recording of `duration` seconds. The editor adds no block
// beyond it, so a longer list cannot have come from the editor.
std::size_t mostBlocks(double duration);
// Whether a block list of the project holds more blocks than a lane does (damage).
bool tooManyBlocks(const Project& project, double duration);

// Whether the trim start comes after the trim end: keepInside then keeps the shortest clip from
// the start, which the user must hear of, not just the log.
bool trimsReversed(const Project& project);

// Brings every value of `project` inside what the controls set for a recording of `duration`
// seconds: numbers into their ranges, times into the recording (lists lose what is left empty,
// and blocks that end before they start). Returns one line for each kind of value it changed,
// saying what it found and what it made of it.
std::vector<std::string> keepInside(Project& project, double duration);

} // namespace vi::ProjectRanges
