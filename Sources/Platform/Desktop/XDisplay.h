#pragma once

namespace vi::platform {

// Whether $DISPLAY names an X server that accepts a connection right now. Asked before any
// toolkit connects, so a missing display becomes a message instead of an abort.
bool xDisplayAnswers();

} // namespace vi::platform
