#pragma once

#include "RecordCore/Documents/InputLog.h"

namespace vi::sample {

// What the user of the sample's script does with pointer and keyboard, as the input recorder logs
// it over the first `seconds` of the script: the pointer at the recorder's rate, gliding between
// the four panes and resting while the agents work; clicks where the test fails (about 20 s), in
// the docs pane (30 s) and while the fix is found (34 to 40 s); a key for each character of the
// prompt and Enter; a few scrolls. Keys are seen, the video does not show the pointer, and the
// camera started `cameraOffset` seconds after the screen.
InputLog fixtureInput(double seconds, double cameraOffset);

} // namespace vi::sample
