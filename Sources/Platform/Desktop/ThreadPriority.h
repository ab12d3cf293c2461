#pragma once

namespace vi::platform {

// Lowers the calling thread's priority below the interface's (a nice value of 10, for this
// thread only): work that can wait a frame, such as thumbnails or a preview picture, gives way
// to the thread that draws frames whenever both want a core, yet still moves on a busy machine.
void yieldToInterface();

} // namespace vi::platform
